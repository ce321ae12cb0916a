/*
 * Turns a table into comparable text and gives the table tests their common set-up. engine_view
 * walks the records by number and renders each as a flag, '*' or blank, followed by its values,
 * each preceded by '|'. expect_readers_agree compares those lines with the ones python_view
 * returns for the same file, so both sides must follow the same text rules. The fixture pins
 * today's date and collects reported errors in a list that take_errors empties, so a test can
 * check the errors of one step at a time.
 */
#include "table_fixture.h"

#include <cstdio>
#include <iostream>
#include <sstream>

#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/file.h"
#include "platform/table/areas.h"
#include "support/reset_all.h"

namespace quillor::test {

namespace {

// Escaping '|' and '\\' as well as unprintable bytes keeps a value from being mistaken for a
// separator or an escape: byte 0x85 comes out as \x85.
std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7E || c == '|' || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", b);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

std::string canonical(const table::FieldDef& f, const platform::Value& v) {
  switch (f.type) {
    case 'C': {
      std::string t = v.text();
      // On an all-blank text the search gives npos, and npos + 1 wraps to 0, so the whole text is
      // erased.
      t.erase(t.find_last_not_of(' ') + 1);
      return escaped(t);
    }
    case 'M': return escaped(v.text());
    case 'N': {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*f", f.decimals, v.number());
      return buf;
    }
    case 'D': {
      const platform::Date d = v.date();
      if (d.empty()) return {};
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
      return buf;
    }
    default: return v.logical() ? "T" : "F";
  }
}

}  // namespace

std::vector<std::string> engine_view(table::Table& t) {
  std::vector<std::string> lines;
  for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
    t.go_to(n);
    std::string line(1, t.deleted() ? '*' : ' ');
    // Fields are indexed from 0 here, but get() counts them from 1.
    for (std::size_t i = 0; i < t.fields().size(); ++i)
      line += '|' + canonical(t.fields()[i], t.get(static_cast<int>(i) + 1));
    lines.push_back(line);
  }
  t.go_to(0);
  return lines;
}

void expect_readers_agree(const std::string& table, const std::vector<std::string>& ours) {
  for (const auto& [reader, lines] : python_view(table)) {
    EXPECT_EQ(lines.size(), ours.size()) << reader << " on " << table;
    for (std::size_t i = 0; i < std::min(lines.size(), ours.size()); ++i)
      if (lines[i] != ours[i]) {
        ADD_FAILURE() << reader << " on " << table << ", record " << i + 1 << ":\n  theirs: " << lines[i]
                      << "\n  ours:   " << ours[i];
        // One differing record is enough; later ones would mostly repeat it.
        break;
      }
  }
}

std::vector<table::FieldDef> mixed_fields() {
  return {{"NOM", 'C', 12, 0}, {"MONTANT", 'N', 9, 2}, {"QTE", 'N', 4, 0},
          {"NE", 'D', 0, 0},   {"ACTIF", 'L', 0, 0},   {"TEXTE", 'M', 0, 0}};
}

void TableTest::SetUp() {
  reset_all();
  platform::set_today(platform::Date::from_ymd(2026, 3, 14));
  // The handler captures this, so it must not be called after the fixture is gone.
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    return platform::Answer::use_default();
  });
}

void TableTest::TearDown() {
  if (HasFailure())
    for (const auto& e : errors)
      std::cerr << "error " << e.generic_code << " (os " << e.os_code << ") in " << e.operation << " on " << e.file_name
                << ": " << cp437::to_utf8(e.description) << "\n";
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
  // EXPECT rather than ASSERT, because ASSERT returns void and this function returns a table.
  EXPECT_TRUE(table::Table::create(path(name), fields));
  return table::Table::open(path(name), {true, false});
}

void TableTest::append_values(table::Table& t, const std::string& field, const std::vector<platform::Value>& values) {
  for (const platform::Value& v : values) {
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(t.append_blank());
    ASSERT_TRUE(t.put(field, v));
  }
}

}  // namespace quillor::test
