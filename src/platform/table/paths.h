// Names of the files that belong together: a table, its memo file, the
// temporary copies of a replacement and its intent file.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/strings.h"

namespace quillor::table {

using platform::directory_of;
// The file name without directory and extension ("HELP" for "/x/HELP.DBF").
std::string stem_of(const std::string& path);
// `path` with its extension replaced by `ext` (given in upper case), in the
// case of the extension it had, so that "notes.dbf" pairs with "notes.dbt"
// and "HELP.DBF" with "HELP.DBT"; a name without extension gets ".EXT".
std::string with_extension(const std::string& path, std::string_view ext);
// The memo file of a table.
std::string memo_path(const std::string& table_path);
// The name a file's replacement is written under: its name followed by "$"
// ("HELPIND.NTX" -> "HELPIND.NTX$"), so that the files of one table never
// share a work name.
std::string work_name(const std::string& path);
// An absolute form of `path`, with "." and empty parts removed, so that two
// names of one file compare equal.
std::string absolute_path(const std::string& path);

}  // namespace quillor::table
