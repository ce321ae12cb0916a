// What the index tests share: a temporary folder, a record of every error
// handed to the handler, a one-field table for the checker of the shared
// xBase folder, and walks of an index in both directions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/field.h"
#include "platform/table/ntx.h"
#include "support/temp_dir.h"

namespace quillor::test {

using TableField = table::FieldDef;

// A dBASE III table of one field holding `values` (each exactly the
// field's width), record i + 1 holding values[i].
void write_table(const std::string& path, const TableField& field, const std::vector<std::string>& values);

// Whether two files' bytes are the same, naming the first difference
// rather than printing them.
::testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected);

// The bytes of an index file, read and patched the way the tests need:
// straight from the layout, without the engine's decoder.
struct RawIndex {
  std::string bytes;

  unsigned u16(std::size_t at) const {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
  }
  std::uint32_t u32(std::size_t at) const { return u16(at) | u16(at + 2) << 16; }
  void put16(std::size_t at, unsigned v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
  }
  void put32(std::size_t at, std::uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  }
  std::uint32_t root() const { return u32(4); }
  unsigned count(std::uint32_t page) const { return u16(page); }
  std::size_t item(std::uint32_t page, unsigned i) const { return page + u16(page + 2 + 2 * i); }
  std::uint32_t child(std::uint32_t page, unsigned i) const { return u32(item(page, i)); }
  void set_child(std::uint32_t page, unsigned i, std::uint32_t to) { put32(item(page, i), to); }
  // Pages on the free list (the next page in the item that offset-table
  // entry 0 names).
  int free_pages() const {
    int count = 0;
    for (std::uint32_t page = u32(8); page != 0 && count < 100000; ++count) page = child(page, 0);
    return count;
  }
  // The last page on the rightmost path at `level` (0 = root).
  std::uint32_t rightmost(int level) const {
    std::uint32_t page = root();
    for (int l = 0; l < level; ++l) page = child(page, count(page));
    return page;
  }
};

// Entries in index order, first to last and last to first.
std::vector<table::NtxEntry> walk_forward(table::NtxIndex& index);
std::vector<table::NtxEntry> walk_backward(table::NtxIndex& index);

// Record i + 1 under keys[i].
std::vector<table::NtxEntry> entries_of(const std::vector<std::string>& keys);

class NtxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs xbcheck.py on T.DBF and T.NTX of the folder, which must find no
  // error and `warnings` warnings.
  void expect_checked(int warnings = 0);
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
