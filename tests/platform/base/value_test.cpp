/*
 * Builds a value of each kind and checks the type, the type letter and the readers of its content.
 * A reader asked for another kind's content gives an empty result (0, false, an empty text, date
 * or array, or a null pointer) and raises nothing. Array copies are checked apart, because they
 * share their elements.
 */
#include "platform/base/value.h"

#include <gtest/gtest.h>

#include <string>

using namespace quillor;
using platform::Value;
using platform::ValueType;

namespace {

TEST(Value, EachKindHasItsTypeLetter) {
  struct Case {
    Value value;
    ValueType type;
    char letter;
  };
  // A bare literal has to arrive as a string: a char pointer also converts to bool, and C++
  // prefers that built-in conversion to building a std::string. The int, double and size_t rows
  // all end as the one number kind.
  const Case cases[] = {
      {Value::array({1, 2}), ValueType::kArray, 'A'},
      {Value::callable([](const Value::Array&) { return Value(); }), ValueType::kCallable, 'B'},
      {Value("abc"), ValueType::kString, 'C'},
      {Value(std::string("abc")), ValueType::kString, 'C'},
      {Value(platform::Date::from_ymd(2000, 2, 29)), ValueType::kDate, 'D'},
      {Value(true), ValueType::kLogical, 'L'},
      {Value::memo("text"), ValueType::kMemo, 'M'},
      {Value(3), ValueType::kNumber, 'N'},
      {Value(2.5), ValueType::kNumber, 'N'},
      {Value(std::string("x").size()), ValueType::kNumber, 'N'},
      {Value::object("GET"), ValueType::kObject, 'O'},
      {Value(), ValueType::kNone, 'U'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.type(), c.type) << c.letter;
    EXPECT_EQ(c.value.type_letter(), c.letter);
    EXPECT_EQ(c.value.is_none(), c.letter == 'U') << c.letter;
  }
}

TEST(Value, ReadsTheirContentAndEmptyForOtherKinds) {
  EXPECT_EQ(Value(42).number(), 42);
  EXPECT_EQ(Value("x").number(), 0);
  EXPECT_TRUE(Value(true).logical());
  EXPECT_FALSE(Value(1).logical());
  EXPECT_EQ(Value("abc").text(), "abc");
  EXPECT_EQ(Value::memo("long text").text(), "long text");
  EXPECT_EQ(Value(7).text(), "");
  EXPECT_EQ(Value(platform::Date::from_ymd(2024, 1, 2)).date(), platform::Date::from_ymd(2024, 1, 2));
  EXPECT_TRUE(Value("d").date().empty());
  EXPECT_EQ(Value::array({1, "a", Value()}).items().size(), 3u);
  EXPECT_TRUE(Value(1).items().empty());
  EXPECT_EQ(Value(1).mutable_items(), nullptr);
  EXPECT_EQ(Value::object("TBROWSE").class_name(), "TBROWSE");
  const Value fn = Value::callable([](const Value::Array& args) { return Value(static_cast<int>(args.size())); });
  // ASSERT, not EXPECT: the next line dereferences this pointer, so the test must stop here if it
  // is null.
  ASSERT_NE(fn.function(), nullptr);
  EXPECT_EQ((*fn.function())({1, 2, 3}).number(), 3);
  EXPECT_EQ(Value(1).function(), nullptr);
}

TEST(Value, CopiesOfAnArrayShareItsElements) {
  Value a = Value::array({1});
  Value b = a;
  b.mutable_items()->emplace_back(2);
  EXPECT_EQ(a.items().size(), 2u);
  // By now a holds two elements, the second added through b, and the copy placed inside nested
  // shows both.
  Value nested = Value::array({a, Value::array({})});
  EXPECT_EQ(nested.items()[0].items().size(), 2u);
  EXPECT_EQ(nested.items()[1].type(), ValueType::kArray);
}

}  // namespace
