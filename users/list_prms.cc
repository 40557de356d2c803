// The list-file header: its bytes, its texts and the title and note lookups.
#include "users/list_prms.h"

#include <cstring>
#include <utility>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Converts the header of a stored list file between its fields and a block of fixed size, and
// moves the title and note texts that the header points to. Writing takes two passes: write_header
// appends the header and then the texts, whose offsets are known only afterwards, so
// rewrite_header must follow to put them into the file. Reading checks sizes, offsets and kind
// before the object takes anything over. The title and note lookups then work on the texts in
// memory, without the file. The constants below are byte positions that encode and decode share.
constexpr int kAtKind = 32;
constexpr int kAtNumber = 64;
constexpr int kAtName = 68;
constexpr int kAtItemSize = 78;
constexpr int kAtReserved = 82;
// From here to kAtLastTitle there are 466 - 114 = 352 bytes, room for 32 entries of 11 bytes, and
// the notes have as much. With kListMaxTexts above 32 the entries would run into the index behind
// them.
constexpr int kAtTitles = 114;
constexpr int kAtLastTitle = 466;
constexpr int kAtNotes = 470;
constexpr int kAtLastNote = 822;
constexpr int kAtOwner = 826;
constexpr int kAtTime = 858;
constexpr int kAtReserved2 = 870;
constexpr int kAtOrderOffset = 914;
constexpr int kAtItemsOffset = 918;
constexpr int kAtKindData = 922;
// Length in 2 bytes, offset in 4 and language in 1; the last 4 bytes stay zero from the memset in
// encode.
constexpr int kEntrySize = 11;

// Copies a stored text field, cut before its last byte so that it is always terminated.
void take_field(char* out, const uint8_t* bytes, size_t size) {
  std::memcpy(out, bytes, size);
  out[size - 1] = '\0';
}

void encode_entries(uint8_t* bytes, const list_text* entries, int32_t last) {
  for (int32_t i = 0; i <= last; ++i) {
    uint8_t* entry = bytes + i * kEntrySize;
    // The stored length leaves out the terminating zero that write_texts puts into the file.
    EncodeInt16(entry, static_cast<int16_t>(entries[i].text.size()));
    EncodeInt32(entry + 2, entries[i].offset);
    EncodeFixed8(entry + 6, entries[i].language);
  }
}

// Reads the entries 0..last; false when a text does not lie inside the file with its terminator.
bool decode_entries(const uint8_t* bytes, list_text* entries, int32_t last, int64_t file_size) {
  for (int32_t i = 0; i <= last; ++i) {
    const uint8_t* entry = bytes + i * kEntrySize;
    const int16_t length = DecodeInt16(entry);
    const int32_t offset = DecodeInt32(entry + 2);
    // The sum is taken in 64 bits so that a large offset cannot overflow. In a file of 1000 bytes
    // a text of length 9 may start at 990 but not at 991. An offset of -1 fails too, so a header
    // with texts is refused until rewrite_header has run.
    if (length < 0 || offset < 0 || offset + static_cast<int64_t>(length) + 1 > file_size) return false;
    // The string gets its full length here, filled with zeros; load_texts takes the number of
    // bytes to read from it.
    entries[i].text.assign(static_cast<size_t>(length), '\0');
    entries[i].offset = offset;
    entries[i].language = DecodeFixed8(entry + 6);
  }
  return true;
}

bool add_text(list_text* entries, int32_t* last, uint8_t language, const char* text) {
  // *last is an index, not a count: -1 means empty, kListMaxTexts - 1 means full.
  if (*last >= kListMaxTexts - 1) return false;
  list_text& entry = entries[++*last];
  entry.language = language;
  entry.offset = -1;
  // A null text is stored as an empty one, and a longer text is cut to kListTextMax bytes.
  entry.text = text != nullptr ? std::string(text, strnlen(text, kListTextMax)) : std::string();
  return true;
}

// The text of the language, else of language 2, else the first; null when there is none.
const char* text_for_language(const list_text* entries, int32_t last, uint8_t* language) {
  // With entries in languages 18 and 5 and 7 wanted, neither pass finds a match, so the first
  // entry is given and *language becomes 18. Of two entries in one language the earlier is found.
  // The pointer given belongs to the entry and holds only while its text is unchanged.
  for (uint8_t wanted : {*language, kLangEnglish}) {
    for (int32_t i = 0; i <= last; ++i) {
      if (entries[i].language == wanted) {
        *language = wanted;
        return entries[i].text.c_str();
      }
    }
  }
  // *language is left as it came in.
  if (last < 0) return nullptr;
  *language = entries[0].language;
  return entries[0].text.c_str();
}

bool write_texts(FileHandle file, list_text* entries, int32_t last) {
  for (int32_t i = 0; i <= last; ++i) {
    const int32_t at = FileAppend(file, entries[i].text.c_str(), static_cast<uint32_t>(entries[i].text.size()) + 1);
    if (at < 0) return false;
    entries[i].offset = at;
  }
  return true;
}

}  // namespace

list_prms::list_prms() { clear(); }

// Drops the texts, names and offsets but leaves item_size_, owner_, time_, the reserved bytes and
// kind_data_ as they are.
void list_prms::clear() {
  signature_[0] = '\0';
  kind_[0] = '\0';
  name_[0] = '\0';
  number_ = -1;
  order_offset_ = -1;
  items_offset_ = -1;
  for (list_text& entry : titles_) entry = list_text();
  for (list_text& entry : notes_) entry = list_text();
  last_title_ = -1;
  last_note_ = -1;
}

void list_prms::set_kind(const char* kind) { StrCheckCopy(kind_, kind, sizeof kind_); }

bool list_prms::set_name(const char* name) {
  // A name that does not fit with its terminator is refused, not cut, and the old name stays.
  if (name == nullptr || std::strlen(name) >= sizeof name_) return false;
  StrCheckCopy(name_, name, sizeof name_);
  return true;
}

void list_prms::encode(uint8_t* bytes) const {
  // The strings below are copied without their terminators and unused entries are not written, so
  // both rely on these zeros.
  std::memset(bytes, 0, kListHeaderSize);
  std::memcpy(bytes, signature_, std::strlen(signature_));
  std::memcpy(bytes + kAtKind, kind_, std::strlen(kind_));
  EncodeInt32(bytes + kAtNumber, number_);
  std::memcpy(bytes + kAtName, name_, std::strlen(name_));
  EncodeInt32(bytes + kAtItemSize, item_size_);
  std::memcpy(bytes + kAtReserved, reserved_, sizeof reserved_);
  encode_entries(bytes + kAtTitles, titles_, last_title_);
  EncodeInt32(bytes + kAtLastTitle, last_title_);
  encode_entries(bytes + kAtNotes, notes_, last_note_);
  EncodeInt32(bytes + kAtLastNote, last_note_);
  std::memcpy(bytes + kAtOwner, owner_, std::strlen(owner_));
  for (int i = 0; i < 6; ++i) EncodeFixed16(bytes + kAtTime + 2 * i, time_[i]);
  std::memcpy(bytes + kAtReserved2, reserved2_, sizeof reserved2_);
  EncodeInt32(bytes + kAtOrderOffset, order_offset_);
  EncodeInt32(bytes + kAtItemsOffset, items_offset_);
  std::memcpy(bytes + kAtKindData, kind_data_, sizeof kind_data_);
}

bool list_prms::decode(const uint8_t* bytes, int64_t file_size) {
  take_field(signature_, bytes, sizeof signature_);
  take_field(kind_, bytes + kAtKind, sizeof kind_);
  number_ = DecodeInt32(bytes + kAtNumber);
  // A name that fills its field without a zero is refused, while the other text fields are cut.
  // Fields set before a false return stay set, which is why read_header decodes into a separate
  // object.
  if (memchr(bytes + kAtName, '\0', sizeof name_) == nullptr) return false;
  take_field(name_, bytes + kAtName, sizeof name_);
  item_size_ = DecodeInt32(bytes + kAtItemSize);
  std::memcpy(reserved_, bytes + kAtReserved, sizeof reserved_);
  last_title_ = DecodeInt32(bytes + kAtLastTitle);
  last_note_ = DecodeInt32(bytes + kAtLastNote);
  take_field(owner_, bytes + kAtOwner, sizeof owner_);
  for (int i = 0; i < 6; ++i) time_[i] = DecodeFixed16(bytes + kAtTime + 2 * i);
  std::memcpy(reserved2_, bytes + kAtReserved2, sizeof reserved2_);
  order_offset_ = DecodeInt32(bytes + kAtOrderOffset);
  items_offset_ = DecodeInt32(bytes + kAtItemsOffset);
  std::memcpy(kind_data_, bytes + kAtKindData, sizeof kind_data_);
  // -1 means that the block is absent; other offsets must lie inside the file.
  auto inside = [file_size](int32_t offset) { return offset == -1 || (offset >= 0 && offset < file_size); };
  auto index_ok = [](int32_t last) { return last >= -1 && last < kListMaxTexts; };
  // The indexes must be checked before decode_entries runs, as they bound its loops over the entry
  // arrays.
  return item_size_ > 0 && item_size_ <= kListMaxItemSize && index_ok(last_title_) && index_ok(last_note_) &&
         inside(order_offset_) && inside(items_offset_) &&
         decode_entries(bytes + kAtTitles, titles_, last_title_, file_size) &&
         decode_entries(bytes + kAtNotes, notes_, last_note_, file_size);
}

bool list_prms::load_texts(FileHandle file, list_text* entries, int32_t last) {
  for (int32_t i = 0; i <= last; ++i) {
    std::string& text = entries[i].text;
    const uint32_t length = static_cast<uint32_t>(text.size());
    if (entries[i].offset < 0 ||
        (length > 0 && brz::fs::ReadAt(file, text.data(), length, entries[i].offset) != static_cast<int64_t>(length))) {
      return false;
    }
    // Cuts the text at its first zero byte, so that size and C string agree.
    text.resize(strnlen(text.c_str(), length));
  }
  return true;
}

int32_t list_prms::write_header(FileHandle file, const char* owner) {
  StrCheckCopy(signature_, kListSignature, sizeof signature_);
  StrCheckCopy(owner_, owner, sizeof owner_);
  Brz_GetCurDateAndTime(&time_[0], &time_[1], &time_[2], &time_[3], &time_[4], &time_[5]);
  // Offsets from an earlier file would be wrong in this one; write_texts sets the new ones.
  for (list_text& entry : titles_) entry.offset = -1;
  for (list_text& entry : notes_) entry.offset = -1;
  uint8_t bytes[kListHeaderSize];
  encode(bytes);
  const int32_t at = FileAppend(file, bytes, kListHeaderSize);
  // For a header appended at 0, a title "abc" lands at kListHeaderSize and takes 4 bytes, and the
  // next text follows right behind it. On failure the bytes already appended stay in the file.
  if (at < 0 || !write_texts(file, titles_, last_title_) || !write_texts(file, notes_, last_note_)) {
    return -1;
  }
  return at;
}

bool list_prms::rewrite_header(FileHandle file, int32_t offset) {
  uint8_t bytes[kListHeaderSize];
  // Encodes the fields as they are now, with the offsets set since write_header. The size is
  // fixed, so the texts behind the header are not touched.
  encode(bytes);
  return FileSeek(file, offset) == offset && FileWrite(file, bytes, kListHeaderSize) == kListHeaderSize;
}

bool list_prms::read_header(FileHandle file, int32_t offset, const char* kind) {
  const int64_t file_size = FileGetSize(file);
  uint8_t bytes[kListHeaderSize];
  list_prms read;
  // Each step relies on the one before: the range before the read, the decoded lengths before the
  // texts. A null kind matches only an empty one.
  const bool ok = offset >= 0 && offset + static_cast<int64_t>(kListHeaderSize) <= file_size &&
                  brz::fs::ReadAt(file, bytes, kListHeaderSize, offset) == kListHeaderSize &&
                  read.decode(bytes, file_size) && std::strcmp(read.kind_, kind != nullptr ? kind : "") == 0 &&
                  read.load_texts(file, read.titles_, read.last_title_) &&
                  read.load_texts(file, read.notes_, read.last_note_);
  if (!ok) {
    clear();
    return false;
  }
  *this = std::move(read);
  return true;
}

bool list_prms::add_title(uint8_t language, const char* text) {
  return add_text(titles_, &last_title_, language, text);
}

bool list_prms::add_note(uint8_t language, const char* text) {
  return add_text(notes_, &last_note_, language, text);
}

const char* list_prms::title_for_language(uint8_t* language) const {
  const char* title = text_for_language(titles_, last_title_, language);
  if (title != nullptr) return title;
  *language = kLangEnglish;
  // Unlike the note lookup, this one does not give null; the placeholder counts as English.
  return kListUnnamed;
}

const char* list_prms::note_for_language(uint8_t* language) const {
  return text_for_language(notes_, last_note_, language);
}

int list_prms::read_title(const char* path, uint8_t* language, char* title, size_t size, bool* has_order,
                          const char* kind) {
  const FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) return 0;
  // Replaces what this object held with the file's header, or clears it when the header is
  // refused; a file that does not open leaves the object alone. The texts are in memory
  // afterwards, so the file can be closed before the lookup.
  const bool read = read_header(file, 0, kind);
  FileClose(file);
  if (!read) return 0;
  StrCheckCopy(title, title_for_language(language), size);
  if (has_order != nullptr) *has_order = order_offset_ != -1;
  return 1;
}

const list_text* list_prms::title(int32_t i) const {
  return i >= 0 && i <= last_title_ ? &titles_[i] : nullptr;
}

const list_text* list_prms::note(int32_t i) const { return i >= 0 && i <= last_note_ ? &notes_[i] : nullptr; }
