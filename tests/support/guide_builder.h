// Writes Norton Guide files from a description, for the tests and the demo
// guides.
//
//   GuideBuilder b;
//   b.title("Mon aide");
//   auto list = b.short_entry();
//   auto text = b.long_entry({"Bonjour", "^bgras^b"});
//   b.item(list, "Premier", text);
//   int m = b.menu("Commandes");
//   b.prompt(m, "Liste", list);
//   b.write(path);                    // or: auto bytes = b.build();
//   auto at = b.position(text);       // after build()
//
// Entries are laid out in the order they were created, after the menus.
// Texts are given unscrambled, text codes included ("^b", "^C41",
// GuideBuilder::run(5)); everything after the 378-byte header is scrambled
// on output. The parent, previous and next fields are filled from the
// structure: a prompt's target hangs under that menu and prompt, an item's
// target under its list and line, and a long entry reached from a list has
// the neighbouring items' targets as previous and next. Every field can be
// overridden, and records can be damaged on purpose.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillor::test {

// An entry of the guide being built.
struct EntryRef {
  int id = -1;
};

// Where a prompt, an item or a link leads: an entry of the builder, or a
// position written as it is (-1 for none, or any value a test wants).
class Target {
 public:
  Target() = default;
  Target(EntryRef entry) : entry_(entry.id) {}  // NOLINT: implicit on purpose
  static Target at(std::int32_t position) {
    Target t;
    t.raw_ = position;
    return t;
  }
  int entry() const { return entry_; }
  std::int32_t raw() const { return raw_; }

 private:
  int entry_ = -1;
  std::int32_t raw_ = -1;
};

// The parent fields of a record, as written (line 0xFFFF = none).
struct ParentFields {
  int line = 0xFFFF;
  std::int32_t position = -1;
  int menu = -1;
  int prompt = -1;
};

class GuideBuilder {
 public:
  static constexpr std::uint8_t kScramble = 0x1A;
  static constexpr std::size_t kHeaderSize = 378;

  // --- header ---
  // The 4 signature bytes; "NG\0\1" unless told.
  GuideBuilder& signature(std::string_view four_bytes);
  // Raw title bytes, up to 40, padded with 0 bytes; 40 bytes leave the
  // field without its terminator.
  GuideBuilder& title(std::string_view bytes);
  // Raw credit bytes, up to 330, padded with 0 bytes.
  GuideBuilder& credits(std::string_view bytes);
  // Credit lines, each ended by one 0 byte.
  GuideBuilder& credit_lines(const std::vector<std::string>& lines);

  // --- menus ---
  // A new menu; gives its 1-based number.
  int menu(std::string title);
  void prompt(int menu, std::string text, Target target);
  // The count word of the menu record as written (prompts + 1 unless told).
  void menu_count(int menu, int count);

  // --- entries ---
  EntryRef short_entry();
  void item(EntryRef list, std::string text, Target target = {});
  EntryRef long_entry(std::vector<std::string> lines = {});
  void line(EntryRef text, std::string line);
  void see_also(EntryRef text, std::string name, Target target);

  // --- overrides and damage ---
  void type(EntryRef entry, int type);    // the record's type word
  void count(EntryRef entry, int count);  // items or lines as written
  void parent(EntryRef entry, ParentFields fields);
  void previous(EntryRef text, Target target);
  void next(EntryRef text, Target target);
  void see_also_flag(EntryRef text, int flag);
  // The see-also count word as written (the number of links unless told).
  void see_also_count(EntryRef text, int count);
  // Moves the see-also count off the place the lines end at: +1 and +2 put
  // filler bytes before it; -2 makes its low byte the last character of the
  // last line and its high byte that line's terminator, so that the count
  // is right only 2 bytes before where the lines end.
  void see_also_shift(EntryRef text, int shift);
  // Bytes written right after the record.
  void trailing(EntryRef entry, std::string bytes);
  // The file ends `offset` bytes into the record of `entry`.
  void cut(EntryRef entry, int offset);

  // --- output ---
  std::vector<std::uint8_t> build();
  void write(const std::string& path);
  // Positions, valid after build().
  std::int32_t position(EntryRef entry) const;
  std::int32_t menu_position(int menu) const;
  std::int32_t first_entry() const;

  // A run of n blanks as the text codes write it.
  static std::string run(int n);

 private:
  struct Menu {
    std::string title;
    std::vector<std::string> prompts;
    std::vector<Target> targets;
    std::optional<int> count;
  };
  struct Entry {
    bool is_long = false;
    std::vector<std::string> texts;  // item texts or lines
    std::vector<Target> targets;     // items
    std::vector<std::string> see_names;
    std::vector<Target> see_targets;
    std::optional<int> type, count, flag, see_count;
    std::optional<ParentFields> parent;
    std::optional<Target> previous, next;
    int see_shift = 0;
    std::string trailing;
  };
  struct Links {
    ParentFields parent;
    std::int32_t previous = -1;
    std::int32_t next = -1;
  };

  std::int32_t resolve(const Target& target) const;
  std::vector<Links> derive_links() const;
  void emit_menu(std::vector<std::uint8_t>& out, const Menu& menu) const;
  void emit_entry(std::vector<std::uint8_t>& out, const Entry& entry, const Links& links) const;
  struct Placement {
    std::vector<std::int32_t> menus;
    std::vector<std::int32_t> entries;
  };
  void emit_records(std::vector<std::uint8_t>& out, const std::vector<Links>& links, Placement& placement) const;
  Entry& entry_of(EntryRef ref);

  std::string signature_ = std::string("NG\0\1", 4);
  std::string title_;
  std::string credits_;
  std::vector<Menu> menus_;
  std::vector<Entry> entries_;
  std::vector<std::int32_t> menu_positions_;
  std::vector<std::int32_t> entry_positions_;
  std::optional<std::pair<int, int>> cut_;
};

}  // namespace quillor::test
