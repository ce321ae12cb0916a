// Writing ERREUR.LOG and the box that closes the program.
#include "diag/report.h"

#include <sys/stat.h>

#include <exception>

#include "diag/error_texts.h"
#include "diag/program_dir.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/file.h"
#include "platform/base/state.h"
#include "ui/dialog.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

constexpr int kWriteFault = 29;  // for a failure the file layer gave no code for
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;

// Lines go out one write each; after the first failure nothing more is
// written, and that failure is kept for the closing box.
class Writer {
 public:
  void attach(file::Handle h) { handle_ = h; }
  void line(const std::string& text) {
    if (error_ != 0) return;
    const std::string bytes = text + "\r\n";
    const long n = file::write(handle_, bytes.data(), static_cast<long>(bytes.size()));
    if (n != static_cast<long>(bytes.size())) fail();
  }
  void fail() {
    if (error_ == 0) error_ = file::last_error() != 0 ? file::last_error() : kWriteFault;
  }
  int error() const { return error_; }

 private:
  file::Handle handle_ = file::kNoHandle;
  int error_ = 0;
};

// The report is meant to be sent away and may say much about the machine:
// only its owner may read it.
file::Handle create_private(const std::string& path) {
  const mode_t old = ::umask(077);
  const file::Handle h = file::create_new(path);
  ::umask(old);
  return h;
}

Refusal refusal_of(const file::FileCheck& check) {
  if (check.link) return Refusal::kLink;
  if (check.not_a_file) return Refusal::kNotAFile;
  return check.foreign ? Refusal::kOtherOwner : Refusal::kNone;
}

// Opens ERREUR.LOG at its end, after the empty line that separates one
// report from the one before; a new one when there is none.
file::Handle open_at_end(const std::string& path, Writer& writer, Refusal& refused) {
  file::FileCheck check;
  file::Handle h = file::open_own(path, file::Mode::kReadWrite, check);
  refused = refusal_of(check);
  if (h == file::kNoHandle && refused == Refusal::kNone && file::last_error() == kFileNotFound) {
    h = create_private(path);
    writer.attach(h);
    return h;
  }
  if (h == file::kNoHandle) return h;
  writer.attach(h);
  // Should the end not be found, writing would cover the earlier reports.
  if (file::seek(h, 0, file::Whence::kEnd) < 0) writer.fail();
  else writer.line("");
  return h;
}

std::vector<std::string> lines_for(const platform::ErrorRecord& error, const EntrySnapshot& snapshot) {
  const std::string old_format =
      platform::set_date_format(platform::date_settings().century ? "dd/mm/yyyy" : "dd/mm/yy");
  std::vector<std::string> lines;
  try {
    lines = report_lines(error, snapshot);
  } catch (const std::exception&) {
    // Nothing to describe it with any more; the closing box still shows.
  }
  platform::set_date_format(old_format);
  return lines;
}

std::string refusal_text(Refusal refused) {
  switch (refused) {
    case Refusal::kLink: return std::string("(ce nom est celui d'un lien symbolique)"_cp);
    case Refusal::kNotAFile: return std::string("(ce n'est pas un fichier ordinaire)"_cp);
    case Refusal::kOtherOwner: return std::string("(il appartient à un autre utilisateur)"_cp);
    case Refusal::kNone: break;
  }
  return {};
}

}  // namespace

ReportState& report_state() { return platform::module_state<ReportState>(reset_report); }

void set_report_hooks(ReportHooks hooks) { report_state().hooks = std::move(hooks); }

void reset_report() { report_state() = ReportState{}; }

ReportOutcome write_report(const platform::ErrorRecord& error, const EntrySnapshot& snapshot) {
  ReportOutcome out;
  const std::string dir = program_dir();
  out.path = dir + "ERREUR.LOG";
  // Without a directory of its own the program writes nothing rather than
  // into the current directory.
  if (dir.empty()) {
    out.dos_error = kPathNotFound;
    return out;
  }
  const std::vector<std::string> lines = lines_for(error, snapshot);
  Writer writer;
  const file::Handle h = open_at_end(out.path, writer, out.refused);
  if (h == file::kNoHandle) {
    out.dos_error = file::last_error() != 0 ? file::last_error() : kWriteFault;
    return out;
  }
  out.created = true;
  for (const std::string& line : lines) writer.line(line);
  if (!file::close(h)) writer.fail();
  out.dos_error = writer.error();
  return out;
}

void closing_message(const ReportOutcome& outcome) {
  std::vector<std::string> lines{"", "Le fichier", "'" + outcome.path + "'",
                                 std::string("qui décrit l'erreur survenue dans l'application"_cp)};
  if (!outcome.created || outcome.dos_error != 0) {
    lines.emplace_back(outcome.created ? std::string("est tronqué suite à une erreur DOS : "_cp)
                                       : std::string("n'a pas pu être créé suite à une erreur DOS : "_cp));
    lines.push_back('\'' + dos_text(outcome.dos_error) + '\'');
    if (outcome.refused != Refusal::kNone) lines.push_back(refusal_text(outcome.refused));
  } else {
    lines.emplace_back("a été créé..."_cp);
  }
  lines.emplace_back("");
  lines.emplace_back("Prévenir le responsable informatique !"_cp);
  lines.emplace_back("Vous allez revenir sous DOS");
  ui::show_dialog(ui::alert_style(), ui::Lines(std::move(lines)), " Quitter ", ui::kDialogOk);
}

}  // namespace quillor::diag
