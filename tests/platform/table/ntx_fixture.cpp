/*
 * Builds the files and gathers the evidence the index tests judge by. A table is laid out byte by
 * byte, without the engine, so that an outside checker can compare it with the index the engine
 * wrote; the checker's summary line is parsed into counts that the fixture then asserts. Errors
 * reach the tests through one shared list: the handler installed in SetUp appends to it, and
 * take_errors empties it, so a test that expects errors takes them before asserting that no more
 * came.
 */
#include "ntx_fixture.h"

#include <regex>

#include "platform/base/file.h"
#include "table_fixture.h"

namespace quillor::test {

namespace {

// Low byte first, as both file formats store numbers: 65 becomes 0x41, 0x00. Bits above the
// sixteenth are lost, so larger values are split by the caller.
void put16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

}  // namespace

void write_table(const std::string& path, const TableField& field, const std::vector<std::string>& values) {
  const unsigned header = 32 + 32 + 1;
  const unsigned record = 1 + static_cast<unsigned>(field.width);
  std::string bytes(header, '\0');
  bytes[0] = 0x03;
  bytes[1] = 126;  // 2026
  bytes[2] = 1;
  bytes[3] = 15;
  // The record count takes 32 bits, written as two halves: 70000 gives 4464 here and 1 in the
  // next.
  put16(bytes, 4, static_cast<unsigned>(values.size() & 0xFFFF));
  put16(bytes, 6, static_cast<unsigned>(values.size() >> 16));
  put16(bytes, 8, header);
  put16(bytes, 10, record);
  bytes.replace(32, field.name.size(), field.name);
  bytes[32 + 11] = field.type;
  bytes[32 + 16] = static_cast<char>(field.width);
  bytes[32 + 17] = static_cast<char>(field.decimals);
  bytes[64] = 0x0D;
  for (const std::string& v : values) {
    // Records are found by position, record n at 65 + (n - 1) * record, so one value of another
    // width would shift all that follow.
    if (v.size() != static_cast<std::size_t>(field.width)) throw std::runtime_error("value of the wrong width");
    // The leading space is the deletion flag of a live record; it is the 1 in the record length.
    bytes += ' ' + v;
  }
  bytes += '\x1A';
  write_bytes(path, bytes);
}

namespace {

struct CheckResult {
  int status = -1;  // the checker's exit status
  int errors = -1;
  int warnings = -1;
  std::string output;
};

CheckResult check_files(const std::string& table, const std::string& index) {
  const CommandRun run = xbcheck(table, {index});
  CheckResult result;
  result.status = run.status;
  result.output = run.output;
  std::smatch m;
  // Without a summary line the counts stay -1, which fails the caller's comparisons. The match
  // points into result.output, so that string must stay unchanged while m is read.
  if (std::regex_search(result.output, m, std::regex("SUMMARY: (\\d+) errors, (\\d+) warnings"))) {
    result.errors = std::stoi(m[1]);
    result.warnings = std::stoi(m[2]);
  }
  return result;
}

}  // namespace

::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  // When one string is the start of the other, this stops at the shorter length: 8 bytes against
  // 10 reports a difference at 8.
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                       << ", first difference at " << at;
}

std::vector<table::NtxEntry> walk_forward(table::NtxIndex& index) {
  std::vector<table::NtxEntry> out;
  for (bool on = index.first(); on; on = index.next()) out.push_back(index.current());
  return out;
}

std::vector<table::NtxEntry> walk_backward(table::NtxIndex& index) {
  std::vector<table::NtxEntry> out;
  for (bool on = index.last(); on; on = index.prev()) out.push_back(index.current());
  return out;
}

std::vector<table::NtxEntry> entries_of(const std::vector<std::string>& keys) {
  std::vector<table::NtxEntry> out;
  for (std::size_t i = 0; i < keys.size(); ++i) out.push_back({keys[i], static_cast<std::uint32_t>(i + 1)});
  return out;
}

void NtxTest::SetUp() {
  platform::reset_errors();
  file::reset();
  platform::set_error_handler([this](platform::ErrorRecord& e) {
    errors.push_back(e);
    return platform::Answer::use_default();
  });
}

void NtxTest::TearDown() {
  platform::reset_errors();
  file::reset();
}

void NtxTest::expect_checked(int warnings) {
  const CheckResult check = check_files(dir.file("T.DBF"), dir.file("T.NTX"));
  if (!have_checker()) return;  // the test is marked skipped
  EXPECT_EQ(check.status, 0) << check.output;
  EXPECT_EQ(check.errors, 0) << check.output;
  EXPECT_EQ(check.warnings, warnings) << check.output;
}

std::vector<int> NtxTest::take_errors() {
  std::vector<int> codes;
  for (const auto& e : errors) codes.push_back(e.generic_code);
  errors.clear();
  return codes;
}

}  // namespace quillor::test

namespace quillor::table {
// GoogleTest finds this by the argument's namespace, so it has to stand in quillor::table. Key AA
// of record 2 prints as "AA"#2.
void PrintTo(const NtxEntry& e, std::ostream* os) { *os << '"' << e.key << "\"#" << e.recno; }
}  // namespace quillor::table
