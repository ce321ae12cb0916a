/*
 * Builds the same text form of a table's records along two roads and compares them. engine_view()
 * walks the records through the engine, with canonical() writing each value; python_view() runs
 * readback.py as a separate process and sorts its lines by reader. expect_readers_agree() takes
 * the lines a test expects and reports, for each reader, a differing count and the first differing
 * record.
 */
#include "support/table_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace quillor::test {

namespace {

std::string source_dir() {
  const std::string here = __FILE__;
  return here.substr(0, here.rfind('/'));
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

std::string escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    // The bar separates the values of a line and the backslash starts an escape, so both are
    // written in hex too: "a|b" becomes "a\x7Cb".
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
      // On a value of blanks only, the search gives npos, and npos + 1 is 0, so the whole text
      // goes.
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

CommandRun run_command(const std::string& command) {
  CommandRun result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  // A program ended by a signal has no exit status and counts as -1, like a pipe that could not be
  // opened.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::map<std::string, std::vector<std::string>> python_view(const std::string& table) {
  const CommandRun run = run_command("/usr/bin/python3 " + quoted(source_dir() + "/readback.py") + " " + quoted(table));
  std::map<std::string, std::vector<std::string>> view;
  if (run.status != 0) {
    ADD_FAILURE() << "readback.py failed on " << table << ":\n" << run.output;
    return view;
  }
  std::istringstream in(run.output);
  std::string line, reader;
  while (std::getline(in, line)) {
    if (line.rfind("== ", 0) == 0) {
      reader = line.substr(3);
      // Naming the key creates it: a reader that found no record still has an entry, and its count
      // is compared.
      view[reader];
    } else {
      view[reader].push_back(line);
    }
  }
  return view;
}

std::vector<std::string> engine_view(table::Table& t) {
  std::vector<std::string> lines;
  // Records count from 1, and so do the fields given to get(), hence the + 1 on the index below.
  for (std::uint32_t n = 1; n <= t.record_count(); ++n) {
    t.go_to(n);
    std::string line(1, t.deleted() ? '*' : ' ');
    for (std::size_t i = 0; i < t.fields().size(); ++i)
      line += "|" + canonical(t.fields()[i], t.get(static_cast<int>(i) + 1));
    lines.push_back(line);
  }
  t.go_to(0);
  return lines;
}

void expect_readers_agree(const std::string& table, const std::vector<std::string>& ours) {
  for (const auto& [reader, lines] : python_view(table)) {
    EXPECT_EQ(lines.size(), ours.size()) << reader << " on " << table;
    // The walk stops at the shorter list; a missing or extra record shows in the count above.
    for (std::size_t i = 0; i < std::min(lines.size(), ours.size()); ++i)
      if (lines[i] != ours[i]) {
        ADD_FAILURE() << reader << " on " << table << ", record " << i + 1 << ":\n  theirs: " << lines[i]
                      << "\n  ours:   " << ours[i];
        break;
      }
  }
}

CommandRun xbcheck(const std::string& table, const std::vector<std::string>& indexes) {
  std::string command = "/usr/bin/python3 " QUILLOR_SHARED_XBASE "/xbcheck.py --no-records --no-keys " + quoted(table);
  for (const std::string& ix : indexes) command += " " + quoted(ix);
  return run_command(command);
}

}  // namespace quillor::test
