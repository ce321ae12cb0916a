// quillor --export: the print engine's export of the whole guide, written
// to standard output or to a file without the screen, in code page 437
// with CR LF or, with --utf8, in UTF-8 with LF.
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/commands/command_line.h"
#include "app/commands/message_parts.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/error.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "print/print.h"

namespace quillor::app {

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// The export's bytes, gathered into blocks. A block that cannot be written
// stops the walk at once (a break), so that nothing more is read for it.
class Output {
 public:
  using Write = std::function<bool(std::string_view bytes)>;
  Output(bool utf8, Write write) : utf8_(utf8), write_(std::move(write)) { buffer_.reserve(kBlock + 1024); }

  print::LineSink sink() {
    return {[this](std::string_view text) {
              buffer_ += utf8_ ? "\n" : "\r\n";
              put(text);
            },
            [this](std::string_view text) { put(text); }};
  }

  // The rest of the bytes; false when a write failed.
  bool finish() { return !failed_ && flush(); }

 private:
  void put(std::string_view text) {
    if (utf8_) buffer_ += cp437::to_utf8(text);
    else buffer_ += text;
    if (buffer_.size() >= kBlock && !flush()) platform::raise_break();
  }

  bool flush() {
    if (!buffer_.empty() && !write_(buffer_)) failed_ = true;
    buffer_.clear();
    return !failed_;
  }

  bool utf8_;
  Write write_;
  std::string buffer_;
  bool failed_ = false;
};

enum class Written { kWhole, kReadFailed, kWriteFailed };

// The open guide through `output`, its last block included.
Written write_guide(const std::string& guide_path, Output& output) {
  const print::LineSink sink = output.sink();
  const bool read = print::export_whole_guide(guide_path, sink);
  if (!output.finish()) return Written::kWriteFailed;
  return read ? Written::kWhole : Written::kReadFailed;
}

std::string read_failure(const std::string& guide_path, const std::string& reason) {
  return quoted(guide_path) + " : erreur de lecture du Norton Guide (" + cp437::to_utf8(reason) + ").";
}

std::string write_failure(const std::string& given) {
  return quoted(given) + " : écriture impossible (" + reason_of(file::last_error()) + ").";
}

std::string to_stream(const std::string& guide_path, bool utf8, std::ostream& out) {
  Output output(utf8, [&out](std::string_view bytes) {
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
  });
  switch (write_guide(guide_path, output)) {
    case Written::kWhole: return {};
    case Written::kReadFailed: return read_failure(guide_path, guide::last_error_text());
    case Written::kWriteFailed: break;
  }
  return "écriture impossible sur la sortie standard (" + reason_of(file::dos::kWriteFault) + ").";
}

bool write_all(file::Handle h, std::string_view bytes) {
  return file::write(h, bytes.data(), static_cast<long>(bytes.size())) == static_cast<long>(bytes.size());
}

// The export into an open file, closed afterwards; `last` (a sync) runs
// before the close once everything is written.
std::string into(file::Handle h, const std::string& guide_path, bool utf8, const std::string& given,
                 const std::function<bool()>& last = {}) {
  Output output(utf8, [h](std::string_view bytes) { return write_all(h, bytes); });
  const Written written = write_guide(guide_path, output);
  std::string failure;
  if (written == Written::kReadFailed) failure = read_failure(guide_path, guide::last_error_text());
  if (written == Written::kWriteFailed || (failure.empty() && last && !last())) failure = write_failure(given);
  const bool closed = file::close(h);
  if (failure.empty() && !closed) failure = write_failure(given);
  return failure;
}

// A device or a pipe named with -o is written as it is: there is no file to
// leave half written, nor one to put in its place.
std::string to_device(const std::string& guide_path, bool utf8, const std::string& given) {
  file::Handle h = file::open(given, file::Mode::kReadWrite);
  if (h == file::kNoHandle) return write_failure(given);
  return into(h, guide_path, utf8, given);
}

// A file is written whole under a temporary name beside it, made to last,
// and only then takes the name: an export that fails or is cut short
// leaves the name as it was. A file replaced keeps its permissions (one
// only its owner may read stays so).
std::string to_file(const std::string& guide_path, bool utf8, const std::string& path, const std::string& given,
                    std::optional<unsigned> permissions = std::nullopt) {
  file::remove_stale_temporaries(path);
  const std::string temporary = file::temporary_beside(path);
  file::Handle h = file::create_new(temporary);
  if (h == file::kNoHandle) return write_failure(given);
  std::string failure;
  if (permissions && !file::set_permissions(h, *permissions)) {
    failure = write_failure(given);
    file::close(h);
  } else {
    failure = into(h, guide_path, utf8, given, [h] { return file::sync(h); });
  }
  if (failure.empty() && !file::replace(temporary, path)) failure = write_failure(given);
  if (!failure.empty()) {
    file::erase(temporary);
    return failure;
  }
  file::sync_dir(platform::directory_of(path));
  return {};
}

// Where -o writes: the file a link leads to, so that the link stays.
std::string to_path(const std::string& given, const std::string& guide_path, bool utf8) {
  file::PathLook look;
  if (!file::look(given, look) || look.kind == file::PathKind::kNone) return to_file(guide_path, utf8, given, given);
  if (look.kind == file::PathKind::kDirectory) return quoted(given) + " est un dossier : -o demande un fichier.";
  if (look.kind == file::PathKind::kOther) return to_device(guide_path, utf8, given);
  const std::string path = file::resolved(given);
  return to_file(guide_path, utf8, path.empty() ? given : path, given, look.permissions);
}

// Whether `output` reaches the open guide, by any name or link.
bool is_the_guide(const std::string& output) {
  return !output.empty() && file::exists(output) && file::same_file(guide::guide_handle(), output);
}

}  // namespace

int export_guide(const Request& request, std::ostream& out, std::ostream& err) {
  std::string failure;
  std::string error;
  if (!guide::open_to_read(request.guide, error)) {
    failure = read_failure(request.guide, error);
  } else if (is_the_guide(request.output)) {
    // One slip of completion must not put the export over its own guide.
    failure = quoted(request.output) + " est le guide exporté : -o demande un autre fichier.";
    guide::close_guide_file();
  } else {
    failure = request.output.empty() ? to_stream(request.guide, request.utf8, out)
                                     : to_path(request.output, request.guide, request.utf8);
    guide::close_guide_file();
  }
  if (failure.empty()) return 0;
  err << "quillor : " << failure << std::endl;
  return kExitRefused;
}

}  // namespace quillor::app
