// Tables as files: the bytes the engine writes, values read back by two
// independent readers, and tables written by another program read by the
// engine.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/table/field_codec.h"
#include "platform/table/table.h"
#include "platform/table/table_error.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

using namespace quillor::literals;
using platform::Date;
using platform::Value;
using table::FieldDef;
using table::Table;

// Low byte first. The casts matter: the header size 225 is stored as E1 00, and E1 taken as a
// signed char would give -31.
unsigned u16(const std::string& s, std::size_t at) {
  return static_cast<unsigned char>(s[at]) | static_cast<unsigned char>(s[at + 1]) << 8;
}

using TableFormatTest = TableTest;

TEST_F(TableFormatTest, NewTableHasTheBytesOfTheWriterChecklist) {
  ASSERT_TRUE(Table::create(path("CARNET.DBF"), mixed_fields()));
  const std::string dbf = read_bytes(path("CARNET.DBF"));
  // A fixed part of 32 bytes, 32 more for each of the six fields and one closing byte make 225.
  const unsigned header = 32 + 32 * 6 + 1;
  // An empty table is its header and the end mark, 226 bytes. This is an ASSERT because the checks
  // below index into the string.
  ASSERT_EQ(dbf.size(), header + 1);
  // 0x83 marks a table with a memo file; the table without a memo field further down has 0x03.
  EXPECT_EQ(static_cast<unsigned char>(dbf[0]), 0x83);
  // The date is the one SetUp pins: 2026 - 1900 = 126, which is 0x7E.
  EXPECT_EQ(dbf.substr(1, 3), std::string("\x7E\x03\x0E", 3)) << "2026-03-14 as year - 1900, month, day";
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0'));
  EXPECT_EQ(u16(dbf, 8), header);
  // The deletion flag takes one byte, and the D, L and M fields, declared with width 0, take 8, 1
  // and 10. The total is 45.
  EXPECT_EQ(u16(dbf, 10), 1u + 12 + 9 + 4 + 8 + 1 + 10);
  EXPECT_EQ(dbf.substr(12, 17), std::string(17, '\0'));
  EXPECT_EQ(dbf[29], '\x01') << "the code page 437 mark, for other readers";
  EXPECT_EQ(dbf.substr(30, 2), std::string(2, '\0'));
  // Descriptors start at byte 32, so the second one, MONTANT, starts at 64. Within it the name
  // fills 11 bytes, the type is at 11, the width at 16 and the decimals at 17.
  const std::string second = dbf.substr(64, 32);
  // The explicit length keeps the zero bytes, at which a plain literal would end.
  EXPECT_EQ(second.substr(0, 11), std::string("MONTANT\0\0\0\0", 11));
  EXPECT_EQ(second[11], 'N');
  EXPECT_EQ(second.substr(12, 4), std::string(4, '\0'));
  EXPECT_EQ(second[16], 9);
  EXPECT_EQ(second[17], 2);
  EXPECT_EQ(second.substr(18), std::string(14, '\0'));
  EXPECT_EQ(dbf[header - 1], '\x0D');
  EXPECT_EQ(dbf[header], '\x1A');

  const std::string dbt = read_bytes(path("CARNET.DBT"));
  ASSERT_EQ(dbt.size(), 512u);
  // The number of the next free block, low byte first. Block 0 is this header, so the first memo
  // will go to block 1.
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x01\0\0\0", 4));
  EXPECT_EQ(dbt.find_first_not_of('\0', 4), std::string::npos);

  // Without a memo field: version 3 and no memo file.
  ASSERT_TRUE(Table::create(path("SIMPLE.DBF"), {{"NOM", 'C', 5, 0}}));
  EXPECT_EQ(read_bytes(path("SIMPLE.DBF"))[0], '\x03');
  EXPECT_FALSE(file::exists(path("SIMPLE.DBT")));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, RecordsAreWrittenAsTheFormatSays) {
  auto t = create_open("CARNET.DBF", mixed_fields());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->append_blank());
  ASSERT_TRUE(t->put("nom", Value("Rose")));
  ASSERT_TRUE(t->put("MONTANT", Value(-12.5)));
  ASSERT_TRUE(t->put("QTE", Value(42)));
  ASSERT_TRUE(t->put("NE", Value(Date::from_ymd(1987, 6, 5))));
  ASSERT_TRUE(t->put("ACTIF", Value(true)));
  ASSERT_TRUE(t->put("TEXTE", Value("Arroser le jeudi.")));
  ASSERT_TRUE(t->append_blank());
  // The table is dropped before its files are read back.
  t.reset();

  const std::string dbf = read_bytes(path("CARNET.DBF"));
  const unsigned header = u16(dbf, 8), size = u16(dbf, 10);
  EXPECT_EQ(dbf.substr(4, 4), std::string("\x02\0\0\0", 4));
  // Flag, NOM padded right to 12, MONTANT and QTE padded left to 9 and 4, the date as eight
  // digits, the logical, then the memo's block number in ten characters. The memo text itself is
  // in the DBT file.
  EXPECT_EQ(dbf.substr(header, size), " Rose           -12.50  4219870605T         1");
  // The memo field is blank too: a record without a memo has no block number.
  EXPECT_EQ(dbf.substr(header + size, size), std::string(size, ' ')) << "a blank record is all blanks";
  EXPECT_EQ(dbf.size(), header + 2 * size + 1);
  EXPECT_EQ(dbf.back(), '\x1A');

  const std::string dbt = read_bytes(path("CARNET.DBT"));
  ASSERT_EQ(dbt.size(), 1024u) << "the memo's block is padded to 512 bytes";
  // Block 1 is now taken, so the next free block is 2.
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x02\0\0\0", 4));
  // The 17 characters of the text are followed by two 0x1A bytes, which end the memo.
  EXPECT_EQ(dbt.substr(512, 19), "Arroser le jeudi.\x1A\x1A");
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, ValuesReadBackByTwoIndependentReaders) {
  auto t = create_open("CARNET.DBF", mixed_fields());
  ASSERT_TRUE(t);
  // 705 characters, more than one 512-byte block holds, so this memo has to run on into a second
  // block. Its CR and LF also go through the escaping.
  const std::string long_text = std::string(700, 'x') + "\r\nfin";
  struct Row {
    const char* name;
    double amount;
    int qty;
    Date born;
    bool active;
    std::string text;
  };
  // The rows sit at the edges of their fields: -12345.67 fills all nine characters of MONTANT,
  // -999 and 9999 fill QTE, the second row is empty or zero throughout, and one date is a leap
  // day.
  const std::vector<Row> rows = {
      {"Rose", -12.5, 42, Date::from_ymd(1987, 6, 5), true, "Arroser le jeudi."},
      {"", 0, 0, Date(), false, ""},
      {"Bégonia", -12345.67, -999, Date::from_ymd(2000, 2, 29), false, long_text},
      {"Dahlia", 0.005, 9999, Date::from_ymd(1900, 1, 1), true, std::string("Tailler à l'automne"_cp)},
  };
  for (const Row& r : rows) {
    ASSERT_TRUE(t->append_blank());
    // The names are UTF-8 in the source, while a table holds one byte per character in code page
    // 437, so they are converted first. Without this the é of Bégonia would take two bytes.
    ASSERT_TRUE(t->put("NOM", Value(std::string(cp437::from_utf8(r.name)))));
    ASSERT_TRUE(t->put("MONTANT", Value(r.amount)));
    ASSERT_TRUE(t->put("QTE", Value(r.qty)));
    ASSERT_TRUE(t->put("NE", Value(r.born)));
    ASSERT_TRUE(t->put("ACTIF", Value(r.active)));
    ASSERT_TRUE(t->put("TEXTE", Value(r.text)));
  }
  // A replaced memo and a deleted record.
  ASSERT_TRUE(t->go_to(1));
  ASSERT_TRUE(t->put("TEXTE", Value::memo("Arroser le jeudi et le dimanche.")));
  ASSERT_TRUE(t->go_to(2));
  // Deleting only flags the record: it stays in the file and in the views, with '*' in front.
  ASSERT_TRUE(t->delete_record());

  const std::vector<std::string> ours = engine_view(*t);
  EXPECT_EQ(ours[0], " |Rose|-12.50|42|19870605|T|Arroser le jeudi et le dimanche.");
  // The zeros were stored explicitly, so they show with the decimals of their fields, while the
  // empty date shows as nothing.
  EXPECT_EQ(ours[1], "*||0.00|0||F|");
  // In code page 437 the letter à is byte 0x85, which the view escapes.
  EXPECT_EQ(ours[3], " |Dahlia|0.01|9999|19000101|T|Tailler \\x85 l'automne") << "rounded half away from zero";
  t.reset();
  expect_readers_agree(path("CARNET.DBF"), ours);
  const CommandRun check = xbcheck(path("CARNET.DBF"));
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_TRUE(take_errors().empty());
}

// A record deleted and recalled is live again in the file, for the other
// readers and in its index; with the indexes closed the table is walked in
// record order.
TEST_F(TableFormatTest, ARecalledRecordIsLiveAgainAndClosedIndexesLeaveRecordOrder) {
  auto t = create_open("CARNET.DBF", mixed_fields());
  ASSERT_TRUE(t);
  append_values(*t, "NOM", {Value("Tulipe"), Value("Iris"), Value("Lys")});
  ASSERT_TRUE(t->create_index(path("NOM.NTX"), "FIELD->NOM"));
  ASSERT_TRUE(t->open_index(path("NOM.NTX")));
  // Lys is record 3 but second in index order, between Iris and Tulipe, so the flag checked below
  // is not that of the first record in either order.
  ASSERT_TRUE(t->seek(Value("Lys"), false));
  ASSERT_TRUE(t->delete_record());
  EXPECT_TRUE(t->deleted());
  ASSERT_TRUE(t->recall());
  EXPECT_FALSE(t->deleted());
  const std::string dbf = read_bytes(path("CARNET.DBF"));
  // The offset is the header plus two whole records, which lands on the flag of record 3. The file
  // is read with the table still open.
  EXPECT_EQ(dbf[u16(dbf, 8) + 2u * u16(dbf, 10)], ' ') << "the third record's flag";

  ASSERT_TRUE(t->go_top());
  EXPECT_EQ(t->recno(), 2u) << "index order: Iris first";
  ASSERT_TRUE(t->close_indexes());
  // Order 0 is record order, with no index in control.
  EXPECT_EQ(t->order(), 0);
  EXPECT_EQ(t->index_count(), 0);
  ASSERT_TRUE(t->go_top());
  EXPECT_EQ(t->recno(), 1u) << "record order";

  const std::vector<std::string> ours = engine_view(*t);
  t.reset();
  expect_readers_agree(path("CARNET.DBF"), ours);
  // The index can still be checked after it was closed, because no key or record was changed
  // since.
  const CommandRun check = xbcheck(path("CARNET.DBF"), {path("NOM.NTX")});
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, EveryReportedChangeIsInTheFileAtOnce) {
  auto t = create_open("CARNET.DBF", mixed_fields());
  ASSERT_TRUE(t);
  for (int n = 1; n <= 5; ++n) {
    ASSERT_TRUE(t->append_blank());
    ASSERT_TRUE(t->put("QTE", Value(n)));
    ASSERT_TRUE(t->put("TEXTE", Value("note " + std::to_string(n))));
    const std::string dbf = read_bytes(path("CARNET.DBF"));
    const unsigned header = u16(dbf, 8), size = u16(dbf, 10);
    // Byte 4 is the low byte of the count, which is the whole count here as n stops at 5.
    EXPECT_EQ(static_cast<unsigned char>(dbf[4]), n) << "the count follows each append";
    // The end mark has to move with each append: one byte always follows the last record.
    EXPECT_EQ(dbf.size(), header + n * size + 1u);
    // QTE starts at 22 within a record, after the flag, NOM and MONTANT (1 + 12 + 9). Three blanks
    // and one digit fill its four characters.
    EXPECT_EQ(dbf.substr(header + (n - 1) * size + 22, 4), "   " + std::to_string(n));
  }
  // Another program reads them while the table is still open.
  expect_readers_agree(path("CARNET.DBF"), engine_view(*t));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, ReadsTheTableOfAnotherWriter) {
  const std::string sample = QUILLOR_SHARED_XBASE "/refdata/SAMPLE.dbf";
  // The sample is optional: without it the test is skipped, not failed.
  if (!file::exists(sample)) GTEST_SKIP() << sample << " is absent";
  // Opened read-only, so that the test cannot alter the shared sample.
  auto t = Table::open(sample, {false, true});
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 120u);
  // 32 + 7 * 32 + 1 for the seven fields checked below.
  EXPECT_EQ(t->header_size(), 257);
  EXPECT_EQ(t->record_size(), 67);
  // This date comes from the file's header and not from the day pinned in SetUp.
  EXPECT_EQ(t->last_update(), Date::from_ymd(2026, 12, 22));
  ASSERT_EQ(t->fields().size(), 7u);
  EXPECT_EQ(t->fields()[2].name, "AMOUNT");
  EXPECT_EQ(t->fields()[2].decimals, 2);
  const std::vector<std::string> ours = engine_view(*t);
  expect_readers_agree(sample, ours);
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, FieldListsOutsideTheLimitsAreRefused) {
  std::vector<FieldDef> numbered;
  // 129 distinct names of width 1 make a record of only 130 bytes, so it is the number of fields
  // that is refused here, not the record size.
  for (int i = 0; i < 129; ++i) numbered.push_back({'F' + std::to_string(i), 'C', 1, 0});
  // Several cases go just one step past a limit: a name of 11 characters where 10 are accepted, a
  // C width of 255 against 254, an N width of 20 against 19, and 16 decimals in 19 against 15. "A"
  // and "a" count as the same name. The last list has valid fields only, but sixteen of 254 add up
  // to a record of 4065 bytes.
  const std::vector<std::vector<FieldDef>> refused = {
      {},
      numbered,
      {{"", 'C', 5, 0}},
      {{"TROPLONGNOM", 'C', 5, 0}},
      {{"1ER", 'C', 5, 0}},
      {{"NO-M", 'C', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 255, 0}},
      {{"A", 'C', 5, 1}},
      {{"A", 'N', 20, 0}},
      {{"A", 'N', 5, 4}},
      {{"A", 'N', 19, 16}},
      {{"A", 'D', 6, 0}},
      {{"A", 'M', 12, 0}},
      {{"A", 'F', 8, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 3, 0}},
      {{"A", 'C', 254, 0},
       {"B", 'C', 254, 0},
       {"C", 'C', 254, 0},
       {"D", 'C', 254, 0},
       {"E", 'C', 254, 0},
       {"F", 'C', 254, 0},
       {"G", 'C', 254, 0},
       {"H", 'C', 254, 0},
       {"I", 'C', 254, 0},
       {"J", 'C', 254, 0},
       {"K", 'C', 254, 0},
       {"L", 'C', 254, 0},
       {"M", 'C', 254, 0},
       {"N", 'C', 254, 0},
       {"O", 'C', 254, 0},
       {"P", 'C', 254, 0}},
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_FALSE(Table::create(path("R.DBF"), refused[i])) << "case " << i;
    // Taking the errors in each round keeps one case from being charged with those of another.
    const auto codes = take_errors();
    ASSERT_EQ(codes.size(), 1u) << "case " << i;
    EXPECT_EQ(codes[0], platform::generic::kCreate);
    // A refusal must leave no file behind, not even a partial one.
    EXPECT_FALSE(file::exists(path("R.DBF"))) << "case " << i;
  }
  // The limits themselves are accepted; D, L and M widths are implied.
  EXPECT_TRUE(Table::create(
      path("L.DBF"),
      {{"ABCDEFGHIJ", 'c', 254, 0}, {"N_9", 'N', 19, 15}, {"D", 'D', 0, 0}, {"L", 'L', 1, 0}, {"M", 'M', 0, 0}}));
  auto t = Table::open(path("L.DBF"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fields()[0].name, "ABCDEFGHIJ");
  // The type was given as 'c' and is stored in upper case.
  EXPECT_EQ(t->fields()[0].type, 'C');
  EXPECT_EQ(t->record_size(), 1 + 254 + 19 + 8 + 1 + 10);
  EXPECT_TRUE(take_errors().empty());
}

TEST(FieldCodec, NumbersAsAnNFieldStoresThem) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;  // nullptr: does not fit
  };
  // 0.125 is exact in binary, so it is a true tie: it must become 0.13, where rounding to even
  // would give 0.12. -0.001 rounds to zero and loses its sign. 123.4 with two decimals needs the
  // six characters of "123.40" and does not fit in 5; it gets no text rather than fewer decimals.
  const Case cases[] = {
      {-12.5, 10, 2, "    -12.50"}, {0.5, 5, 2, " 0.50"},    {0.125, 5, 2, " 0.13"}, {-0.125, 5, 2, "-0.13"},
      {-0.001, 5, 2, " 0.00"},      {42, 5, 0, "   42"},     {99999, 5, 0, "99999"}, {100000, 5, 0, nullptr},
      {-9999, 5, 0, "-9999"},       {-10000, 5, 0, nullptr}, {2.5, 1, 0, "3"},       {123.4, 5, 2, nullptr},
      {1e300, 19, 0, nullptr},
  };
  for (const Case& c : cases) {
    const auto text = table::number_field_text(c.value, c.width, c.decimals);
    if (c.text) {
      // value_or makes a missing text fail the comparison instead of dereferencing an empty
      // optional.
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.value;
    } else {
      EXPECT_FALSE(text) << c.value;
    }
  }
  EXPECT_FALSE(table::number_field_text(std::nan(""), 10, 2));
}

TEST(FieldCodec, StoredTextsDecodeOrAreRefused) {
  const FieldDef n{"N", 'N', 8, 2}, d{"D", 'D', 8, 0}, l{"L", 'L', 1, 0};
  struct Case {
    const FieldDef* field;
    const char* text;
    bool readable;
  };
  // Blank fields are readable for each type, and so is a number field full of asterisks. Dates are
  // checked against the calendar: 20240229 exists, 20230229 and month 13 do not.
  const Case cases[] = {
      {&n, "  -12.50", true},  {&n, "        ", true},  {&n, "   .5   ", true},  {&n, "********", true},
      {&n, "  12,50 ", false}, {&n, "  1-2   ", false}, {&n, "   -    ", false}, {&n, "  1.2.3 ", false},
      {&d, "20240229", true},  {&d, "        ", true},  {&d, "00000000", true},  {&d, "20230229", false},
      {&d, "2024-1-1", false}, {&d, "20241301", false}, {&l, "T", true},         {&l, "y", true},
      {&l, "?", true},         {&l, " ", true},         {&l, "X", false},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_EQ(table::decode_field(*c.field, c.text, problem).has_value(), c.readable) << c.text;
    // A problem is described exactly when decoding fails, so callers can rely on either sign.
    EXPECT_EQ(problem.empty(), c.readable) << c.text;
  }
  std::string problem;
  EXPECT_DOUBLE_EQ(table::decode_field(n, "   .5   ", problem)->number(), 0.5);
  // Eight zeros read as the empty date, the same as blanks would.
  EXPECT_EQ(table::decode_field(d, "00000000", problem)->date(), Date());
  EXPECT_EQ(table::decode_memo_block("      0012"), 12u);
  // A blank block number reads as 0, which stands for no memo, since block 0 is the memo file's
  // header.
  EXPECT_EQ(table::decode_memo_block("          "), 0u);
  EXPECT_EQ(table::decode_memo_block("0000000001"), 1u);
  // Refused though it is all digits: it is above 4294967295, the largest 32-bit number.
  EXPECT_FALSE(table::decode_memo_block("9999999999"));
  EXPECT_FALSE(table::decode_memo_block("     12 x "));
  EXPECT_FALSE(table::decode_memo_block("    -12   "));
}

TEST_F(TableFormatTest, ValuesThatDoNotFitTheirFieldAreRefused) {
  auto t = create_open("CARNET.DBF", mixed_fields());
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->append_blank());
  const std::string before = read_bytes(path("CARNET.DBF"));
  struct Case {
    const char* field;
    Value value;
    int generic;
  };
  // 12345678 with two decimals needs 11 characters where MONTANT has 9, and -1000 needs 5 where
  // QTE has 4. The memo ending in 0x1A is refused because that byte marks the end of a memo in the
  // file.
  const Case cases[] = {
      {"NOM", Value(3), platform::generic::kDataType},
      {"MONTANT", Value("12"), platform::generic::kDataType},
      {"MONTANT", Value(12345678.0), table::kDataWidth},
      {"QTE", Value(-1000), table::kDataWidth},
      {"NE", Value("20240101"), platform::generic::kDataType},
      {"ACTIF", Value(), platform::generic::kDataType},
      {"TEXTE", Value(1), platform::generic::kDataType},
      {"TEXTE", Value("fin\x1A"), platform::generic::kArgument},
      {"INCONNU", Value("x"), table::kNoVariable},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(t->put(c.field, c.value)) << c.field;
    // Comparing the whole list also proves that each refusal reports one error and no more.
    EXPECT_EQ(take_errors(), std::vector<int>{c.generic}) << c.field;
  }
  // Refused values must leave the file byte for byte as it was after the append.
  EXPECT_EQ(read_bytes(path("CARNET.DBF")), before);
  // A text longer than its field is cut to the width.
  ASSERT_TRUE(t->put("NOM", Value(std::string("Chrysanthème blanc"_cp))));
  // "Chrysanthème" is exactly 12 characters, the width of NOM, because è is a single byte in code
  // page 437.
  EXPECT_EQ(t->get("NOM").text(), std::string("Chrysanthème"_cp));
  EXPECT_TRUE(take_errors().empty());
}

TEST_F(TableFormatTest, ReadOnlyAndClosedTablesRefuseChanges) {
  ASSERT_TRUE(Table::create(path("CARNET.DBF"), mixed_fields()));
  auto t = Table::open(path("CARNET.DBF"), {false, true});
  ASSERT_TRUE(t);
  EXPECT_FALSE(t->append_blank());
  EXPECT_EQ(take_errors(), std::vector<int>{platform::generic::kReadOnly});
  ASSERT_TRUE(t->close());
  EXPECT_FALSE(t->is_open());
  EXPECT_FALSE(t->go_top());
  // A closed table gives no value and reports an error; is_open() above reports nothing, hence two
  // errors and not three.
  EXPECT_TRUE(t->get("NOM").is_none());
  EXPECT_EQ(take_errors(), (std::vector<int>{table::kNoTable, table::kNoTable}));
  // The phantom record of an empty table takes no value.
  auto w = Table::open(path("CARNET.DBF"));
  ASSERT_TRUE(w);
  // A table without records has only the phantom record to stand on, so both the assignment and
  // the deletion are refused as bad arguments.
  EXPECT_FALSE(w->put("NOM", Value("x")));
  EXPECT_FALSE(w->delete_record());
  EXPECT_EQ(take_errors(), (std::vector<int>{platform::generic::kArgument, platform::generic::kArgument}));
}

}  // namespace

}  // namespace quillor::test
