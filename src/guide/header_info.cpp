#include "guide/header_info.h"

#include <array>

#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"

namespace quillor::guide {

namespace {

constexpr long kTitleOffset = 8;
constexpr std::size_t kTitleField = 40;

}  // namespace

std::vector<std::string> header_lines(std::string_view title, std::string_view credits) {
  std::vector<std::string> lines{"", std::string(title), ""};
  std::vector<std::string> credit_lines;
  for (;;) {
    auto zero = credits.find('\0');
    if (zero == std::string_view::npos) break;  // what follows the last 0 byte is not shown
    credit_lines.push_back(platform::trim_right(credits.substr(0, zero)));
    credits.remove_prefix(zero + 1);
    auto more = credits.find_first_not_of('\0');
    credits.remove_prefix(more == std::string_view::npos ? credits.size() : more);
  }
  for (auto& line : credit_lines) {
    if (line.size() < kCreditWidth) line.resize(kCreditWidth, ' ');
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> header_info_lines() {
  const GuideHeader* header = guide_header();
  if (!header) return header_lines({}, {});
  return header_lines(header->title, header->credits);
}

namespace {

// Whether the open file is still the guide read at its opening and may be
// written; kWritten when it is.
TitleWrite still_the_guide(const detail::Registry& reg) {
  if (reg.write_refusal != 0) {
    file::set_last_error(reg.write_refusal);
    return TitleWrite::kFailed;
  }
  if (!file::same_file(reg.handle, reg.path)) return TitleWrite::kReplaced;
  char signature[4] = {};
  const long size = file::size(reg.handle);
  // Straight from the file: the read buffer may still hold what the file
  // held before it changed.
  if (size < 0 || file::seek(reg.handle, 0, file::Whence::kStart) != 0 ||
      file::read_through(reg.handle, signature, sizeof signature) < 0) {
    file::set_last_error(file::error(reg.handle));
    return TitleWrite::kFailed;
  }
  if (!reg.header || size != reg.header->size || !has_signature(signature)) return TitleWrite::kChanged;
  return TitleWrite::kWritten;
}

// The 40 bytes of the field at offset 8; false when the layer failed.
bool write_field(file::Handle handle, std::string_view title) {
  std::array<char, kTitleField> field{};
  title = title.substr(0, kTitleField);
  title.copy(field.data(), title.size());
  // A short write (a full disk) is a failure too, though the layer may
  // report no error code for it.
  return file::seek(handle, kTitleOffset, file::Whence::kStart) == kTitleOffset &&
         file::write(handle, field.data(), static_cast<long>(field.size())) == static_cast<long>(field.size());
}

}  // namespace

TitleWrite write_title(std::string_view title) {
  const detail::Registry& reg = detail::registry();
  const file::Handle handle = reg.handle;
  const long back = file::tell(handle);
  if (back < 0) {
    file::set_last_error(file::error(handle));
    return TitleWrite::kFailed;
  }
  TitleWrite result = still_the_guide(reg);
  if (result == TitleWrite::kWritten && !write_field(handle, title)) result = TitleWrite::kFailed;
  // The seek back must not wipe out the code that tells why nothing was written.
  const int failure = file::last_error();
  if (file::seek(handle, back, file::Whence::kStart) != back && result == TitleWrite::kWritten)
    return TitleWrite::kFailed;
  if (failure != 0) file::set_last_error(failure);
  return result;
}

bool try_write_title(std::string_view title) { return write_title(title) == TitleWrite::kWritten; }

}  // namespace quillor::guide
