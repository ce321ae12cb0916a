#include "table_fixture.h"

#include <iostream>

#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/table/areas.h"
#include "support/reset_all.h"

namespace quillor::test {

std::vector<table::FieldDef> mixed_fields() {
  return {{"NOM", 'C', 12, 0}, {"MONTANT", 'N', 9, 2}, {"QTE", 'N', 4, 0},
          {"NE", 'D', 0, 0},   {"ACTIF", 'L', 0, 0},   {"TEXTE", 'M', 0, 0}};
}

void TableTest::SetUp() {
  reset_all();
  platform::set_today(platform::Date::from_ymd(2026, 3, 14));
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    return platform::Answer::use_default();
  });
}

void TableTest::TearDown() {
  if (HasFailure())
    for (const auto& e : errors)
      std::cerr << "error " << e.generic_code << " (os " << e.os_code << ") in " << e.operation << " on "
                << e.file_name << ": " << cp437::to_utf8(e.description) << "\n";
  reset_all();
}

std::vector<int> TableTest::take_errors() {
  std::vector<int> codes;
  for (const auto& e : errors) codes.push_back(e.generic_code);
  errors.clear();
  return codes;
}

std::unique_ptr<table::Table> TableTest::create_open(const std::string& name,
                                                     const std::vector<table::FieldDef>& fields) {
  EXPECT_TRUE(table::Table::create(path(name), fields));
  return table::Table::open(path(name), {true, false});
}

void TableTest::append_values(table::Table& t, const std::string& field, const std::vector<platform::Value>& values) {
  for (const platform::Value& v : values) {
    ASSERT_TRUE(t.append_blank());
    ASSERT_TRUE(t.put(field, v));
  }
}

}  // namespace quillor::test
