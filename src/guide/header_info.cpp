#include "guide/header_info.h"

#include <array>

#include "guide/registry.h"
#include "platform/base/strings.h"
#include "platform/base/file.h"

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

std::vector<std::string> INFO_ENTET() {
  const GuideHeader* header = guide_header();
  if (!header) return header_lines({}, {});
  return header_lines(header->title, header->credits);
}

bool ECRIT_TITR(std::string_view title) {
  file::Handle handle = TAKE_HANDL();
  long back = file::tell(handle);
  std::array<char, kTitleField> field{};
  title = title.substr(0, kTitleField);
  title.copy(field.data(), title.size());
  // A short write (a full disk) is a failure too, though the layer may
  // report no error code for it.
  bool ok = back >= 0 && file::seek(handle, kTitleOffset, file::Whence::kStart) == kTitleOffset &&
            file::write(handle, field.data(), static_cast<long>(field.size())) == static_cast<long>(field.size());
  // The seek back must not wipe out the code that tells why the write failed.
  const int failure = file::last_error();
  if (back >= 0) ok = file::seek(handle, back, file::Whence::kStart) == back && ok;
  if (failure != 0) file::set_last_error(failure);
  return ok;
}

}  // namespace quillor::guide
