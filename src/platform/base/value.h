// A value of any of the kinds the program's settings, form fields and error
// arguments hold, for the few places that must describe one in words.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/base/date.h"

namespace quillor::platform {

enum class ValueType { kArray, kCallable, kString, kDate, kLogical, kMemo, kNumber, kObject, kNone };

class Value {
 public:
  using Array = std::vector<Value>;
  using Callable = std::function<Value(const Array&)>;
  struct Memo {
    std::string text;
  };
  struct Object {
    std::string class_name;
  };

  Value() = default;  // none
  Value(double n) : data_(n) {}
  Value(int n) : data_(static_cast<double>(n)) {}
  Value(long n) : data_(static_cast<double>(n)) {}
  Value(unsigned long n) : data_(static_cast<double>(n)) {}  // sizes and counts
  Value(bool b) : data_(b) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(Date d) : data_(d) {}

  // Arrays are shared when a value is copied, as the xBase arrays were.
  static Value array(Array items = {});
  static Value callable(Callable fn);
  static Value memo(std::string text);
  static Value object(std::string class_name);

  ValueType type() const;
  // The xBase type letter: A, B, C, D, L, M, N, O, or U for none.
  char type_letter() const;
  bool is_none() const { return type() == ValueType::kNone; }

  // Each of these reads the value as that kind; a value of another kind
  // gives the kind's empty value (0, "", false, the empty date, no items).
  double number() const;
  bool logical() const;
  const std::string& text() const;  // a string or a memo
  Date date() const;
  const Array& items() const;
  Array* mutable_items();  // null unless an array
  const Callable* function() const;
  const std::string& class_name() const;

 private:
  using ArrayRef = std::shared_ptr<Array>;
  using CallableRef = std::shared_ptr<Callable>;
  std::variant<std::monostate, ArrayRef, CallableRef, std::string, Date, bool, Memo, double, Object> data_;
};

}  // namespace quillor::platform
