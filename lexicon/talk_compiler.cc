// The talk table compiler: collecting a source's entries, merging them with a table and writing
// the new table beside the old one.
#include "lexicon/talk_compiler.h"

#include <cstring>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"
#include "text/str_copy.h"
#include "text/temp_files.h"

namespace {

// Builds a module's talk tables from a source: for each listed language, compile() has
// compile_language reread the whole source, gather that language's entries in a collector and
// merge them with the table on disk. The result goes to a work file, and put_in_place renames it
// over the table only after both the old table and the collector are gone. The collector and the
// opened table meet in merge through the same walk interface, and both must give ids in
// TalkIdCompare order, since merge compares just the two front entries.
const char* chars_of(const BigStr* text) { return text != nullptr ? text->chars : ""; }

// Sort order of collected items: 1 takes the right item first.
int16_t collector_order(const void* left, const void* right, void*) {
  // An item starts with its NUL-terminated id, so the item pointers serve directly as ids. Equal
  // ids give 0, so the sort is never told to put a later duplicate before an earlier one.
  return TalkIdCompare(static_cast<const char*>(left), static_cast<const char*>(right)) == 1 ? 1 : 0;
}

void no_progress(const char*, void*) {}

// Appends an entry to the new table's blocks: its text to the strings, then its index item.
bool copy_entry(ExDataBlock* index, ExDataBlock* strings, const char* id, const char* text) {
  if (text == nullptr) text = "";
  const size_t length = std::strlen(text);
  // The terminating NUL is stored too, so the longest text that fits one page is 8,191 characters;
  // a longer one fails the whole merge.
  if (length + 1 > kTalkStringPageSize) return false;
  const int32_t position = strings->GetMem(static_cast<uint32_t>(length + 1));
  if (position < 0) return false;
  std::memcpy(strings->CurItemPtr(), text, length + 1);
  char* item = index->FixGetMem();
  if (item == nullptr) return false;
  std::memset(item, 0, kTalkIndexItemSize);
  StrCheckCopy(item, id, kTalkIdSize);
  EncodeInt32(item + kTalkTextAt, position);
  item[kTalkFlagAt] = 0;
  return true;
}

void encode_header(unsigned char* header, uint8_t language, int32_t index_offset, int32_t string_offset) {
  std::memset(header, 0, kTalkHeaderSize);
  std::memcpy(header, kTalkTableLabel, sizeof kTalkTableLabel - 1);
  header[kTalkLanguageAt] = language;
  EncodeInt32(header + kTalkIndexOffsetAt, index_offset);
  EncodeInt32(header + kTalkStringOffsetAt, string_offset);
}

// Merges both walks (each in id order) into the new table's blocks; equal ids keep the old entry.
bool merge(ExDataBlock* index, ExDataBlock* strings, talk3_scan_abs* old_table, talk3_scan_abs* collector) {
  const char* old_id = nullptr;
  const char* old_text = nullptr;
  const char* new_id = nullptr;
  const char* new_text = nullptr;
  uint8_t flag = 0;
  bool old_left = old_table != nullptr && old_table->first_item(&old_id, &old_text, &flag);
  bool new_left = collector != nullptr && collector->first_item(&new_id, &new_text, &flag);
  while (old_left || new_left) {
    // An exhausted side counts as the larger, so TalkIdCompare sees two live ids or is not called.
    // With old ids a, c and new ids b, c the orders are -1, 1 and 0: a, b and the old c are
    // written.
    const int16_t order = !new_left ? -1 : (!old_left ? 1 : TalkIdCompare(old_id, new_id));
    if (order <= 0) {
      if (!copy_entry(index, strings, old_id, old_text)) return false;
      old_left = old_table->next_item(&old_id, &old_text, &flag);
      // Both walks step past an equal id; were the new one left standing, it would be written next
      // and the index would hold the id twice.
      if (order == 0) new_left = collector->next_item(&new_id, &new_text, &flag);
    } else {
      if (!copy_entry(index, strings, new_id, new_text)) return false;
      new_left = collector->next_item(&new_id, &new_text, &flag);
    }
  }
  return true;
}

}  // namespace

talk3_TextIDs_Collector::talk3_TextIDs_Collector(ExDBSet* pool)
    : pool(pool), ids_index(-1), texts_index(-1), ids(nullptr), texts(nullptr), ok(false), scan_pos(0),
      last_id{} {
  if (pool == nullptr) return;
  ids_index = pool->OcupateBlock();
  texts_index = pool->OcupateBlock();
  ids = pool->Block(ids_index);
  texts = pool->Block(texts_index);
  ok = ids != nullptr && texts != nullptr && ids->Reset(kItemSize) == 0 && texts->Reset(0) == 0;
}

talk3_TextIDs_Collector::~talk3_TextIDs_Collector() {
  if (pool == nullptr) return;
  if (ids_index >= 0) pool->FreeBlock(ids_index);
  if (texts_index >= 0) pool->FreeBlock(texts_index);
}

bool talk3_TextIDs_Collector::add(const char* id, const char* text, uint8_t delete_flag) {
  if (!ok || id == nullptr) return false;
  int32_t position = -1;
  if (text != nullptr) {
    const size_t size = std::strlen(text) + 1;
    if (size > texts->GetPageSize()) return false;
    position = texts->GetMem(static_cast<uint32_t>(size));
    if (position < 0) return false;
    std::memcpy(texts->CurItemPtr(), text, size);
  }
  char* item = ids->FixGetMem();
  if (item == nullptr) return false;
  std::memset(item, 0, kItemSize);
  StrCheckCopy(item, id, kTalkIdSize);
  // The position stays -1 for a null text, while an empty text gets a stored NUL and a position of
  // its own; next_item uses the sign to tell them apart.
  EncodeInt32(item + kTalkTextAt, position);
  item[kTalkFlagAt] = static_cast<char>(delete_flag);
  return true;
}

int32_t talk3_TextIDs_Collector::last_index() const { return ok ? ids->FixGetMaxUsedNum() : -1; }

bool talk3_TextIDs_Collector::first_item(const char** id, const char** text, uint8_t* flag) {
  scan_pos = 0;
  last_id[0] = '\0';
  // A single entry is already in order, so sorting starts at two. On failure ok stays false for
  // the rest of the object's life, which lets compile_language tell a failed sort from an empty
  // walk.
  if (ok && last_index() > 0 && sort_block_in_set(ids, pool, nullptr, collector_order, no_progress, 0) < 0) {
    ok = false;
    *id = nullptr;
    *text = nullptr;
    *flag = 0;
    return false;
  }
  return next_item(id, text, flag);
}

bool talk3_TextIDs_Collector::next_item(const char** id, const char** text, uint8_t* flag) {
  *id = nullptr;
  *text = nullptr;
  *flag = 0;
  while (ok && scan_pos <= last_index()) {
    const char* item = ids->FixJumpTo(scan_pos++);
    if (item == nullptr) return false;
    // Sorting has put equal ids side by side, so comparing with the last id given is enough: a, a,
    // b gives a, b. The first entry is let through unchecked, because last_id is then empty and an
    // empty id would match it.
    if (scan_pos > 1 && std::strcmp(item, last_id) == 0) continue;
    StrCheckCopy(last_id, item, sizeof last_id);
    const int32_t position = DecodeInt32(item + kTalkTextAt);
    *flag = static_cast<uint8_t>(item[kTalkFlagAt]);
    *id = item;
    *text = position >= 0 ? texts->JmpTo(position) : nullptr;
    return true;
  }
  return false;
}

talk3_edit::talk3_edit(ExDBSet* pool, const char* talk_folder, const char* module_name, const char* temp_folder)
    : pool(pool),
      languages{},
      last_language(-1),
      talk_folder(BigStrDup(talk_folder)),
      module_name(BigStrDup(module_name)),
      temp_folder(BigStrDup(temp_folder)),
      import_mode(1),
      source(kNoFile) {}

talk3_edit::~talk3_edit() {
  FileClose(source);
  delete talk_folder;
  delete module_name;
  delete temp_folder;
}

std::string talk3_edit::table_name(uint8_t language, const char* extension) const {
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  std::string name = chars_of(talk_folder);
  name += '/';
  name += chars_of(module_name);
  name += '_';
  name += code;
  name += extension;
  return name;
}

int32_t talk3_edit::add_language(uint8_t language) {
  // The list may hold a language twice; the second pass of compile() then finds the ids already in
  // the table and changes no text.
  if (last_language < 255) languages[++last_language] = language;
  if (FileExists(table_name(language, ".tlk").c_str()) == 1) return 1;
  return replace_table(language, nullptr, nullptr) ? 1 : 0;
}

bool talk3_edit::replace_table(uint8_t language, talk3_scan_abs* old_table, talk3_scan_abs* collector) {
  return write_table(language, table_name(language, ".$$$").c_str(), old_table, collector) == 1 &&
         put_in_place(language);
}

bool talk3_edit::put_in_place(uint8_t language) {
  const std::string work = table_name(language, ".$$$");
  const std::string table = table_name(language, ".tlk");
  std::string target = brz::fs::ResolveExisting(table.c_str());
  if (target.empty()) target = brz::fs::NormalizePath(table.c_str());
  if (brz::fs::Calls().rename(brz::fs::NormalizePath(work.c_str()).c_str(), target.c_str()) == 0) return true;
  FileDelete(work.c_str());
  return false;
}

bool talk3_edit::load_file(const char* source_name) {
  source = FileOpenExisting(source_name, 1, 0);
  if (source == kNoFile) return false;
  const bool done = compile();
  FileClose(source);
  // Resetting the handle keeps the destructor, which also closes source, from closing it a second
  // time.
  source = kNoFile;
  return done;
}

bool talk3_edit::compile() {
  bool done = true;
  for (int32_t n = 0; n <= last_language; ++n) {
    if (!compile_language(languages[n])) done = false;
  }
  return done;
}

bool talk3_edit::compile_language(uint8_t language) {
  {  // the old table is closed and the collector's blocks given back before the new table takes its place
    talk3_one_lang old_table(chars_of(talk_folder), chars_of(module_name), language);
    talk3_TextIDs_Collector collector(pool);
    if (!collector.is_ok()) return false;
    // Each language needs its own pass over the source, as the collector holds one language at a
    // time.
    rewind();
    char id[kTalkEntryIdSize];
    char text[kTalkEntryTextSize];
    uint8_t entry_language = 0;
    uint8_t delete_flag = 0;
    bool stored = true;
    while (next_entry(id, text, &entry_language, &delete_flag)) {
      if (entry_language == language && !collector.add(id, text, 0)) stored = false;
    }
    if (!stored) return false;
    // Without entries there is nothing to merge, so the table is left untouched and no work file
    // is written.
    if (collector.last_index() < 0) return true;
    const std::string work = table_name(language, ".$$$");
    // write_table sorts the collector through merge's first_item call. A failed sort looks like an
    // empty collector there, so a result of 1 can still mean that just the old entries were
    // written.
    if (write_table(language, work.c_str(), &old_table, &collector) != 1) return false;
    if (!collector.is_ok()) {  // the entries could not be sorted: the table would lack them
      FileDelete(work.c_str());
      return false;
    }
  }
  return put_in_place(language);
}

int32_t talk3_edit::write_table(uint8_t language, const char* name, talk3_scan_abs* old_table,
                                talk3_scan_abs* collector) {
  FileHandle file = FileCreate(name);
  if (file == kNoFile) return 0;
  unsigned char header[kTalkHeaderSize];
  // This first header is a placeholder with zero offsets: it takes up the 105 bytes ahead of the
  // blocks, and is overwritten once Save has given their real offsets.
  encode_header(header, language, 0, 0);
  const char* work_folder = temp_folder != nullptr && temp_folder->chars[0] != '\0' ? temp_folder->chars
                                                                                    : chars_of(talk_folder);
  bool done = FileWrite(file, header, kTalkHeaderSize) == kTalkHeaderSize;
  {
    ExDataBlock index;
    ExDataBlock strings;
    char work_name[kTmpNameSize];
    done = done && Brz_GetTmpFileName(work_name, work_folder)[0] != '\0' &&
           index.Create(nullptr, kTalkIndexPageSize, kTalkIndexItemSize, work_name) == 1;
    done = done && Brz_GetTmpFileName(work_name, work_folder)[0] != '\0' &&
           strings.Create(nullptr, kTalkStringPageSize, work_name) == 1;
    done = done && merge(&index, &strings, old_table, collector);
    // An offset of -1 carries any earlier failure down the chain, so no later Save and no final
    // header follows it.
    const int32_t index_offset = done ? index.Save(file) : -1;
    const int32_t string_offset = index_offset >= 0 ? strings.Save(file) : -1;
    done = string_offset >= 0;
    if (done) {
      encode_header(header, language, index_offset, string_offset);
      done = FileSeek(file, 0) == 0 && FileWrite(file, header, kTalkHeaderSize) == kTalkHeaderSize;
    }
  }
  FileClose(file);
  if (!done) FileDelete(name);
  return done ? 1 : 0;
}
