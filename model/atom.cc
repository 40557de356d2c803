// Atoms: leaf atoms of one text or one text per language, and the ordered atom array.
#include "model/atom.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "storage/coding.h"

namespace {

// Copies at most size-1 bytes and the NUL.
void CopyCut(char* out, const char* text, size_t size) {
  // With size 0 there is no room for the NUL, and size - 1 would wrap to a huge value.
  if (size == 0) return;
  size_t n = text == nullptr ? 0 : std::strlen(text);
  if (n > size - 1) n = size - 1;
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

// Reserves a copy of the text in the store; its position, or -1.
int32_t StoreText(atoms_environment_abs* environment, const char* text, size_t n) {
  // The limit keeps n + 1, the length with its NUL, within a positive int32_t.
  if (environment == nullptr || n >= 0x7FFFFFFF) return -1;
  int32_t position = -1;
  char* bytes = environment->alloc(static_cast<uint32_t>(n + 1), &position);
  if (bytes == nullptr) return -1;
  std::memcpy(bytes, text, n);
  bytes[n] = '\0';
  return position;
}

int32_t StoreText(atoms_environment_abs* environment, const char* text) {
  return StoreText(environment, text, std::strlen(text));
}

// The index of a code here is also its slot in a full table, so language 11 sits at index 7 and 18
// at index 11. The count 29 and the last index 28 are written out in the code below and must
// change with the list.
constexpr uint8_t kLanguages[29] = {0,  1,  2,  3,  4,  5,  6,  11, 12, 15, 17,  18,  19,  22, 23,
                                    25, 26, 28, 29, 31, 34, 37, 40, 43, 55, 127, 253, 254, 255};

// The index of each language byte in kLanguages, -1 for the others.
struct LanguageIndexes {
  // Has a slot for all 256 byte values, so a uint8_t can index it without a range check: of[18] is
  // 11 and of[7] is -1.
  constexpr LanguageIndexes() : of() {
    for (int i = 0; i < 256; ++i) of[i] = -1;
    for (int i = 0; i < 29; ++i) of[kLanguages[i]] = static_cast<int8_t>(i);
  }
  int8_t of[256];
};
constexpr LanguageIndexes kLanguageIndex;

// The table of the 29 languages without texts, as clear makes it.
struct FreshTable {
  FreshTable() {
    for (int32_t i = 0; i < 29; ++i) {
      // An entry is the language byte, the text position at offset 1 and an extra number at offset
      // 5, where -1 as a position means no text. The numbers are unaligned, hence the encoding
      // functions.
      char* entry = bytes + i * kMLangEntrySize;
      EncodeFixed8(entry, kLanguages[i]);
      EncodeInt32(entry + 1, -1);
      EncodeInt32(entry + 5, -1);
    }
  }
  char bytes[kMLangTableSize];
};

constexpr bool Ascending() {
  for (int i = 1; i < 29; ++i) {
    // Equal neighbours fail too, so no code can have two slots.
    if (kLanguages[i - 1] >= kLanguages[i]) return false;
  }
  return true;
}
static_assert(Ascending(), "the language table is kept in ascending order");

}  // namespace

// ---- atoms_environment_abs

const char* atoms_environment_abs::text_at(int32_t position) {
  char* bytes = at(position);
  if (bytes == nullptr) return nullptr;
  int32_t room = bytes_at(position);
  // A text counts only if its NUL lies within the bytes available at that position; otherwise a
  // caller's string functions would run past them.
  if (room <= 0 || std::memchr(bytes, '\0', static_cast<size_t>(room)) == nullptr) return nullptr;
  return bytes;
}

// ---- bbe_atom_abs

bbe_atom_abs::bbe_atom_abs(atoms_environment_abs* environment, const char* name)
    : multilang_atom_abs(environment) {
  CopyCut(name_, name, sizeof name_);
  // Looked up from name_, not name, so a name that was cut is indexed in its cut form.
  tag_index_ = atom_tag_index(name_);
}

// A frame with a tag index is compared by number alone; the names are compared just when the frame
// has none.
bool bbe_atom_abs::is_my_tag(const bbe_frame* frame) const {
  if (frame->tag_index >= 0) return frame->tag_index == tag_index_;
  return std::strcmp(frame->tag, name_) == 0;
}

// ---- SimpleAtom

SimpleAtom::SimpleAtom(atoms_environment_abs* environment, const char* name)
    : bbe_atom_abs(environment, name) {}

SimpleAtom::SimpleAtom(atoms_environment_abs* environment, const char* name, int32_t capacity)
    : bbe_atom_abs(environment, name) {
  // With a capacity the atom keeps its text in a buffer of its own, zeroed and so empty; otherwise
  // each text goes to the environment's store and the atom remembers its position.
  if (capacity > 0) {
    own_ = new char[static_cast<size_t>(capacity)]();
    capacity_ = capacity;
  }
}

SimpleAtom::~SimpleAtom() {
  delete[] own_;
}

// A leaf has no children: an atom given to it is accepted but not kept, and the searches below
// give null.
bool SimpleAtom::add_atom(bbe_atom_abs* /*atom*/) {
  return true;
}
bbe_atom_abs* SimpleAtom::find_atom(const char* /*name*/) {
  return nullptr;
}
bbe_atom_abs* SimpleAtom::first_atom() {
  return nullptr;
}
bbe_atom_abs* SimpleAtom::next_atom() {
  return nullptr;
}

void SimpleAtom::write(bbe_out* node) {
  const char* text = get_value(nullptr);
  // An empty text is not written, so in the output it looks the same as an unset one.
  if (text != nullptr && text[0] != '\0') node->add_value(name_, text);
}

// The two kinds of storage treat an empty text differently: after set_value("") an atom with its
// own buffer counts as unset, while one using the store has a position and counts as set.
bool SimpleAtom::is_set() {
  if (own_ != nullptr) return own_[0] != '\0';
  return position_ != -1;
}

void SimpleAtom::clear() {
  // Just forgets the position; the bytes in the store are not touched.
  position_ = -1;
  if (own_ != nullptr) own_[0] = '\0';
}

bool SimpleAtom::set_value(const char* text, uint8_t /*language*/) {
  if (text == nullptr) text = "";
  return set_text(text, std::strlen(text));
}

// The own buffer cuts a long text and still reports success: capacity 8 keeps 7 bytes and the NUL.
// The store keeps the full length or fails.
bool SimpleAtom::set_text(const char* text, size_t length) {
  clean_ = false;
  if (own_ != nullptr) {
    const size_t n = std::min(length, static_cast<size_t>(capacity_) - 1);
    if (n > 0) std::memcpy(own_, text, n);
    own_[n] = '\0';
    return true;
  }
  // A new text gets a new place in the store even when one was set before. If the reservation
  // fails, the atom becomes unset and the old position is lost.
  position_ = StoreText(environment_, text, length);
  return position_ != -1;
}

const char* SimpleAtom::get_value(uint8_t* language) {
  if (language != nullptr) *language = 0;
  if (own_ != nullptr) return own_;
  if (position_ == -1 || environment_ == nullptr) return nullptr;
  return environment_->text_at(position_);
}

// There is one value, so the iteration gives it here and ends at the next call.
const char* SimpleAtom::first_value(uint8_t* language) {
  return get_value(language);
}
const char* SimpleAtom::next_value(uint8_t* /*language*/) {
  return nullptr;
}

// ---- SimpleValue

void SimpleValue::clear() {
  SimpleAtom::clear();
  // set_text makes this false again, so the flag tells whether the value has been touched since
  // the last clear.
  clean_ = true;
}

void SimpleValue::on_open(bbe_frame* /*frame*/) {}
void SimpleValue::on_close(bbe_frame* /*frame*/) {}

void SimpleValue::on_value(bbe_frame* /*frame*/, const char* language, const char* value) {
  set_value(value, environment_ == nullptr ? 0 : environment_->lang_id(language));
}

// Claims the frame when the tag is its own; null means it belongs to some other atom.
bbe_in_event_abs* SimpleValue::on_child(bbe_frame* frame) {
  return is_my_tag(frame) ? this : nullptr;
}

// ---- LangsDefiner

int32_t LangsDefiner::last_index() const {
  return 28;
}

uint8_t LangsDefiner::code(int32_t index) const {
  // The 0 given outside the range is also the code at index 0, so a caller has to check the index
  // against last_index() to tell them apart.
  return index >= 0 && index <= 28 ? kLanguages[index] : 0;
}

const LangsDefiner& LangsDefiner::get() {
  // Built at the first call and then shared; C++ makes the initialization of a local static happen
  // once even with several threads.
  static const LangsDefiner definer;
  return definer;
}

// ---- MLangAtom

MLangAtom::MLangAtom(atoms_environment_abs* environment, const char* name, bool no_table)
    : bbe_atom_abs(environment, name) {
  // clear reserves nothing; it marks the table as due when there is an environment. With no_table
  // that step is left out.
  if (!no_table) clear();
}

bool MLangAtom::add_atom(bbe_atom_abs* /*atom*/) {
  return true;
}
bbe_atom_abs* MLangAtom::find_atom(const char* /*name*/) {
  return nullptr;
}
bbe_atom_abs* MLangAtom::first_atom() {
  return nullptr;
}
bbe_atom_abs* MLangAtom::next_atom() {
  return nullptr;
}

// Finds the table again from its position. Reserving space or reading a text may load another page
// of the store, after which an older table_ pointer must not be used, so callers repeat this after
// such calls. It fails when there are no entries or the store cannot give all of them in one
// piece.
bool MLangAtom::load_table() {
  table_ = nullptr;
  if (table_position_ == -1 || environment_ == nullptr || last_index_ == 0xFF) return false;
  char* table = environment_->at_least(table_position_, (last_index_ + 1) * kMLangEntrySize);
  if (table == nullptr) return false;
  table_ = table;
  return true;
}

// This reader and the two below need a load_table that succeeded with no store call since, and n
// within 0..LastIndex(); they check neither.
int32_t MLangAtom::entry_position(int32_t n) const {
  return DecodeInt32(table_ + n * kMLangEntrySize + 1);
}

int32_t MLangAtom::entry_extra(int32_t n) const {
  return DecodeInt32(table_ + n * kMLangEntrySize + 5);
}

uint8_t MLangAtom::entry_language(int32_t n) const {
  return DecodeFixed8(table_ + n * kMLangEntrySize);
}

int32_t MLangAtom::LastIndex() {
  // 0xFF marks a table without entries; as -1 it makes the loops up to LastIndex() run zero times.
  return last_index_ == 0xFF ? -1 : last_index_;
}

void* MLangAtom::GetItem(int32_t index) {
  return table_ + index * kMLangEntrySize;
}

// Orders an entry by its first byte, the language, against a key that points at a language byte.
// The bytes are unsigned, so 253 comes after 127.
int16_t MLangAtom::Compare(const void* item, const void* key) {
  uint8_t a = DecodeFixed8(item);
  uint8_t b = *static_cast<const uint8_t*>(key);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// In a full table the slot follows from the code directly: language 18 is entry 11. A smaller
// table holds fewer languages, so it has to be searched.
int32_t MLangAtom::index_of(uint8_t language) {
  if (table_ == nullptr) return -1;
  if (full_table_) return kLanguageIndex.of[language];
  return Find(&language, 1);
}

bool MLangAtom::is_set() {
  return empty_ == 0;
}

// Forgets the table without touching the store. The next set_text makes a new one, so an atom that
// stays empty reserves nothing.
void MLangAtom::clear() {
  table_ = nullptr;
  table_position_ = -1;
  last_index_ = 0xFF;
  iteration_ = -1;
  empty_ = 1;
  full_table_ = false;
  one_entry_ = false;
  table_due_ = environment_ != nullptr;
}

// Makes a table of a single entry, since one language is enough for many texts to begin with. The
// members change after both reservations have succeeded, so on failure the table stays due and a
// later set_text tries again.
bool MLangAtom::first_text(const char* text, size_t length, uint8_t language) {
  int32_t position = -1;
  if (text != nullptr) {
    position = StoreText(environment_, text, length);
    if (position == -1) return false;
  }
  // The entry is reserved after the text, so that its pointer stays good for the writing.
  int32_t at = -1;
  char* entry = environment_->alloc(kMLangEntrySize, &at);
  if (entry == nullptr) return false;
  EncodeFixed8(entry, language);
  EncodeInt32(entry + 1, position);
  EncodeInt32(entry + 5, -1);
  table_due_ = false;
  table_ = entry;
  table_position_ = at;
  last_index_ = 0;
  full_table_ = false;
  one_entry_ = true;
  empty_ = 0;
  return true;
}

// Replaces the one-entry table by one with all 29 languages when a second language arrives. If the
// first text was in language 18, its position and extra number move to slot 11; the text itself
// stays where it is.
bool MLangAtom::grow_table() {
  // The one entry is read before the reservation, which may load another page.
  const uint8_t language = entry_language(0);
  const int32_t text = entry_position(0);
  const int32_t extra = entry_extra(0);
  int32_t position = -1;
  char* table = environment_->alloc(kMLangTableSize, &position);
  // Nothing but table_ may be out of date at this point, and load_table sets that anew, so the
  // one-entry table remains usable.
  if (table == nullptr) return false;
  one_entry_ = false;
  static const FreshTable fresh;
  std::memcpy(table, fresh.bytes, kMLangTableSize);
  // The index cannot be -1, because set_text lets first_text run for listed languages alone.
  char* entry = table + kLanguageIndex.of[language] * kMLangEntrySize;
  EncodeInt32(entry + 1, text);
  EncodeInt32(entry + 5, extra);
  table_ = table;
  table_position_ = position;
  last_index_ = 28;
  full_table_ = true;
  return true;
}

bool MLangAtom::set_value(const char* text, uint8_t language) {
  return set_text(text, text == nullptr ? 0 : std::strlen(text), language);
}

bool MLangAtom::set_text(const char* text, size_t length, uint8_t language) {
  clean_ = false;
  // An unlisted language, such as 7, is refused before anything is reserved.
  if (table_due_) return kLanguageIndex.of[language] >= 0 && first_text(text, length, language);
  if (!load_table()) return false;
  int32_t n = index_of(language);
  // Only a one-entry table made here grows. With 18 stored first, setting 2 finds no entry, grows
  // the table and then gets slot 2. An attached table keeps the languages it came with, and others
  // are refused.
  if (n < 0 && one_entry_ && kLanguageIndex.of[language] >= 0) {
    if (!grow_table()) return false;
    n = index_of(language);
  }
  if (n < 0) return false;
  int32_t position = -1;
  if (text != nullptr) {
    position = StoreText(environment_, text, length);
    if (position == -1) return false;
    if (!load_table()) return false;  // the reservation may have moved the page
  }
  char* entry = table_ + n * kMLangEntrySize;
  // The previous text's bytes stay in the store; the entry just stops pointing to them. A null
  // text leaves -1 here, which readers skip.
  EncodeInt32(entry + 1, position);
  // The extra number belonged to the old text, so it is reset with it.
  EncodeInt32(entry + 5, -1);
  empty_ = 0;
  return true;
}

const char* MLangAtom::find_text(uint8_t language, int32_t* extra) {
  if (!load_table()) return nullptr;
  int32_t n = index_of(language);
  if (n < 0) return nullptr;
  int32_t position = entry_position(n);
  if (position == -1) return nullptr;
  // Read before text_at, which may load another page and leave table_ pointing at other data.
  if (extra != nullptr) *extra = entry_extra(n);
  return environment_->text_at(position);
}

// Tries the wanted language, then the fallback, then language 2, and last the first entry in table
// order that has a text. For wanted 18 and fallback 3 the order is 18, 3, 2, then the rest. The
// language actually used is written back, so a caller can see that it got a substitute.
const char* MLangAtom::lookup(uint8_t* language, uint8_t fallback, int32_t* extra) {
  uint8_t wanted = language != nullptr ? *language : 0;
  uint8_t tries[3] = {wanted, fallback, 2};
  // With 2 as the fallback, the third try would repeat the second.
  int count = fallback == 2 ? 2 : 3;
  for (int i = 0; i < count; ++i) {
    const char* text = find_text(tries[i], extra);
    if (text != nullptr) {
      if (language != nullptr) *language = tries[i];
      return text;
    }
  }
  // The tries above may have read texts from the store, so the table is looked up again.
  if (!load_table()) return nullptr;
  for (int32_t n = 0; n <= LastIndex(); ++n) {
    int32_t position = entry_position(n);
    if (position == -1) continue;
    // Language and extra number are taken while the table pointer is still good, before the text
    // is read.
    uint8_t used = entry_language(n);
    if (extra != nullptr) *extra = entry_extra(n);
    const char* text = environment_->text_at(position);
    if (text == nullptr) return nullptr;
    if (language != nullptr) *language = used;
    return text;
  }
  return nullptr;
}

const char* MLangAtom::get_value(uint8_t* language) {
  return lookup(language, 2, nullptr);
}

// The iteration has one cursor per atom, so two loops over the same atom disturb each other, and
// clear or attach_table resets it.
const char* MLangAtom::first_value(uint8_t* language) {
  iteration_ = -1;
  return next_value(language);
}

const char* MLangAtom::next_value(uint8_t* language) {
  // Repeated at each call, because the caller may use the store between two values.
  if (!load_table()) return nullptr;
  while (iteration_ < LastIndex()) {
    ++iteration_;
    int32_t position = entry_position(iteration_);
    if (position == -1) continue;
    if (language != nullptr) *language = entry_language(iteration_);
    return environment_->text_at(position);
  }
  return nullptr;
}

void MLangAtom::write(bbe_out* node) {
  if (!load_table()) return;
  for (int32_t n = 0; n <= LastIndex(); ++n) {
    // Reading the previous text may have loaded another page, so the table is looked up for each
    // entry.
    if (!load_table()) return;
    int32_t position = entry_position(n);
    if (position == -1) continue;
    uint8_t language = entry_language(n);
    const char* text = environment_->text_at(position);
    if (text == nullptr) continue;
    // Language 0 is written as a plain value with no language name.
    if (language == 0) {
      node->add_value(name_, text);
    } else {
      node->add_lang_value(name_, environment_->lang_name(language), text);
    }
  }
}

// Writes the texts, then a table of just the entries that have one, then a header with the last
// index and the table's position. A full table with two texts becomes a table of two entries,
// still in ascending order. The result is the header's position, the one attach_table takes, or -1
// when a reservation fails.
int32_t MLangAtom::copy_out(atoms_environment_abs* target) {
  if (target == nullptr) return -1;
  // Collect the stored entries first: the target may share this atom's store.
  struct Entry {
    uint8_t language;
    int32_t extra;
    std::string text;
  };
  Entry entries[29];
  int32_t count = 0;
  if (load_table()) {
    for (int32_t n = 0; n <= LastIndex() && count < 29; ++n) {
      // Reading a text may load another page of the store: the entry is read before it, and the
      // table looked up again for the next one.
      if (!load_table()) break;
      const int32_t position = entry_position(n);
      if (position == -1) continue;
      const uint8_t language = entry_language(n);
      const int32_t extra = entry_extra(n);
      const char* text = environment_->text_at(position);
      if (text == nullptr) continue;
      entries[count].language = language;
      entries[count].extra = extra;
      entries[count].text = text;
      ++count;
    }
  }
  int32_t positions[29];
  for (int32_t i = 0; i < count; ++i) {
    positions[i] = StoreText(target, entries[i].text.c_str());
    if (positions[i] == -1) return -1;
  }
  int32_t table_position = -1;
  if (count > 0) {
    // Reserved after the texts, so that all positions are known and no later reservation comes
    // between getting this pointer and filling the table.
    char* table = target->alloc(static_cast<uint32_t>(count * kMLangEntrySize), &table_position);
    if (table == nullptr) return -1;
    for (int32_t i = 0; i < count; ++i) {
      char* entry = table + i * kMLangEntrySize;
      EncodeFixed8(entry, entries[i].language);
      EncodeInt32(entry + 1, positions[i]);
      EncodeInt32(entry + 5, entries[i].extra);
    }
  }
  int32_t header_position = -1;
  char* header = target->alloc(kMLangHeaderSize, &header_position);
  if (header == nullptr) return -1;
  // Three entries give 2; none gives 0xFF, with -1 as the table position.
  EncodeFixed8(header, count > 0 ? static_cast<uint8_t>(count - 1) : 0xFF);
  EncodeInt32(header + 1, table_position);
  return header_position;
}

// Takes over a table that copy_out wrote, without copying it. All state is reset first, so after a
// failure the atom is empty and not still on its old table.
bool MLangAtom::attach_table(int32_t header_position) {
  clean_ = false;
  table_ = nullptr;
  table_position_ = -1;
  last_index_ = 0xFF;
  iteration_ = -1;
  empty_ = 1;
  // No table falls due after attaching: set_text can then change the entries present but not start
  // a new table.
  table_due_ = false;
  full_table_ = false;
  one_entry_ = false;
  if (environment_ == nullptr) return false;
  char* header = environment_->at(header_position);
  // The header may lie at the end of the available bytes, so its whole size is checked before it
  // is decoded.
  if (header == nullptr || environment_->bytes_at(header_position) < kMLangHeaderSize) return false;
  uint8_t last = DecodeFixed8(header);
  int32_t position = DecodeInt32(header + 1);
  if (last == 0xFF) return true;  // a table without entries
  // 29 languages make 28 the highest index, so a larger value cannot be a table of this kind.
  if (last > 28) return false;
  last_index_ = last;
  table_position_ = position;
  // Checks that the store really holds all the entries the header promises.
  if (!load_table()) {
    table_position_ = -1;
    last_index_ = 0xFF;
    return false;
  }
  empty_ = 0;
  return true;
}

// ---- MLangValue

void MLangValue::clear() {
  MLangAtom::clear();
  clean_ = true;
}

void MLangValue::on_open(bbe_frame* /*frame*/) {}
void MLangValue::on_close(bbe_frame* /*frame*/) {}

// Here, unlike in SimpleValue, the language matters: it picks the entry, so repeated values in
// different languages are kept side by side.
void MLangValue::on_value(bbe_frame* /*frame*/, const char* language, const char* value) {
  set_value(value, environment_ == nullptr ? 0 : environment_->lang_id(language));
}

bbe_in_event_abs* MLangValue::on_child(bbe_frame* frame) {
  return is_my_tag(frame) ? this : nullptr;
}

// ---- atoms_array

atoms_array::atoms_array(atoms_environment_abs* environment, const char* name, int32_t capacity)
    : bbe_atom_abs(environment, name),
      // Only the slots up to last_ are ever read, each written first: the others stay untouched
      // (a company's product list holds thousands of them, which a record of a few never uses).
      items_(new bbe_atom_abs*[static_cast<size_t>(capacity > 0 ? capacity : 0)]),
      max_(capacity > 0 ? capacity - 1 : -1) {}

// Frees the slots and not the atoms in them, which the array does not own.
atoms_array::~atoms_array() {
  delete[] items_;
}

void atoms_array::on_open(bbe_frame* /*frame*/) {}
void atoms_array::on_close(bbe_frame* /*frame*/) {}
void atoms_array::on_value(bbe_frame* /*frame*/, const char* /*language*/, const char* /*value*/) {}

bbe_in_event_abs* atoms_array::on_child(bbe_frame* frame) {
  // The array's own tag comes first, so a child of the same name is not reached through this call.
  if (is_my_tag(frame)) return this;
  return find_atom(frame);
}

bool atoms_array::add_atom(bbe_atom_abs* atom) {
  // A capacity of 0 makes max_ -1, so even the first atom is refused.
  if (atom == nullptr || last_ >= max_) return false;
  items_[++last_] = atom;
  // The index by tag no longer covers all atoms; the next search builds it again.
  by_tag_.reset();
  return true;
}

// Frames with a tag index are looked up in a table built at the first search; the others go
// through the comparison of names.
bbe_atom_abs* atoms_array::find_atom(const bbe_frame* frame) {
  if (frame->tag_index < 0 || frame->tag_index >= kAtomTagCount) return find_atom(frame->tag);
  if (!by_tag_) {
    by_tag_ = std::make_unique<int32_t[]>(kAtomTagCount);
    for (int32_t t = 0; t < kAtomTagCount; ++t) by_tag_[t] = -1;
    // Runs backwards so that the lowest index wins, as in the search by name: if items 1 and 4
    // share a tag, 1 overwrites 4.
    for (int32_t i = last_; i >= 0; --i) {
      const int32_t t = items_[i]->tag_index();
      if (t >= 0) by_tag_[t] = i;
    }
  }
  const int32_t i = by_tag_[frame->tag_index];
  return i < 0 ? nullptr : items_[i];
}

bbe_atom_abs* atoms_array::find_atom(const char* name) {
  for (int32_t i = 0; i <= last_; ++i) {
    if (std::strcmp(items_[i]->atom_name(), name) == 0) return items_[i];
  }
  return nullptr;
}

// One cursor serves the whole array, so loops over it cannot be nested.
bbe_atom_abs* atoms_array::first_atom() {
  iteration_ = -1;
  return next_atom();
}

bbe_atom_abs* atoms_array::next_atom() {
  if (iteration_ >= last_) return nullptr;
  return items_[++iteration_];
}

void atoms_array::write(bbe_out* node) {
  // The node is added even when the array has no atoms; write_items alone puts the atoms into a
  // node the caller already has.
  write_items(node->add_node(name_));
}

void atoms_array::write_items(bbe_out* node) {
  for (int32_t i = 0; i <= last_; ++i) items_[i]->write(node);
}

bool atoms_array::is_set() {
  // Tells whether atoms were added, not whether one of them holds a value.
  return last_ >= 0;
}

void atoms_array::release_atom(bbe_atom_abs* /*atom*/) {}

// Empties the atoms but keeps them in the array, so the same structure can take the next record;
// remove_all is what takes them out.
void atoms_array::clear() {
  for (int32_t i = 0; i <= last_; ++i) items_[i]->clear_if_used();
}

// The array has no text of its own; values belong to its atoms, so this and the readers below
// refuse.
bool atoms_array::set_value(const char* /*text*/, uint8_t /*language*/) {
  return false;
}
const char* atoms_array::get_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* atoms_array::first_value(uint8_t* /*language*/) {
  return nullptr;
}
const char* atoms_array::next_value(uint8_t* /*language*/) {
  return nullptr;
}

// Hands each atom to release_atom, which does nothing in this class, after emptying its slot.
void atoms_array::remove_all() {
  for (int32_t i = 0; i <= last_; ++i) {
    bbe_atom_abs* atom = items_[i];
    items_[i] = nullptr;
    release_atom(atom);
  }
  last_ = -1;
  iteration_ = -1;
  // The indexes in it refer to slots that are now empty.
  by_tag_.reset();
}
