#include "platform/base/value.h"

namespace quillor::platform {

namespace {
// Accessors that return references need something that outlives the call when the kind does not
// match.
const std::string kNoText;
const Value::Array kNoItems;
}  // namespace

Value Value::array(Array items) {
  Value v;
  v.data_ = std::make_shared<Array>(std::move(items));
  return v;
}

Value Value::callable(Callable fn) {
  Value v;
  v.data_ = std::make_shared<Callable>(std::move(fn));
  return v;
}

// The Memo wrapper keeps this text distinct from a plain string, though text() reads both.
Value Value::memo(std::string text) {
  Value v;
  v.data_ = Memo{std::move(text)};
  return v;
}

Value Value::object(std::string class_name) {
  Value v;
  v.data_ = Object{std::move(class_name)};
  return v;
}

// Picks the kind by overload. The bool overload must stay beside the double one, as a bool
// converts to double and could otherwise pass for a number.
ValueType Value::type() const {
  struct Kind {
    ValueType operator()(std::monostate) const { return ValueType::kNone; }
    ValueType operator()(const ArrayRef&) const { return ValueType::kArray; }
    ValueType operator()(const CallableRef&) const { return ValueType::kCallable; }
    ValueType operator()(const std::string&) const { return ValueType::kString; }
    ValueType operator()(Date) const { return ValueType::kDate; }
    ValueType operator()(bool) const { return ValueType::kLogical; }
    ValueType operator()(const Memo&) const { return ValueType::kMemo; }
    ValueType operator()(double) const { return ValueType::kNumber; }
    ValueType operator()(const Object&) const { return ValueType::kObject; }
  };
  return std::visit(Kind{}, data_);
}

char Value::type_letter() const {
  switch (type()) {
    case ValueType::kArray: return 'A';
    case ValueType::kCallable: return 'B';
    case ValueType::kString: return 'C';
    case ValueType::kDate: return 'D';
    case ValueType::kLogical: return 'L';
    case ValueType::kMemo: return 'M';
    case ValueType::kNumber: return 'N';
    case ValueType::kObject: return 'O';
    case ValueType::kNone: break;
  }
  return 'U';
}

// A string holding "12" gives 0 here, not 12.
double Value::number() const {
  const double* n = std::get_if<double>(&data_);
  return n ? *n : 0;
}

bool Value::logical() const {
  const bool* b = std::get_if<bool>(&data_);
  return b && *b;
}

// The reference points into this value, so it must not be used after the value is changed or
// destroyed.
const std::string& Value::text() const {
  if (const auto* s = std::get_if<std::string>(&data_)) return *s;
  if (const auto* m = std::get_if<Memo>(&data_)) return m->text;
  return kNoText;
}

Date Value::date() const {
  const Date* d = std::get_if<Date>(&data_);
  return d ? *d : Date();
}

const Value::Array& Value::items() const {
  const auto* a = std::get_if<ArrayRef>(&data_);
  // The first star reaches the shared pointer inside the variant, the second the array it owns.
  return a ? **a : kNoItems;
}

// Null tells a value that is no array from an empty array, which items() cannot do.
Value::Array* Value::mutable_items() {
  auto* a = std::get_if<ArrayRef>(&data_);
  return a ? a->get() : nullptr;
}

const Value::Callable* Value::function() const {
  const auto* c = std::get_if<CallableRef>(&data_);
  return c ? c->get() : nullptr;
}

const std::string& Value::class_name() const {
  const auto* o = std::get_if<Object>(&data_);
  return o ? o->class_name : kNoText;
}

}  // namespace quillor::platform
