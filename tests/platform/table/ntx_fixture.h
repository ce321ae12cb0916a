// What the index tests share: a temporary folder, a record of every error
// handed to the handler, a one-field table for the checker of the shared
// xBase folder, and walks of an index in both directions.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/ntx.h"
#include "support/temp_dir.h"

namespace quillor::test {

struct TableField {
  std::string name;
  char type = 'C';
  int width = 10;
  int decimals = 0;
};

// A dBASE III table of one field holding `values` (each exactly the
// field's width), record i + 1 holding values[i].
void write_table(const std::string& path, const TableField& field, const std::vector<std::string>& values);

struct CheckResult {
  int status = -1;  // the checker's exit status
  int errors = -1;
  int warnings = -1;
  std::string output;
};
// Runs xbcheck.py on the table and its index.
CheckResult check_files(const std::string& table, const std::string& index);

// Entries in index order, first to last and last to first.
std::vector<table::NtxEntry> walk_forward(table::NtxIndex& index);
std::vector<table::NtxEntry> walk_backward(table::NtxIndex& index);

// Record i + 1 under keys[i].
std::vector<table::NtxEntry> entries_of(const std::vector<std::string>& keys);

class NtxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Generic codes of the errors handed to the handler since the last call,
  // which forgets them.
  std::vector<int> take_errors();
  std::vector<platform::ErrorRecord> errors;
  TempDir dir;
};

}  // namespace quillor::test

namespace quillor::table {
inline bool operator==(const NtxEntry& a, const NtxEntry& b) { return a.key == b.key && a.recno == b.recno; }
void PrintTo(const NtxEntry& e, std::ostream* os);
}  // namespace quillor::table
