// Talk tables: opening a module's table of one language and looking text ids up in it.
#include "lexicon/talk3.h"

#include <cstring>
#include <string>

#include "storage/coding.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

constexpr int16_t kBadItem = 2;  // a Compare answer that ends a binary search without a match

// The id of an index item, or null when its 64 bytes hold no NUL.
const char* item_id(const void* item) {
  return std::memchr(item, 0, kTalkIdSize) != nullptr ? static_cast<const char*>(item) : nullptr;
}

// Builds "folder/module_code.tlk", with the language's short name as the code; a null folder or
// module name counts as empty.
std::string table_file_name(const char* talk_folder, const char* module_name, uint8_t language) {
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  std::string name = talk_folder != nullptr ? talk_folder : "";
  name += '/';
  name += module_name != nullptr ? module_name : "";
  name += '_';
  name += code;
  name += ".tlk";
  return name;
}

// True when a saved block header starts at offset, inside a file of file_size bytes.
bool block_label_at(FileHandle file, int32_t offset, uint32_t file_size) {
  // The sum is done in 64 bits because an offset read from the file may be close to the int32
  // limit.
  if (offset < kTalkHeaderSize ||
      static_cast<int64_t>(offset) + kExDataBlockHeaderSize > static_cast<int64_t>(file_size)) {
    return false;
  }
  char label[kExDataBlockLabelSize];
  if (FileSeek(file, offset) != offset || FileRead(file, label, sizeof label) != sizeof label) return false;
  // Padded with zeros, so the label's unused bytes must be zero too for a match.
  char expected[kExDataBlockLabelSize] = {};
  std::memcpy(expected, kExDataBlockLabel, sizeof kExDataBlockLabel - 1);
  return std::memcmp(label, expected, sizeof label) == 0;
}

}  // namespace

// Orders ids for the search, so a table's index has to be sorted the same way. A prefix comes
// first: "ab" is before "abc". Otherwise bytes compare as signed, which puts 0x80 and above before
// ASCII: 0xE9 is -23 and sorts before "a" (97). The end of a string is tested separately, since as
// a plain 0 it would sort after those bytes.
int16_t TalkIdCompare(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  if (*a == *b) return 0;
  if (*a == '\0') return -1;
  if (*b == '\0') return 1;
  return static_cast<signed char>(*a) < static_cast<signed char>(*b) ? -1 : 1;
}

// Opens the table at once. A file that is missing or fails the checks in join_blocks leaves file
// at kNoFile, which the lookups test before they touch the blocks.
talk3_one_lang::talk3_one_lang(const char* talk_folder, const char* module_name, uint8_t language)
    : language(language), file(kNoFile), scan_pos(0) {
  StrCheckCopy(this->talk_folder, talk_folder, sizeof this->talk_folder);
  StrCheckCopy(this->module_name, module_name, sizeof this->module_name);
  const std::string name = table_file_name(talk_folder, module_name, language);
  file = FileOpenExisting(name.c_str(), 1, 1);
  if (file != kNoFile && !join_blocks()) {
    // join_blocks may have joined one block before failing, so both are released before the handle
    // is closed.
    index_block.FreeAndCloseAll();
    string_block.FreeAndCloseAll();
    FileClose(file);
    file = kNoFile;
  }
  if (file == kNoFile) {
    LogLineGroup lines;
    Brz_WriteToLogFile("can't open");
    Brz_WriteToLogFile(name.c_str());
  }
}

talk3_one_lang::~talk3_one_lang() {
  // The blocks are joined to the file, so they go before it is closed.
  index_block.FreeAndCloseAll();
  string_block.FreeAndCloseAll();
  FileClose(file);
}

bool talk3_one_lang::join_blocks() {
  unsigned char header[kTalkHeaderSize];
  const uint32_t size = FileGetSize(file);
  if (FileSeek(file, 0) != 0 || FileRead(file, header, sizeof header) != kTalkHeaderSize) return false;
  const int32_t index_offset = DecodeInt32(header + kTalkIndexOffsetAt);
  const int32_t string_offset = DecodeInt32(header + kTalkStringOffsetAt);
  // Both offsets come from the file and are checked for a block label before Join is given them.
  if (!block_label_at(file, index_offset, size) || !block_label_at(file, string_offset, size)) return false;
  // The step checks guarantee the layout the lookups rely on: index items of exactly
  // kTalkIndexItemSize bytes, and a string block without a fixed step (0), addressed by position.
  return index_block.Join(nullptr, file, index_offset) == 1 && index_block.GetFixStep() == kTalkIndexItemSize &&
         string_block.Join(nullptr, file, string_offset) == 1 && string_block.GetFixStep() == 0;
}

// LastIndex, GetItem and Compare are what the search behind Find works with; without a file the
// last index is -1, as for an empty table.
int32_t talk3_one_lang::LastIndex() { return file == kNoFile ? -1 : index_block.FixGetMaxUsedNum(); }

void* talk3_one_lang::GetItem(int32_t index) { return file == kNoFile ? nullptr : index_block.FixJumpTo(index); }

// An item that can't be read, or whose id has no NUL, gives kBadItem, so TalkIdCompare never runs
// past the id field.
int16_t talk3_one_lang::Compare(const void* item, const void* key) {
  const char* id = item != nullptr ? item_id(item) : nullptr;
  return id == nullptr ? kBadItem : TalkIdCompare(id, static_cast<const char*>(key));
}

const char* talk3_one_lang::text_at(int32_t position) {
  const uint32_t page_size = string_block.GetPageSize();
  if (position < 0 || page_size == 0) return nullptr;
  const char* text = string_block.JmpTo(position);
  if (text == nullptr) return nullptr;
  // A text must end inside the page it starts in. With pages of 4,096 bytes, position 5,000 lies
  // 904 bytes into its page and leaves 3,192 bytes to look for the NUL.
  const size_t room = page_size - static_cast<uint32_t>(position) % page_size;
  return std::memchr(text, 0, room) != nullptr ? text : nullptr;
}

// True means the id exists; the text may still be null when its position is bad, so callers check
// both.
bool talk3_one_lang::find_entry(const char* id, const char** text) {
  *text = nullptr;
  // An id of 64 or more characters can't match, because a stored id needs its NUL within 64 bytes.
  if (file == kNoFile || id == nullptr || std::strlen(id) >= static_cast<size_t>(kTalkIdSize)) return false;
  const int32_t index = Find(id, 1);
  if (index < 0) return false;
  const char* item = index_block.FixJumpTo(index);
  if (item == nullptr) return false;
  *text = text_at(DecodeInt32(item + kTalkTextAt));
  return true;
}

bool talk3_one_lang::copy_text(const char* id, char* buffer, int16_t capacity) {
  const char* text = nullptr;
  if (!find_entry(id, &text)) return false;
  // With no buffer the call only asks whether the id exists, even if its text is empty.
  if (buffer == nullptr) return true;
  // An empty text counts as missing, which lets get_text go on to language 2.
  if (text == nullptr || text[0] == '\0') return false;
  if (capacity > 0) StrCheckCopy(buffer, text, static_cast<size_t>(capacity));
  return true;
}

const char* talk3_one_lang::text_of(const char* id) {
  const char* text = nullptr;
  if (!find_entry(id, &text) || text == nullptr || text[0] == '\0') return nullptr;
  return text;
}

// The scan position belongs to the table, so two scans of one table can't run side by side.
bool talk3_one_lang::first_item(const char** id, const char** text, uint8_t* flag) {
  scan_pos = 0;
  return next_item(id, text, flag);
}

bool talk3_one_lang::next_item(const char** id, const char** text, uint8_t* flag) {
  *id = nullptr;
  *text = nullptr;
  *flag = 0;
  if (file == kNoFile || scan_pos > index_block.FixGetMaxUsedNum()) return false;
  const char* item = index_block.FixJumpTo(scan_pos);
  // An unreadable item ends the scan. scan_pos is not moved on, so items after it are not reached.
  if (item == nullptr || item_id(item) == nullptr) return false;
  ++scan_pos;
  *id = item;
  *flag = static_cast<uint8_t>(item[kTalkFlagAt]);
  *text = text_at(DecodeInt32(item + kTalkTextAt));
  return true;
}

talk3::talk3(const char* talk_folder, const char* module_name)
    : talk_folder(BigStrDup(talk_folder)), module_name(BigStrDup(module_name)), error_text{} {}

talk3::~talk3() {
  for (auto& table : tables) table.reset();
  delete talk_folder;
  delete module_name;
}

// Creates the table on first use and keeps it even when its file couldn't be opened, so a missing
// file is tried and logged once per language, not at each lookup.
talk3_one_lang* talk3::table(uint8_t language) {
  if (tables[language] == nullptr) {
    tables[language] = std::make_unique<talk3_one_lang>(talk_folder != nullptr ? talk_folder->chars : nullptr,
                                                        module_name != nullptr ? module_name->chars : nullptr,
                                                        language);
  }
  return tables[language].get();
}

uint8_t talk3::get_text_plain(const char* id, uint8_t* language, char* buffer, int32_t capacity) {
  return get_text(id, language, buffer, capacity);
}

const char* talk3::find_text_plain(const char* id, uint8_t* language, uint8_t* missing) {
  return find_text(id, language, missing);
}

// Tries the asked language, then language 2: asking for 5 searches tables 5 and 2, asking for 2
// (or passing null) searches only table 2. On return language holds the one that supplied the
// text, or 2 when none did and the buffer got the error text.
uint8_t talk3::get_text(const char* id, uint8_t* language, char* buffer, int32_t capacity) {
  uint8_t asked = language != nullptr ? *language : 2;
  // copy_text takes an int16_t, so a capacity of 40,000 is held to 32,767 instead of turning
  // negative.
  const int16_t room = static_cast<int16_t>(capacity > INT16_MAX ? INT16_MAX : (capacity < 0 ? 0 : capacity));
  for (;;) {
    if (buffer != nullptr && room > 0 && table(asked)->copy_text(id, buffer, room)) {
      if (language != nullptr) *language = asked;
      return 1;
    }
    if (asked == 2) break;
    asked = 2;
  }
  if (buffer != nullptr && capacity > 0) {
    // Joined by copies, not formatted: pages ask for many ids that no table holds.
    JoinStrings(buffer, static_cast<size_t>(capacity), "Tlk.err. ", id, nullptr);
  }
  if (language != nullptr) *language = 2;
  return 0;
}

// The same fallback as get_text, but without copying. A found text points into its table's string
// block; a miss points into error_text, which the next miss overwrites.
const char* talk3::find_text(const char* id, uint8_t* language, uint8_t* missing) {
  uint8_t asked = language != nullptr ? *language : 2;
  for (;;) {
    if (const char* text = table(asked)->text_of(id); text != nullptr) {
      if (language != nullptr) *language = asked;
      return text;
    }
    if (asked == 2) break;
    asked = 2;
  }
  JoinStrings(error_text, sizeof error_text, "Tlk.err. ", id, nullptr);
  // Set only on a miss and not cleared on success, so the caller sets it to 0 beforehand.
  if (missing != nullptr) *missing = 1;
  if (language != nullptr) *language = 2;
  return error_text;
}
