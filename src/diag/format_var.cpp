/*
 * Turns a dynamically typed value into a short French phrase for the error report, by a switch on
 * its type. Strings and memos give their full length and a shortened copy of their text, arrays
 * their element count alone, and callables and objects a fixed word.
 */
#include "diag/handler.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

// `text`, or its first `keep` characters and "..." when longer than `limit`.
std::string shortened(const std::string& text, std::size_t limit, std::size_t keep) {
  // With limit 30 and keep 27, a 31-character text becomes 27 + 3 = 30 characters: a cut text
  // fills the limit exactly as long as keep is limit - 3.
  return text.size() > limit ? text.substr(0, keep) + "..." : text;
}

std::string count(std::size_t n) { return platform::number_text(static_cast<std::int64_t>(n)); }

}  // namespace

std::string describe_value(const platform::Value& value, bool plain) {
  using platform::ValueType;
  switch (value.type()) {
    case ValueType::kArray: return "Tableau de " + count(value.items().size()) + std::string(" éléments"_cp);
    case ValueType::kCallable: return "Code block";
    case ValueType::kString:
      // The length is that of the whole text, so a 40-character string reads "Car. (40)" before
      // its 27 characters and "...".
      return "Car. (" + count(value.text().size()) + ") '" + shortened(value.text(), 30, 27) + "'";
    case ValueType::kDate: return "Date (" + platform::to_text(value.date()) + ")";
    case ValueType::kLogical: return std::string("Logique (") + (value.logical() ? "Oui" : "Non") + ")";
    case ValueType::kMemo:
      return "Memo de " + count(value.text().size()) + " car. (" + shortened(value.text(), 26, 23) + ")";
    case ValueType::kNumber: return std::string("Numérique ("_cp) + platform::number_text(value.number()) + ")";
    case ValueType::kObject: return "Objet";
    case ValueType::kNone: break;
  }
  return plain ? std::string("NIL") : std::string("NIL ou non valable pour l'opérateur"_cp);
}

}  // namespace quillor::diag
