/*
 * Builds UTF-8 message pieces: a path is framed unchanged, while an error text is converted from
 * code page 437.
 */
#include "app/commands/message_parts.h"

#include "guide/registry.h"
#include "platform/base/cp437.h"

namespace quillor::app {

std::string quoted(std::string_view path) {
  std::string text = "« ";
  text.append(path).append(" »");
  return text;
}

std::string reason_of(int dos_code) { return cp437::to_utf8(guide::error_text(dos_code)); }

}  // namespace quillor::app
