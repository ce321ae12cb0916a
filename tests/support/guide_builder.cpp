/*
 * Builds the bytes of a guide in two stages. The describing calls only collect menus and entries;
 * build() then writes a plain header followed by scrambled records. Records hold the file
 * positions of other records, so build() emits them twice: once to learn where each lands, and
 * again with parents, neighbours and targets filled in. The positions found stay in the builder
 * for position() and its siblings, which therefore need a build() or write() first.
 */
#include "support/guide_builder.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <stdexcept>

namespace quillor::test {

namespace {

constexpr std::size_t kTitleSize = 40;
constexpr std::size_t kCreditsSize = 330;
constexpr std::size_t kRecordHead = 26;  // fixed part of every record
constexpr std::uint8_t kFiller = 0x7F;   // bytes put before a shifted see-also count

// Low byte first, whatever the host's byte order: 378 (0x017A) gives 7A 01. Only the low 16 bits
// are kept, so -1 comes out as FF FF.
void put_word(std::vector<std::uint8_t>& out, int value) {
  auto v = static_cast<std::uint16_t>(value);
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_long(std::vector<std::uint8_t>& out, std::int32_t value) {
  auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_zeros(std::vector<std::uint8_t>& out, std::size_t n) { out.insert(out.end(), n, 0); }

void put_bytes(std::vector<std::uint8_t>& out, std::string_view bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void put_string(std::vector<std::uint8_t>& out, std::string_view bytes) {
  put_bytes(out, bytes);
  out.push_back(0);
}

// Writes the record length at offset 2 of the record started at `start`.
void patch_length(std::vector<std::uint8_t>& out, std::size_t start) {
  // The length leaves out the 26-byte head: a record of 100 bytes in all stores 74. Call this once
  // the record's last counted byte is in `out`.
  auto length = static_cast<std::uint16_t>(out.size() - start - kRecordHead);
  out[start + 2] = static_cast<std::uint8_t>(length & 0xFF);
  out[start + 3] = static_cast<std::uint8_t>(length >> 8);
}

// Writes exactly `size` bytes whatever the input, cutting or zero-padding it, so that the fields
// behind it keep their offsets.
void put_field(std::vector<std::uint8_t>& out, std::string_view bytes, std::size_t size) {
  std::size_t n = std::min(bytes.size(), size);
  put_bytes(out, bytes.substr(0, n));
  put_zeros(out, size - n);
}

}  // namespace

GuideBuilder& GuideBuilder::signature(std::string_view four_bytes) {
  signature_ = std::string(four_bytes.substr(0, 4));
  // A short signature is padded with 0 bytes; the header must stay 4 + 2 + 2 + 40 + 330 = 378
  // bytes, as positions are counted from kHeaderSize.
  signature_.resize(4, '\0');
  return *this;
}

GuideBuilder& GuideBuilder::title(std::string_view bytes) {
  title_ = std::string(bytes);
  return *this;
}

GuideBuilder& GuideBuilder::credits(std::string_view bytes) {
  credits_ = std::string(bytes);
  return *this;
}

GuideBuilder& GuideBuilder::credit_lines(const std::vector<std::string>& lines) {
  // Replaces credits set earlier, by this call or by credits().
  credits_.clear();
  for (const auto& line : lines) {
    credits_ += line;
    credits_.push_back('\0');
  }
  return *this;
}

int GuideBuilder::menu(std::string title) {
  menus_.push_back({std::move(title), {}, {}, {}});
  return static_cast<int>(menus_.size());
}

void GuideBuilder::prompt(int menu, std::string text, Target target) {
  // Menu numbers start at 1. A 0 wraps to a huge index, so at() throws std::out_of_range instead
  // of touching another menu.
  auto& m = menus_.at(static_cast<std::size_t>(menu - 1));
  m.prompts.push_back(std::move(text));
  m.targets.push_back(target);
}

void GuideBuilder::menu_count(int menu, int count) { menus_.at(static_cast<std::size_t>(menu - 1)).count = count; }

EntryRef GuideBuilder::short_entry() {
  entries_.emplace_back();
  // The id is the entry's index. Entries are only ever appended, so a reference handed out earlier
  // stays right.
  return {static_cast<int>(entries_.size() - 1)};
}

void GuideBuilder::item(EntryRef list, std::string text, Target target) {
  Entry& e = entry_of(list);
  // Texts and targets grow together, as item i is described by element i of both.
  e.texts.push_back(std::move(text));
  e.targets.push_back(target);
}

EntryRef GuideBuilder::long_entry(std::vector<std::string> lines) {
  Entry e;
  e.is_long = true;
  e.texts = std::move(lines);
  entries_.push_back(std::move(e));
  return {static_cast<int>(entries_.size() - 1)};
}

void GuideBuilder::line(EntryRef text, std::string line) { entry_of(text).texts.push_back(std::move(line)); }

void GuideBuilder::see_also(EntryRef text, std::string name, Target target) {
  Entry& e = entry_of(text);
  e.see_names.push_back(std::move(name));
  e.see_targets.push_back(target);
}

void GuideBuilder::type(EntryRef entry, int type) { entry_of(entry).type = type; }
void GuideBuilder::count(EntryRef entry, int count) { entry_of(entry).count = count; }
void GuideBuilder::parent(EntryRef entry, ParentFields fields) { entry_of(entry).parent = fields; }
void GuideBuilder::previous(EntryRef text, Target target) { entry_of(text).previous = target; }
void GuideBuilder::next(EntryRef text, Target target) { entry_of(text).next = target; }
void GuideBuilder::see_also_flag(EntryRef text, int flag) { entry_of(text).flag = flag; }
void GuideBuilder::see_also_count(EntryRef text, int count) { entry_of(text).see_count = count; }
void GuideBuilder::trailing(EntryRef entry, std::string bytes) { entry_of(entry).trailing = std::move(bytes); }
// One cut is kept per builder; a later call replaces it. The position is looked up in build(), so
// entries may still be added after this.
void GuideBuilder::cut(EntryRef entry, int offset) { cut_ = {entry.id, offset}; }

void GuideBuilder::see_also_shift(EntryRef text, int shift) {
  if (shift != -2 && (shift < 0 || shift > 8)) throw std::invalid_argument("see-also shift must be -2 or 0 to 8");
  entry_of(text).see_shift = shift;
}

std::string GuideBuilder::run(int n) {
  std::string codes = "\xFF";
  // The count is one byte: run(5) gives FF 05.
  codes.push_back(static_cast<char>(n));
  return codes;
}

// A default EntryRef has id -1, which wraps to a huge index and makes at() throw.
GuideBuilder::Entry& GuideBuilder::entry_of(EntryRef ref) { return entries_.at(static_cast<std::size_t>(ref.id)); }

std::int32_t GuideBuilder::position(EntryRef entry) const {
  return entry_positions_.at(static_cast<std::size_t>(entry.id));
}

std::int32_t GuideBuilder::menu_position(int menu) const {
  return menu_positions_.at(static_cast<std::size_t>(menu - 1));
}

std::int32_t GuideBuilder::first_entry() const { return entry_positions_.empty() ? -1 : entry_positions_.front(); }

// An entry not placed yet resolves to 0, which is what the first pass of a first build() writes.
// The value does not matter there, only that it fills the same four bytes.
std::int32_t GuideBuilder::resolve(const Target& target) const {
  if (target.entry() < 0) return target.raw();
  auto i = static_cast<std::size_t>(target.entry());
  return i < entry_positions_.size() ? entry_positions_[i] : 0;
}

// Parents come from the first way an entry is reached, menus first, then
// the lists breadth first; a long entry reached from a list has its
// neighbouring items' targets as previous and next.
std::vector<GuideBuilder::Links> GuideBuilder::derive_links() const {
  // Needs entry_positions_ from the first pass, because parents and neighbours are stored as file
  // positions. An entry that nothing reaches keeps the defaults of Links: no parent, no previous,
  // no next.
  std::vector<Links> links(entries_.size());
  std::vector<bool> reached(entries_.size(), false);
  std::deque<int> queue;
  for (std::size_t m = 0; m < menus_.size(); ++m) {
    for (std::size_t p = 0; p < menus_[m].targets.size(); ++p) {
      int t = menus_[m].targets[p].entry();
      // Raw positions name no entry and are passed over. Skipping entries already reached keeps
      // the first parent found and also ends the walk when lists point back at each other.
      if (t < 0 || reached[static_cast<std::size_t>(t)]) continue;
      reached[static_cast<std::size_t>(t)] = true;
      links[static_cast<std::size_t>(t)].parent = {0xFFFF, -1, static_cast<int>(m), static_cast<int>(p)};
      queue.push_back(t);
    }
  }
  while (!queue.empty()) {
    auto list = static_cast<std::size_t>(queue.front());
    queue.pop_front();
    const Entry& e = entries_[list];
    // Long entries end the walk: their see-also links give nobody a parent.
    if (e.is_long) continue;
    for (std::size_t i = 0; i < e.targets.size(); ++i) {
      int t = e.targets[i].entry();
      if (t < 0 || reached[static_cast<std::size_t>(t)]) continue;
      auto ti = static_cast<std::size_t>(t);
      reached[ti] = true;
      Links& l = links[ti];
      l.parent = {static_cast<int>(i), entry_positions_[list], links[list].parent.menu, links[list].parent.prompt};
      if (entries_[ti].is_long) {
        // The neighbour's target is taken as it stands, even if it is a short entry or a raw
        // position. With targets A, B, C, a long B gets A as previous and C as next; a long A gets
        // -1 as previous.
        l.previous = i > 0 ? resolve(e.targets[i - 1]) : -1;
        l.next = i + 1 < e.targets.size() ? resolve(e.targets[i + 1]) : -1;
      }
      queue.push_back(t);
    }
  }
  return links;
}

void GuideBuilder::emit_menu(std::vector<std::uint8_t>& out, const Menu& menu) const {
  std::size_t start = out.size();
  // An override changes only the count word; the tables below still follow the real number of
  // prompts.
  int count = menu.count.value_or(static_cast<int>(menu.prompts.size()) + 1);
  put_word(out, 2);
  // Holds the place of the length, which patch_length fills in once the strings are written.
  put_word(out, 0);
  put_word(out, count);
  // Three words and these 20 bytes make up the 26-byte head that patch_length subtracts.
  put_zeros(out, 20);
  for (const auto& target : menu.targets) put_long(out, resolve(target));
  put_zeros(out, 8 * (menu.prompts.size() + 1));
  put_string(out, menu.title);
  for (const auto& prompt : menu.prompts) put_string(out, prompt);
  out.push_back(0);
  patch_length(out, start);
}

void GuideBuilder::emit_entry(std::vector<std::uint8_t>& out, const Entry& e, const Links& links) const {
  std::size_t start = out.size();
  const ParentFields parent = e.parent.value_or(links.parent);
  put_word(out, e.type.value_or(e.is_long ? 1 : 0));
  put_word(out, 0);
  put_word(out, e.count.value_or(static_cast<int>(e.texts.size())));
  // The flag follows the see-also names alone: setting just see_also_count writes a block while
  // the flag stays 0.
  put_word(out, e.is_long ? e.flag.value_or(e.see_names.empty() ? 0 : 1) : 0);
  put_word(out, parent.line);
  put_long(out, parent.position);
  put_word(out, parent.menu);
  put_word(out, parent.prompt);
  if (!e.is_long) {
    // Fills the place where a long entry has its previous and next positions, so that both kinds
    // have a head of 18 + 8 = 26 bytes.
    put_zeros(out, 8);
    // The whole table of targets, six bytes an item, comes before the first text.
    for (const auto& target : e.targets) {
      put_word(out, 0);
      put_long(out, resolve(target));
    }
    for (const auto& text : e.texts) put_string(out, text);
  } else {
    put_long(out, e.previous ? resolve(*e.previous) : links.previous);
    put_long(out, e.next ? resolve(*e.next) : links.next);
    // A count override alone also brings out the block, so a test can write a count with no links
    // behind it.
    bool block = !e.see_names.empty() || e.see_count.has_value();
    for (std::size_t i = 0; i < e.texts.size(); ++i) {
      // Only the last line loses its terminator. With 3 links the count's bytes 03 00 then follow
      // the text directly: 03 reads as one more character and 00 ends the line.
      bool merged = block && e.see_shift == -2 && i + 1 == e.texts.size();
      if (merged) {
        put_bytes(out, e.texts[i]);  // the count's high byte ends this line
      } else {
        put_string(out, e.texts[i]);
      }
    }
    if (block) {
      if (e.see_shift > 0) out.insert(out.end(), static_cast<std::size_t>(e.see_shift), kFiller);
      put_word(out, e.see_count.value_or(static_cast<int>(e.see_names.size())));
      for (const auto& target : e.see_targets) put_long(out, resolve(target));
      for (const auto& name : e.see_names) put_string(out, name);
    }
  }
  patch_length(out, start);
  // Added after the length is patched, so these bytes lie outside the record's stated length, yet
  // they push later records further on.
  put_bytes(out, e.trailing);
}

void GuideBuilder::emit_records(std::vector<std::uint8_t>& out, const std::vector<Links>& links,
                                Placement& placement) const {
  // `out` holds records only, so the header size is added: the first record lies at 378.
  auto here = [&] { return static_cast<std::int32_t>(kHeaderSize + out.size()); };
  placement = {};
  for (const auto& m : menus_) {
    placement.menus.push_back(here());
    emit_menu(out, m);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    placement.entries.push_back(here());
    emit_entry(out, entries_[i], links[i]);
  }
}

std::vector<std::uint8_t> GuideBuilder::build() {
  std::vector<std::uint8_t> out;
  out.reserve(kHeaderSize);
  put_bytes(out, signature_);
  put_word(out, 0);
  put_word(out, static_cast<int>(menus_.size()));
  put_field(out, title_, kTitleSize);
  put_field(out, credits_, kCreditsSize);

  // Record sizes do not depend on the positions written in them: a first
  // pass places every record, the second writes the resolved positions.
  std::vector<std::uint8_t> records;
  Placement placement;
  // Default links do for this pass, as they take as many bytes as the real ones.
  emit_records(records, std::vector<Links>(entries_.size()), placement);
  menu_positions_ = placement.menus;
  entry_positions_ = placement.entries;
  // Must come after both position lists are stored and before the second pass, which writes these
  // links.
  auto links = derive_links();
  records.clear();
  emit_records(records, links, placement);

  // Scrambles last, when no position or length remains to be patched. The header is already in
  // `out` and stays plain; trailing bytes are scrambled with their records.
  for (auto& b : records) b ^= kScramble;
  out.insert(out.end(), records.begin(), records.end());
  // Counts from the start of the file: an entry at 500 cut at 10 leaves 510 bytes. Later records
  // go too, though positions still point at them.
  if (cut_) out.resize(static_cast<std::size_t>(position({cut_->first}) + cut_->second));
  return out;
}

void GuideBuilder::write(const std::string& path) {
  // Building first means position() works after write() as well, and a throw from build() leaves
  // an existing file untouched.
  auto bytes = build();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) throw std::runtime_error("cannot write " + path);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace quillor::test
