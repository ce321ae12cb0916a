// Damaged tables and memo files, one for each rule of the format: each is
// reported as corruption naming the damaged file, and neither file changes.
#include <gtest/gtest.h>

#include <functional>

#include "platform/table/table.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using platform::Value;
using table::Table;

// Builds one small good table with a memo file, then rewrites its bytes case by case and opens the
// result through the engine. The fixture keeps both good files as strings, and every case edits
// fresh copies of them, so no damage carries over to the next case. The byte offsets are worked
// out here by hand rather than asked of the engine, so they hold only for the five fields that
// SetUp declares. Other tests cover oddities that must still read well, and a memo header that
// allows reading but refuses a write.
constexpr std::size_t kHeader = 32 + 32 * 5 + 1;
// The deletion flag, then the widths of NOM, PRIX, JOUR, FAIT and NOTE: 30 bytes in all.
constexpr std::size_t kRecord = 1 + 5 + 5 + 8 + 1 + 10;

// Descriptors follow the 32-byte file header, so field 1 starts at byte 64; within one, the type
// is at +11 and the width at +16.
std::size_t field_at(int i) { return 32 + 32 * static_cast<std::size_t>(i); }
// Offset of field `i` (0-based) of record 1.
std::size_t value_at(int i) {
  // Running sums of the widths, starting at 1 to step over the deletion flag: JOUR is at 1 + 5 + 5
  // = 11. They must change together with kRecord and the fields in SetUp.
  const std::size_t offsets[] = {1, 6, 11, 19, 20};
  return kHeader + offsets[i];
}

struct Damage {
  const char* rule;
  bool in_memo;  // the memo file is the damaged one
  // Receives both files whole and edits them in place; the test compares against the edited bytes
  // afterwards.
  std::function<void(std::string& dbf, std::string& dbt)> apply;
};

const std::vector<Damage>& damages() {
  static const std::vector<Damage> all = {
      {"table shorter than a header", false, [](std::string& d, std::string&) { d.resize(20); }},
      {"unknown version byte", false, [](std::string& d, std::string&) { d[0] = '\x8B'; }},
      {"header length below one field", false, [](std::string& d, std::string&) { d[8] = 40; }},
      {"header length past the end", false, [](std::string& d, std::string&) { d[9] = 0x10; }},
      {"descriptors without their end mark", false, [](std::string& d, std::string&) { d[kHeader - 1] = 'X'; }},
      {"name filling its 11 bytes", false,
       [](std::string& d, std::string&) { d.replace(field_at(1), 11, "NOMBRELONGS"); }},
      {"empty name", false, [](std::string& d, std::string&) { d[field_at(2)] = '\0'; }},
      {"name twice", false, [](std::string& d, std::string&) { d.replace(field_at(1), 5, std::string("NOM\0\0", 5)); }},
      {"unknown field type", false, [](std::string& d, std::string&) { d[field_at(0) + 11] = 'F'; }},
      {"character field of width 0", false,
       [](std::string& d, std::string&) {
         // The record length drops along with the width, 30 to 25, so that the sum of the fields
         // still agrees and the width alone breaks a rule.
         d[field_at(0) + 16] = 0;
         d[10] = static_cast<char>(kRecord - 5);
       }},
      {"date field of width 6", false,
       [](std::string& d, std::string&) {
         // Same care here: 8 to 6 for the width, 30 to 28 for the record.
         d[field_at(2) + 16] = 6;
         d[10] = static_cast<char>(kRecord - 2);
       }},
      {"record length not the sum of the fields", false, [](std::string& d, std::string&) { d[10] = 31; }},
      {"memo field in a table without memo file", false, [](std::string& d, std::string&) { d[0] = 0x03; }},
      {"more records than the file holds", false, [](std::string& d, std::string&) { d[4] = 3; }},
      {"deletion flag neither blank nor star", false, [](std::string& d, std::string&) { d[kHeader] = 'X'; }},
      {"unreadable number", false, [](std::string& d, std::string&) { d.replace(value_at(1), 5, "1,5  "); }},
      {"impossible date", false, [](std::string& d, std::string&) { d.replace(value_at(2), 8, "20230229"); }},
      {"unreadable logical", false, [](std::string& d, std::string&) { d[value_at(3)] = 'X'; }},
      {"unreadable memo pointer", false,
       [](std::string& d, std::string&) { d.replace(value_at(4), 10, "    1x    "); }},
      {"memo file shorter than its header", true, [](std::string&, std::string& m) { m.resize(100); }},
      {"memo next free block 0", true, [](std::string&, std::string& m) { m[0] = 0; }},
      {"memo pointer past the next free block", true, [](std::string&, std::string& m) { m[0] = 1; }},
      {"memo without end mark", true,
       [](std::string&, std::string& m) {
         // All the marks go, not just the first, or a memo could still be ended by the mark of the
         // one after it.
         for (char& c : m)
           if (c == '\x1A') c = '.';
       }},
  };
  return all;
}

class TableDamageTest : public TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    auto t = create_open(
        "ABIME.DBF",
        {{"NOM", 'C', 5, 0}, {"PRIX", 'N', 5, 2}, {"JOUR", 'D', 0, 0}, {"FAIT", 'L', 0, 0}, {"NOTE", 'M', 0, 0}});
    for (const char* name : {"LYS", "IRIS"}) {
      ASSERT_TRUE(t->append_blank());
      ASSERT_TRUE(t->put("NOM", Value(name)));
      ASSERT_TRUE(t->put("PRIX", Value(1.5)));
      ASSERT_TRUE(t->put("JOUR", Value(platform::Date::from_ymd(2024, 5, 1))));
      ASSERT_TRUE(t->put("FAIT", Value(true)));
      ASSERT_TRUE(t->put("NOTE", Value(std::string("note de ") + name)));
    }
    // Closes the table before its bytes are taken, so the copies hold whatever closing writes.
    t.reset();
    good_dbf = read_bytes(path("ABIME.DBF"));
    good_dbt = read_bytes(path("ABIME.DBT"));
    // 193 + 2 * 30 + 1 = 254 bytes, the last being the end-of-file mark. A mismatch here means the
    // hand-made offsets no longer fit the file.
    ASSERT_EQ(good_dbf.size(), kHeader + 2 * kRecord + 1);
  }
  // Opens the table read-write and reads every field of every record.
  void walk() {
    // Some damage stops the opening and some shows only when a value is read, so a failed opening
    // is no failure of the walk: the caller looks at the errors collected.
    auto t = Table::open(path("ABIME.DBF"));
    if (!t) return;
    for (t->go_top(); !t->eof(); t->skip())
      for (int i = 1; i <= static_cast<int>(t->fields().size()); ++i) t->get(i);
  }
  std::string good_dbf, good_dbt;
};

TEST_F(TableDamageTest, EachBrokenRuleIsCorruptionAndNothingIsWritten) {
  // Without this first pass, an error raised by the good table would pass for the detection of a
  // damage.
  walk();
  ASSERT_TRUE(take_errors().empty()) << "the undamaged table reads cleanly";
  for (const Damage& d : damages()) {
    std::string dbf = good_dbf, dbt = good_dbt;
    d.apply(dbf, dbt);
    // Both files are written each time, since the case before may have damaged the other one.
    write_bytes(path("ABIME.DBF"), dbf);
    write_bytes(path("ABIME.DBT"), dbt);
    walk();
    // Has to be fatal, as the next lines read errors[0].
    ASSERT_FALSE(errors.empty()) << d.rule;
    EXPECT_EQ(errors[0].generic_code, platform::generic::kCorruption) << d.rule;
    EXPECT_EQ(errors[0].file_name, path(d.in_memo ? "ABIME.DBT" : "ABIME.DBF")) << d.rule;
    EXPECT_FALSE(errors[0].description.empty()) << d.rule;
    // Compared with the damaged bytes, not the good ones: a silent repair would fail too.
    EXPECT_EQ(read_bytes(path("ABIME.DBF")), dbf) << d.rule;
    EXPECT_EQ(read_bytes(path("ABIME.DBT")), dbt) << d.rule;
    // Errors pile up across walks, and a leftover would satisfy the next case.
    errors.clear();
  }
}

TEST_F(TableDamageTest, WhatTheFormatLetsReadersAccept) {
  struct Tolerated {
    const char* what;
    std::function<void(std::string& dbf, std::string& dbt)> apply;
  };
  const Tolerated tolerated[] = {
      {"no end-of-file mark", [](std::string& d, std::string&) { d.pop_back(); }},
      {"bytes past the last record", [](std::string& d, std::string&) { d += "reste"; }},
      {"header of 32n + 34 bytes",
       [](std::string& d, std::string&) {
         // The extra byte pushes the records along by one, so the header length must grow from 193
         // to 194 to keep pointing at the first of them.
         d.insert(kHeader, 1, '\0');
         d[8] = static_cast<char>(kHeader + 1);
       }},
      {"reserved bytes set", [](std::string& d, std::string&) { d[14] = 1, d[29] = 0x65, d[field_at(1) + 31] = 1; }},
      {"year stored modulo 100", [](std::string& d, std::string&) { d[1] = 26; }},
      {"lower-case field name", [](std::string& d, std::string&) { d.replace(field_at(0), 3, "nom"); }},
      {"memo pointer with leading zeros",
       [](std::string& d, std::string&) { d.replace(value_at(4), 10, "0000000001"); }},
      {"zero date", [](std::string& d, std::string&) { d.replace(value_at(2), 8, "00000000"); }},
      {"memo file whose last block is short", [](std::string&, std::string& m) { m.resize(m.size() - 400); }},
  };
  for (const Tolerated& c : tolerated) {
    std::string dbf = good_dbf, dbt = good_dbt;
    c.apply(dbf, dbt);
    write_bytes(path("ABIME.DBF"), dbf);
    write_bytes(path("ABIME.DBT"), dbt);
    auto t = Table::open(path("ABIME.DBF"));
    ASSERT_TRUE(t) << c.what;
    EXPECT_EQ(t->record_count(), 2u) << c.what;
    // Record 2 lies behind record 1, so a wrong record start or length would show in its values.
    ASSERT_TRUE(t->go_to(2));
    EXPECT_EQ(t->get("NOM").text(), "IRIS ") << c.what;
    // Asked in lower case on purpose; together with the "nom" case above, it shows that names
    // match whatever the case on either side.
    EXPECT_EQ(t->get("note").text(), "note de IRIS") << c.what;
    ASSERT_TRUE(t->go_to(1));
    EXPECT_EQ(t->get("NOTE").text(), "note de LYS") << c.what;
    EXPECT_TRUE(take_errors().empty()) << c.what;
  }
}

TEST_F(TableDamageTest, NoMemoIsWrittenFarPastTheEndOfItsFile) {
  std::string dbt = good_dbt;
  // The second byte of a little-endian number: 0x10 there adds 16 * 256 = 4096 blocks. The
  // existing memos stay below the limit and remain readable.
  dbt[1] = 0x10;  // next free block 4097, the file holding 3
  write_bytes(path("ABIME.DBT"), dbt);
  auto t = Table::open(path("ABIME.DBF"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->get("NOTE").text(), "note de LYS") << "reading is not hindered";
  EXPECT_FALSE(t->put("NOTE", Value("nouvelle note")));
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kCorruption});
  // Closed first, so that a write put off until closing would be caught as well; the table must
  // keep its old memo pointer.
  t.reset();
  EXPECT_EQ(read_bytes(path("ABIME.DBT")), dbt);
  EXPECT_EQ(read_bytes(path("ABIME.DBF")), good_dbf);
}

}  // namespace

}  // namespace quillor::test
