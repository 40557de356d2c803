// Building, writing and opening the word indexes of a database file.
#include "storage/easy_index_file.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/easy_index.h"
#include "storage/ex_data_block.h"
#include "storage/ex_dir_manager.h"
#include "text/temp_files.h"
#include "text/text_divider.h"

namespace {

// Turns record values into fixed-size build records, sorts them, and cuts the sorted run into one
// index section per (index number, language) pair, each recorded in a directory that is later
// searched by halving. A build runs CreateNew, then for each pass Start, the AddRecord calls and
// Stop, and ends with SaveAndFree; reading runs Connect, then RestoreIndex. Both uses share the
// directory block and the manager, so building_ keeps Connect and UnConnect out while a build is
// under way. failed_ carries a refused record or a failed Stop forward to SaveAndFree, which then
// cuts the file back to the header offset.
constexpr size_t kMaxFolder = 259;

// A build record as read back.
struct BuildRecord {
  uint32_t record_id;
  uint16_t index_number;
  uint8_t language;
  char word[kIndexMaxWord + 1];
};

void DecodeBuildRecord(const char* p, BuildRecord* r) {
  r->record_id = DecodeFixed32(p);
  r->index_number = DecodeFixed16(p + 4);
  r->language = DecodeFixed8(p + 6);
  // Copies 32 bytes of the 33-byte field and sets the NUL itself, so the word ends whatever the
  // last stored byte holds.
  std::memcpy(r->word, p + 7, kIndexMaxWord);
  r->word[kIndexMaxWord] = 0;
}

// Build-record order: index number, language, word (exact order), record id. Non-zero: left first.
int16_t BuildRecordsInOrder(const void* left, const void* right) {
  const char* a = static_cast<const char*>(left);
  const char* b = static_cast<const char*>(right);
  const uint16_t ia = DecodeFixed16(a + 4);
  const uint16_t ib = DecodeFixed16(b + 4);
  // Index number and language must lead the order: Stop starts a new section whenever either
  // changes, so a pair scattered over the run would get several sections.
  if (ia != ib) return ia < ib ? 1 : 0;
  const uint8_t la = DecodeFixed8(a + 6);
  const uint8_t lb = DecodeFixed8(b + 6);
  if (la != lb) return la < lb ? 1 : 0;
  const int words = EIndCompareStrings(a + 7, b + 7, kEIndExact);
  if (words != 0) return words < 0 ? 1 : 0;
  return DecodeFixed32(a) <= DecodeFixed32(b) ? 1 : 0;
}

// Directory order: index number, then language. Non-zero: left first.
int DirectoryKeyCompare(uint16_t ia, uint8_t la, uint16_t ib, uint8_t lb) {
  if (ia != ib) return ia < ib ? -1 : 1;
  if (la != lb) return la < lb ? -1 : 1;
  return 0;
}

// Shares DirectoryKeyCompare with the search in RestoreIndex, so the sorted order and the search
// order cannot drift apart.
int16_t DirectoryItemsInOrder(const void* left, const void* right) {
  const char* a = static_cast<const char*>(left);
  const char* b = static_cast<const char*>(right);
  return DirectoryKeyCompare(DecodeFixed16(a), DecodeFixed8(a + 2), DecodeFixed16(b), DecodeFixed8(b + 2)) <= 0;
}

// Shows a progress line in the window; nothing without one.
void Show(WindowHandle progress, const char* text) {
  if (progress != nullptr) current_SysMessage()->ProgressMessage(progress, text);
}

void EncodeFileHeader(unsigned char* h, int32_t manager, int32_t directory, int32_t zero) {
  std::memset(h, 0, kEasyIndexFileHeaderSize);
  // The label goes in without its NUL, but Connect compares the NUL too; the memset above supplies
  // it.
  std::memcpy(h, kEasyIndexFileLabel, sizeof kEasyIndexFileLabel - 1);
  EncodeInt32(h + 32, zero);
  EncodeInt32(h + 36, manager);
  EncodeInt32(h + 40, zero);
  EncodeInt32(h + 44, directory);
}

}  // namespace

EasyIndexFile::EasyIndexFile() : build_(new ExDataBlock()), directory_(new ExDataBlock()) {}

// Defined here because the header only forward-declares ExDataBlock and TextDivider, and
// unique_ptr needs the complete types to delete them.
EasyIndexFile::~EasyIndexFile() = default;

// Leaves header_offset_ and the manager's entries as they are; SaveAndFree still returns
// header_offset_ after calling this.
void EasyIndexFile::ReleaseBuild() {
  build_ = std::make_unique<ExDataBlock>();  // the old blocks go with their work files
  directory_ = std::make_unique<ExDataBlock>();
  divider_.reset();
  folder_.clear();
  output_ = kNoFile;
  building_ = false;
  failed_ = false;
}

int32_t EasyIndexFile::CreateNew(WindowHandle owner, FileHandle output, ExDirManager* directives,
                                 int32_t user_value, BuildIKeysProc key_callback, int16_t how, int32_t* last_pass,
                                 const char* temp_folder) {
  UnConnect();
  ReleaseBuild();
  if (output == kNoFile || temp_folder == nullptr || std::strlen(temp_folder) > kMaxFolder) return -1;
  manager_.Init(directives, user_value, key_callback, how, last_pass);
  char name[kTmpNameSize];
  if (Brz_GetTmpFileName(name, temp_folder)[0] == 0 ||
      !directory_->Create(owner, kIndexDirectoryPage, kIndexDirectoryItemSize, name) ||
      Brz_GetTmpFileName(name, temp_folder)[0] == 0 ||
      !build_->Create(owner, kIndexBuildPage, kIndexBuildRecordSize, name)) {
    ReleaseBuild();
    return -1;
  }
  unsigned char h[kEasyIndexFileHeaderSize];
  EncodeFileHeader(h, -1, -1, -1);
  // The header's place is claimed now because the sections are appended behind it; their offsets
  // and those of the manager and directory are known only later.
  const int32_t start = FileSeekEnd(output);
  if (start < 0 || FileWrite(output, h, sizeof h) != kEasyIndexFileHeaderSize) {
    ReleaseBuild();
    return -1;
  }
  divider_ = std::make_unique<TextDivider>(kIndexDividerSize);
  folder_ = temp_folder;
  header_offset_ = start;
  output_ = output;
  // Set last, so building_ being true means that the divider, folder, output file and header
  // offset are all in place.
  building_ = true;
  return start;
}

// Empties the build records but not the directory, which goes on collecting the sections of
// successive passes.
int EasyIndexFile::Start() { return building_ && build_->Reset(kIndexBuildRecordSize) == 0 ? 1 : 0; }

int EasyIndexFile::AddRecord(int32_t pass, uint32_t record_id, int16_t handler, uint8_t language,
                             const char* value, const char* separators) {
  int16_t list[kIndexListSize];
  const int32_t last = manager_.HowToIndexThisItem(pass, handler, list, kIndexListSize);
  int ok = 1;
  // last is -1 when no entry takes this handler in this pass; the loop is then skipped and the
  // result is 1. A failure in one index does not stop the others from being fed.
  for (int32_t k = 0; k <= last; ++k) {
    const uint16_t j = static_cast<uint16_t>(list[k]);
    const EasyIndexEntry* entry = manager_.entry(list[k]);
    // With a key callback the entry's how and language mode are not consulted; the callback
    // decides the text and the record's language is used.
    if (manager_.key_callback() != nullptr) {
      if (AddCustom(record_id, handler, j, language, value) == 0) ok = 0;
      continue;
    }
    const uint8_t keys_language = entry->language_mode == kKeysInRecordLanguage ? language : 0;
    if (entry->how == kIndexWholeValue && AddItem(record_id, j, keys_language, value) < 0) ok = 0;
    if (entry->how == kIndexWords && AddLine(record_id, j, keys_language, value, separators) == 0) ok = 0;
  }
  return ok;
}

int EasyIndexFile::AddItem(uint32_t record_id, uint16_t index_number, uint8_t language, const char* word) {
  if (word == nullptr || word[0] == 0 || record_id == kNoValue || index_number == kNoIndex) return 0;
  char* p = build_->FixGetMem();
  if (p == nullptr) {
    failed_ = true;
    return -1;
  }
  // The zero fill ends the word: a 5-letter word takes bytes 7 to 11 and leaves 12 to 39 zero,
  // while a 32-byte word still leaves byte 39 as its NUL. BuildRecordsInOrder compares the stored
  // bytes as strings and depends on this.
  std::memset(p, 0, kIndexBuildRecordSize);
  EncodeFixed32(p, record_id);
  EncodeFixed16(p + 4, index_number);
  EncodeFixed8(p + 6, language);
  std::memcpy(p + 7, word, strnlen(word, kIndexMaxWord));
  return 1;
}

int EasyIndexFile::AddWords(uint32_t record_id, uint16_t index_number, uint8_t language) {
  int ok = 1;
  for (int32_t w = 0; w <= divider_->last_word(); ++w) {
    // Only -1 counts as a failure; a 0 for an empty word is passed over.
    if (AddItem(record_id, index_number, language, divider_->GetWordPtr(w)) < 0) ok = 0;
  }
  return ok;
}

int EasyIndexFile::AddLine(uint32_t record_id, uint16_t index_number, uint8_t language, const char* text,
                           const char* separators) {
  // divider_ exists only during a build, so this check also protects the pointer used next.
  if (!building_) return 0;
  divider_->DivText(text, language, separators, 1, 2);
  return AddWords(record_id, index_number, language);
}

int EasyIndexFile::AddCustom(uint32_t record_id, int16_t handler, uint16_t index_number, uint8_t language,
                             const char* value) {
  if (!building_ || manager_.key_callback() == nullptr) return 0;
  std::vector<char> output(kBuildIKeysOutputSize, '\0');
  _BuildIKeysStru keys;
  keys.user_value = manager_.user_value();
  keys.directive_id = manager_.dir_manager() != nullptr
                          ? manager_.dir_manager()->GetDirIDByHandler(static_cast<uint16_t>(handler))
                          : -1;
  keys.handler = handler;
  keys.language = language;
  keys.value = value;
  keys.output = output.data();
  // A callback that returns 0 has nothing to index, which counts as success.
  if (manager_.key_callback()(&keys) == 0) return 1;
  // Bounds the text even when the callback filled the whole buffer without a NUL.
  output[kBuildIKeysOutputSize - 1] = 0;
  divider_->DivText(output.data(), language, nullptr, 1, 2);
  return AddWords(record_id, index_number, language);
}

bool EasyIndexFile::MakeScratch(ExDataBlock* block, WindowHandle owner, WindowHandle progress, uint32_t page_size,
                                const char* error) {
  char name[kTmpNameSize];
  Brz_GetTmpFileName(name, folder_.c_str());
  Show(progress, name);
  if (name[0] != 0 && block->Create(owner, page_size, name)) return true;
  Show(progress, error);
  return false;
}

bool EasyIndexFile::CloseIndex(EasyIndex* index, uint16_t index_number, uint8_t language) {
  // The section is saved first because the directory item needs its offset. If the item then
  // cannot be added, Stop cuts the saved section off again.
  const int32_t offset = index->SaveAndFree(output_);
  if (offset < 0) return false;
  char* item = directory_->FixGetMem();
  if (item == nullptr) return false;
  EncodeFixed16(item, index_number);
  EncodeFixed8(item + 2, language);
  EncodeInt32(item + 3, 0);
  EncodeInt32(item + 7, offset);
  return true;
}

int EasyIndexFile::Stop(WindowHandle owner, WindowHandle progress) {
  if (!building_) return 0;
  {
    ExDataBlock scratch1;
    ExDataBlock scratch2;
    if (!MakeScratch(&scratch1, owner, progress, build_->GetPageSize(), "Block create error #1") ||
        !MakeScratch(&scratch2, owner, progress, build_->GetPageSize(), "Block create error #2") ||
        ExDataBlock_SortFixed(build_.get(), &scratch1, &scratch2, build_->FixGetMaxUsedNum(), progress,
                              BuildRecordsInOrder, 0) < 0) {
      failed_ = true;
      return 0;
    }
  }  // the scratch blocks go with their work files
  const int32_t last = build_->FixGetMaxUsedNum();
  // Nothing to index is not a failure: failed_ stays unset and the build can go on.
  if (last < 0) return -1;

  // Remembers where this pass begins, as the point to cut back to on failure.
  const int32_t file_end = FileSeekEnd(output_);
  EasyIndex index;
  bool open = false;
  bool ok = file_end >= 0;
  int count = 0;
  BuildRecord previous = {};
  for (int32_t i = 0; ok && i <= last; ++i) {
    const char* p = build_->FixJumpTo(i);
    BuildRecord r;
    if (p == nullptr) {
      ok = false;
      break;
    }
    DecodeBuildRecord(p, &r);
    // A change of index number or language ends a section: records for (0,1), (0,1), (0,2), (3,2)
    // give three sections.
    if (!open || r.index_number != previous.index_number || r.language != previous.language) {
      if (open && !CloseIndex(&index, previous.index_number, previous.language)) {
        ok = false;
        break;
      }
      open = index.CreateNew(owner, folder_.c_str()) == 1;
      if (!open) {
        ok = false;
        break;
      }
      char line[64];
      snprintf(line, sizeof line, "Index #%d, - Created", ++count);
      Show(progress, line);
    }
    ok = index.AppendOneKey(r.record_id, r.word) == 1;
    previous = r;
  }
  // The last section has no following record to trigger its closing, so it is closed here.
  if (ok && open) ok = CloseIndex(&index, previous.index_number, previous.language);
  if (!ok) {
    // The sections of this pass go again; the index file can no longer be finished.
    index.UnConnect();
    if (file_end >= 0) brz::fs::Truncate(output_, file_end);
    // The directory may still hold items of sections just cut off, so failed_ must keep
    // SaveAndFree from writing it.
    failed_ = true;
    return 0;
  }
  Show(progress, "Save / Stop.");
  return 1;
}

int32_t EasyIndexFile::SaveAndFree(WindowHandle owner, WindowHandle progress) {
  if (!building_) return 0;
  bool ok = !failed_;
  if (ok) {
    ExDataBlock scratch1;
    ExDataBlock scratch2;
    ok = MakeScratch(&scratch1, owner, nullptr, directory_->GetPageSize(), "Block create error #1") &&
         MakeScratch(&scratch2, owner, nullptr, directory_->GetPageSize(), "Block create error #2") &&
         ExDataBlock_SortFixed(directory_.get(), &scratch1, &scratch2, directory_->FixGetMaxUsedNum(), progress,
                               DirectoryItemsInOrder, 0) >= 0;
  }
  // Each step runs only if the one before gave an offset, so the directory offset alone tells
  // whether all succeeded.
  const int32_t manager = ok ? manager_.Save(output_) : -1;
  const int32_t directory = manager >= 0 ? directory_->Save(output_) : -1;
  ok = directory >= 0;
  if (ok) {
    unsigned char h[kEasyIndexFileHeaderSize];
    EncodeFileHeader(h, manager, directory, 0);
    // The real header is written last. Until then the placeholder's manager offset of -1 stands in
    // the file, which Restore refuses, so Connect does not open a half-built index file.
    ok = FileSeek(output_, header_offset_) == header_offset_ &&
         FileWrite(output_, h, sizeof h) == kEasyIndexFileHeaderSize;
  }
  if (!ok) brz::fs::Truncate(output_, header_offset_);  // no half-made index file stays
  ReleaseBuild();
  return ok ? header_offset_ : 0;
}

int EasyIndexFile::Connect(WindowHandle owner, ExDirManager* directives, FileHandle file, int32_t offset) {
  if (building_) return 0;
  UnConnect();
  unsigned char h[kEasyIndexFileHeaderSize];
  // The sum is taken in 64 bits because an offset near the 32-bit limit plus 48 would overflow.
  if (offset < 0 || static_cast<int64_t>(offset) + kEasyIndexFileHeaderSize > FileGetSize(file) ||
      FileSeek(file, offset) != offset || FileRead(file, h, sizeof h) != kEasyIndexFileHeaderSize ||
      std::memcmp(h, kEasyIndexFileLabel, sizeof kEasyIndexFileLabel) != 0) {
    return 0;
  }
  // The item size is checked because RestoreIndex reads bytes 0 to 10 of an item at fixed places.
  if (directory_->Join(owner, file, DecodeInt32(h + 44)) != 1 ||
      directory_->GetFixStep() != kIndexDirectoryItemSize ||
      manager_.Restore(directives, file, DecodeInt32(h + 36)) != 1) {
    UnConnect();
    return 0;
  }
  // Set only after everything was read; RestoreIndex refuses to work while it is kNoFile.
  connected_ = file;
  return 1;
}

void EasyIndexFile::UnConnect() {
  if (building_) return;
  directory_ = std::make_unique<ExDataBlock>();
  manager_.Free();
  connected_ = kNoFile;
}

uint16_t EasyIndexFile::GetIndexHnd(const char* name) const { return manager_.GetIndexHandler(name); }

int EasyIndexFile::RestoreIndex(WindowHandle owner, EasyIndex* index, uint16_t index_number, uint8_t language) {
  // Disconnecting first means that a result of 0 does not leave the caller with the previous
  // section.
  index->UnConnect();
  if (connected_ == kNoFile) return 0;
  int32_t low = 0;
  int32_t high = directory_->FixGetMaxUsedNum();
  // With items (0,1), (0,2), (3,1) and (3,1) wanted, mid is 1, the key is greater, low becomes 2
  // and the next probe matches. An empty directory gives high -1 and no probe.
  while (low <= high) {
    const int32_t mid = low + (high - low) / 2;
    const char* item = directory_->FixJumpTo(mid);
    if (item == nullptr) return 0;
    const int c = DirectoryKeyCompare(index_number, language, DecodeFixed16(item), DecodeFixed8(item + 2));
    if (c == 0) return index->Connect(owner, connected_, DecodeInt32(item + 7));
    if (c < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return 0;
}
