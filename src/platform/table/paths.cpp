/*
 * Derives the names of a table's companion files from its path by text alone; only a relative path
 * needs the current directory. The stem and the replaced extension rest on the same search for the
 * dot, so they agree on where a name ends.
 */
#include "platform/table/paths.h"

#include <vector>

#include "platform/base/file.h"

namespace quillor::table {

namespace {

// Position of the extension's dot in the file-name part, or npos.
std::size_t extension_dot(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: "/a.b/HELP" has its dot at 2 and slash at
  // 4, so no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string::npos;
  if (dot == (slash == std::string::npos ? 0 : slash + 1)) return std::string::npos;  // ".profile"
  return dot;
}

bool has_lower(std::string_view s) {
  for (char c : s)
    if (c >= 'a' && c <= 'z') return true;
  return false;
}

}  // namespace

std::string stem_of(const std::string& path) {
  // Relies on directory_of keeping the trailing slash.
  const std::size_t start = directory_of(path).size();
  const std::size_t dot = extension_dot(path);
  return path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

std::string with_extension(const std::string& path, std::string_view ext) {
  const std::size_t dot = extension_dot(path);
  std::string out = dot == std::string::npos ? path : path.substr(0, dot);
  // One lower-case letter is enough: "x.Dbf" with "DBT" gives "x.dbt".
  const bool lower = dot != std::string::npos && has_lower(std::string_view(path).substr(dot + 1));
  out += '.';
  for (char c : ext) out += lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return out;
}

std::string memo_path(const std::string& table_path) { return with_extension(table_path, "DBT"); }

std::string work_name(const std::string& path) { return path + "$"; }

std::string absolute_path(const std::string& path) {
  const std::string full = !path.empty() && path[0] == '/' ? path : file::current_dir() + "/" + path;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= full.size()) {
    std::size_t slash = full.find('/', start);
    if (slash == std::string::npos) slash = full.size();
    const std::string part = full.substr(start, slash - start);
    if (part == "..") {
      // At the root ".." has nothing to remove, so "/../a" gives "/a". Links are not followed:
      // "/x/../a" is "/a" wherever x leads.
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

}  // namespace quillor::table
