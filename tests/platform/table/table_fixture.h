// What the table engine's tests share: a temporary folder, every error
// handed to the handler (each answered with the default), the table as the
// engine and as two independent readers see it, and the format checker.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/table/table.h"
#include "support/temp_dir.h"
#include "support/xbase_files.h"

namespace quillor::test {

// The same through the engine (the record pointer is left on the phantom
// record).
std::vector<std::string> engine_view(table::Table& t);
// Both readers see `ours` in the file `table`; a difference is reported at
// its first line.
void expect_readers_agree(const std::string& table, const std::vector<std::string>& ours);

// A table whose fields cover every type: NOM C(12), MONTANT N(9,2),
// QTE N(4), NE D, ACTIF L, TEXTE M.
std::vector<table::FieldDef> mixed_fields();

class TableTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Generic codes of the errors handed to the handler since the last call,
  // which forgets them.
  std::vector<int> take_errors();
  std::string path(const std::string& name) const { return dir.file(name); }
  // Creates `name` with `fields` and opens it exclusively.
  std::unique_ptr<table::Table> create_open(const std::string& name, const std::vector<table::FieldDef>& fields);
  // Appends a record for each of `values`, each put in field `field`.
  void append_values(table::Table& t, const std::string& field, const std::vector<platform::Value>& values);

  std::vector<platform::ErrorRecord> errors;
  TempDir dir;
};

}  // namespace quillor::test
