// BBX files: conversion from and to text, connecting, record access, indexing, the user area,
// order values and the id/index conversions.
#include "storage/bbx_container.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/easy_index_file.h"
#include "storage/ex_bbe_list.h"
#include "storage/ex_bbe_process.h"
#include "storage/ex_data_block.h"
#include "storage/ex_dir_manager.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// Compared exactly, case included, with the short name from GetDirName, and only for values
// directly inside the record's root list.
const char kGlobId[] = "GlobID";
const char kDefLanguage[] = "DefLanguage";
const uint8_t kDefaultFlag = 2;

void Log(const char* text) { Brz_WriteToLogFile(text); }

// The format may hold one %s and no other conversion. The buffer is sized from format plus text,
// so long paths are not cut, and a null text is logged as an empty string.
void LogWith(const char* format, const char* text) {
  std::string line(std::strlen(format) + (text != nullptr ? std::strlen(text) : 0) + 1, '\0');
  std::snprintf(line.data(), line.size(), format, text != nullptr ? text : "");
  Log(line.c_str());
}

// Takes one %lu. Unlike LogWith, it uses a fixed buffer, so a line longer than 95 characters is
// cut by snprintf.
void LogCount(const char* format, unsigned long count) {
  char line[96];
  std::snprintf(line, sizeof line, format, count);
  Log(line);
}

void Show(WindowHandle progress, const char* text) { current_SysMessage()->ProgressMessage(progress, text); }

void ShowCount(WindowHandle progress, const char* format, unsigned long count) {
  char line[96];
  std::snprintf(line, sizeof line, format, count);
  Show(progress, line);
}

// True for the first record and every 256th after it (count from 1).
bool ProgressDue(uint32_t count) { return (count - 1) % kBBXProgressStep == 0; }

// The memset must come first: the label text fills only 20 of the 32 bytes, and BBXConnect
// compares the full 32, so the 12 bytes behind it have to be zero both when writing and when
// checking.
void PaddedLabel(unsigned char* out) {
  std::memset(out, 0, kBBXLabelSize);
  std::memcpy(out, kBBXLabel, sizeof kBBXLabel - 1);
}

}  // namespace

BBXContainer::BBXContainer() = default;

BBXContainer::~BBXContainer() { BBXUnConnect(); }

// Puts the header fields back to the "nothing there" state. The -1 values matter beyond cleanup:
// CreateFromBBE writes its first header straight after this call, and indexed_ and index_header_
// keep their -1 into the final header as the mark of a file without an index.
void BBXContainer::FreeHeader() {
  reserved_a_ = directive_table_ = reserved_b_ = container_offset_ = indexed_ = index_header_ = -1;
  base_ = 0;
  user_area_.clear();
}

// Writes the header at base_ from the current fields, so these must be up to date before the call.
// With the user area, header and area go out as one write, which also fixes where the directive
// table starts. Without it only the 56 header bytes are replaced and the area on disk keeps its
// content. A short write counts as failure.
bool BBXContainer::WriteHeader(FileHandle file, bool with_user_area) const {
  std::string bytes(kBBXHeaderSize + (with_user_area ? user_area_.size() : 0), '\0');
  unsigned char* h = reinterpret_cast<unsigned char*>(bytes.data());
  PaddedLabel(h);
  EncodeInt32(h + 32, reserved_a_);
  EncodeInt32(h + 36, directive_table_);
  EncodeInt32(h + 40, reserved_b_);
  EncodeInt32(h + 44, container_offset_);
  EncodeInt32(h + 48, indexed_);
  EncodeInt32(h + 52, index_header_);
  if (with_user_area && !user_area_.empty()) std::memcpy(h + kBBXHeaderSize, user_area_.data(), user_area_.size());
  return FileSeek(file, base_) == base_ &&
         FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
}

// Encodes recursively into memory. The id and flag outputs are passed only for the root list;
// sub-lists get null for both, so a GlobID or DefLanguage deeper down is stored like other values
// but does not set the block id or flag. On false, out may already hold part of the list and must
// be thrown away.
bool BBXContainer::EncodeList(ExBBEList* list, uint32_t* id, uint8_t* flag, int depth, std::string* out) {
  // The root is depth 0 and each sub-list adds one, so the limit also bounds the recursion.
  if (depth > kBBEListMaxDepth || !list->Valid()) return false;
  uint32_t count = 0;
  // The item count stands in front of the items, so the list is walked once to count and again
  // below to encode.
  for (int32_t n = list->GetFirst(); n != -1; n = list->GetNext())
    if (++count > kBBXNoItems) return false;  // the last index must stay below 0xFFFF
  *out += static_cast<char>(kBBXOpen);
  PutFixed16(out, directives_->GetDirHandler(list->GetListDirID()));
  *out += static_cast<char>(kBBXListMark);
  // What is stored is the index of the last item, not the count: three items give 2, one item
  // gives 0. An empty list needs its own value, kBBXNoItems, because 0 already means one item.
  PutFixed16(out, count == 0 ? kBBXNoItems : static_cast<uint16_t>(count - 1));
  bool have_id = false;
  bool have_flag = false;
  for (int32_t n = list->GetFirst(); n != -1; n = list->GetNext()) {
    if (list->IsList()) {
      // GetFirst and GetNext step through the outer list's own position, so the sub-list is opened
      // in a separate object and the outer walk continues after it.
      ExBBEList sub;
      if (list->GetSubList(&sub) < 0 || !EncodeList(&sub, nullptr, nullptr, depth + 1, out)) return false;
      continue;
    }
    const int32_t length = list->GetValueLength();
    std::string text(static_cast<size_t>(length) + 1, '\0');
    uint8_t language = 0;
    // The language byte sits right after the handler, the same place where a list has
    // kBBXListMark. A value whose language equalled that mark would read back as a list, so the
    // record is refused.
    if (list->GetValue(text.data(), length + 1, &language) != 1 || language == kBBXListMark) return false;
    // The buffer was sized from GetValueLength; cutting it at the first NUL keeps the terminator
    // and unused bytes out of the record, where the value ends with kBBXClose instead.
    text.resize(std::strlen(text.c_str()));
    *out += static_cast<char>(kBBXOpen);
    PutFixed16(out, directives_->GetDirHandler(list->GetDirID()));
    *out += static_cast<char>(language);
    *out += text;
    *out += static_cast<char>(kBBXClose);
    // Sub-lists have no id output and need no name lookup.
    if (id == nullptr) continue;
    char short_name[kDirShortNameSize] = {};
    directives_->GetDirName(list->GetDirID(), nullptr, short_name);
    // The first GlobID wins and later ones are stored without effect on the id. The text is read
    // as decimal, so a value that does not start with a number gives id 0.
    if (!have_id && std::strcmp(short_name, kGlobId) == 0) {
      *id = static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
      have_id = true;
    } else if (!have_flag && flag != nullptr && std::strcmp(short_name, kDefLanguage) == 0) {
      *flag = GetLangIDByName(text.c_str());
      have_flag = true;
    }
  }
  *out += static_cast<char>(kBBXClose);
  // The counter moves only for records without a GlobID. For records with ids none, 7, none, the
  // block ids are 0, 7, 1. The counter does not look at explicit ids, so an explicit 1 here would
  // be a duplicate, which CreateFromBBE logs.
  if (id != nullptr && !have_id) *id = auto_id_++;
  if (flag != nullptr && !have_flag) *flag = kDefaultFlag;
  return true;
}

// The whole record is encoded before the file is touched, so a list that cannot be read leaves
// nothing half written in the block file.
bool BBXContainer::SaveList(FileHandle file, ExBBEList* list, uint32_t* id, uint8_t* flag) {
  std::string bytes;
  if (directives_ == nullptr || list == nullptr || !EncodeList(list, id, flag, 0, &bytes)) return false;
  return FileSeekEnd(file) >= 0 &&
         FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size())) == static_cast<int32_t>(bytes.size());
}

// Runs the text reader record by record into a temporary container, then puts the directive table
// and the container behind the header in the work file. This object's header fields, user area and
// directives_ serve as working state, so an existing connection is dropped at the start and
// nothing is connected afterwards, even on success. Use BBXConnect or BBXConnectToFile to read the
// result.
int BBXContainer::CreateFromBBE(WindowHandle owner, WindowHandle progress, const char* bbx_name,
                                const char* text_name, const char* directive_file, uint16_t user_size,
                                uint16_t orders, const char* temp_folder) {
  Log("Conver BBE to BBX file.");
  LogWith("to %s", bbx_name);
  LogWith("from %s", text_name);
  LogWith("directives %s", directive_file);
  BBXUnConnect();
  if (bbx_name == nullptr || text_name == nullptr || temp_folder == nullptr) {
    Log("Error return! (1)");
    return 0;
  }
  // The new file is written beside the old one and renamed over it only when it is complete.
  const std::string work = brz::fs::TempNameBeside(bbx_name);
  FileHandle file = FileCreate(work.c_str());
  if (file == kNoFile) {
    Log("Error return! (1)");
    return 0;
  }
  ExBBEProcess reader;
  BRZContainer building;
  // Shared exit for failures up to the final header write. It removes the work file, so an
  // existing BBX file of that name stays as it was, and clears directives_, which points into the
  // local reader and would dangle after the return.
  auto fail = [&](const char* text) {
    Log(text);
    reader.UnConnect();
    reader.Off();
    FileClose(file);
    FileDelete(work.c_str());
    directives_ = nullptr;
    FreeHeader();
    return 0;
  };
  if (reader.On(owner, temp_folder) != 1) return fail("Error return! (1-1)");
  ExBBEList record;
  // Connect also delivers the first record, which is why the loop below handles a record before it
  // asks for the next.
  if (reader.Connect(&record, text_name, directive_file, nullptr, nullptr) != 1) return fail("Error return! (2)");
  Log("BBE processor connected to files.");

  FreeHeader();
  // Must follow FreeHeader, which empties the area. Its size decides the layout: with user_size
  // 100 the directive table starts at 56 + 100 = 156, and BBXConnect works the size back from that
  // offset.
  user_area_.assign(user_size, 0);
  directives_ = reader.GetDirMgr();
  // This first header only reserves the space; its offsets are still -1. The real ones are known
  // after the table and container are saved, and the header is then written again over the same
  // bytes.
  if (!WriteHeader(file, true)) return fail("Error return! (3) - the header cannot be written");
  if (building.Create(owner, temp_folder, orders) != 1) return fail("Error return! (3) - no container");

  Log("Container created. Cycle start.");
  auto_id_ = 0;
  uint32_t count = 0;
  std::unordered_set<uint32_t> ids;
  for (;;) {
    // A list that is not valid is skipped without being counted, so a text without records still
    // gives a BBX file with an empty container.
    if (record.Valid()) {
      FileHandle data = building.OpenBlock();
      uint32_t id = 0;
      uint8_t flag = kDefaultFlag;
      if (data == kNoFile || !SaveList(data, &record, &id, &flag))
        return fail("Error return! (4) - a record cannot be stored");
      // The id and flag are known only after SaveList has gone through the record, so they are
      // handed over when the block is closed.
      building.CloseBlock(id, flag);
      ++count;
      // CloseBlock's outcome is judged by the container's last index: after the third record it
      // must be 2. Anything else means a record was lost, and the indexes would no longer match
      // the records.
      if (building.GetMaxBlock() != static_cast<int32_t>(count) - 1)
        return fail("Error return! (4) - a record cannot be stored");
      // A duplicate id is only reported; the record is kept and can still be reached by its index.
      if (!ids.insert(id).second) LogCount("BBXContainer: block id %lu is given to more than one record", id);
      if (ProgressDue(count)) ShowCount(progress, "BBE/BBX Converted - %lu", count);
    }
    reader.ClearMem();
    // A result other than 1 means either the end of the text or a broken record. RecordFailed
    // tells them apart, so that a damaged text is not taken for a shorter one.
    if (reader.DecodeNextBlock(&record) != 1) {
      if (reader.RecordFailed()) return fail("Error return! (5) - a record cannot be read");
      break;
    }
  }

  Log("Cycle stop. Saving BBX.");
  reserved_a_ = 0;
  // Has to come directly after the header and user area, since the distance between header and
  // table is the only record of the user area's size.
  directive_table_ = directives_->Save(file);
  reserved_b_ = 0;
  if (directive_table_ < 0) return fail("Error return! (6) - the directive table cannot be saved");
  container_offset_ = building.SaveAndFree(owner, progress, file);
  if (container_offset_ < 0) return fail("Error return! (6) - the container cannot be saved");
  if (!WriteHeader(file, true)) return fail("Error return! (6) - the header cannot be written");

  reader.UnConnect();
  Log("Unconnect BBE process.");
  reader.Off();
  // The work file is closed before it is renamed. From here on fail is no longer used, as the
  // reader and file are already released; a failed rename cleans up for itself.
  FileClose(file);
  directives_ = nullptr;
  FreeHeader();
  if (!brz::fs::Rename(work.c_str(), bbx_name)) {
    FileDelete(work.c_str());
    Log("Error return! (7) - the file cannot be put in place");
    return 0;
  }
  LogCount("O.K. Total blocks converted - %lu", count);
  return 1;
}

// Checks the header before the fields are taken over, then connects container and directive table.
// connected_ is set only after both succeed, and each failure undoes the steps before it. The
// caller keeps ownership of the file handle and must leave it open while the container is
// connected, since BlockConnect reads through it.
int BBXContainer::BBXConnect(WindowHandle owner, FileHandle file, int32_t offset, void* user, uint16_t user_size) {
  BBXUnConnect();
  const int64_t size = file != kNoFile ? FileGetSize(file) : 0;
  unsigned char h[kBBXHeaderSize];
  unsigned char label[kBBXLabelSize];
  PaddedLabel(label);
  // The sum is made in 64 bits so that a large offset cannot overflow, and the size test comes
  // before the read.
  if (file == kNoFile || offset < 0 || static_cast<int64_t>(offset) + kBBXHeaderSize > size ||
      FileSeek(file, offset) != offset || FileRead(file, h, sizeof h) != kBBXHeaderSize ||
      std::memcmp(h, label, kBBXLabelSize) != 0) {
    Log("BBXContainer: no BBX header in the expected position");
    return 0;
  }
  const int32_t table = DecodeInt32(h + 36);
  // With the header at offset 0 and the table at 156, the area is 156 - 0 - 56 = 100 bytes. A
  // negative result means the table would overlap the header.
  const int64_t area = static_cast<int64_t>(table) - offset - kBBXHeaderSize;
  if (area < 0 || area > kBBXMaxUserArea || table >= size) {
    Log("BBXContainer: the header's directive table offset does not fit the file");
    return 0;
  }
  user_area_.assign(static_cast<size_t>(area), 0);
  // No seek is needed, because the header read left the position at the first byte of the user
  // area.
  if (area > 0 && FileRead(file, user_area_.data(), static_cast<uint32_t>(area)) != static_cast<int32_t>(area)) {
    Log("BBXContainer: the user area cannot be read");
    FreeHeader();
    return 0;
  }
  reserved_a_ = DecodeInt32(h + 32);
  directive_table_ = table;
  reserved_b_ = DecodeInt32(h + 40);
  container_offset_ = DecodeInt32(h + 44);
  indexed_ = DecodeInt32(h + 48);
  index_header_ = DecodeInt32(h + 52);
  base_ = offset;
  if (container_.Connect(owner, file, container_offset_) != 1) {
    FreeHeader();
    return 0;
  }
  own_directives_ = std::make_unique<ExDirManager>();
  if (own_directives_->Restore(owner, file, directive_table_) != 1) {
    own_directives_.reset();
    container_.UnConnect();
    FreeHeader();
    return 0;
  }
  directives_ = own_directives_.get();
  file_ = file;
  connected_ = true;
  // Copies the smaller of the two sizes; bytes of the caller's buffer beyond the stored area are
  // left untouched.
  if (user != nullptr && user_size != 0 && !user_area_.empty())
    std::memcpy(user, user_area_.data(), std::min<size_t>(user_size, user_area_.size()));
  return 1;
}

// May be called when nothing is connected, as the destructor, BBXConnect and CreateFromBBE do: the
// map is touched only in order mode. The file handle is forgotten here, not closed.
void BBXContainer::BBXUnConnect() {
  if (order_mode_) container_.GetMap()->SetForceWriteMode(0);
  order_mode_ = false;
  own_directives_.reset();
  directives_ = nullptr;
  FreeHeader();
  container_.UnConnect();
  connected_ = false;
  file_ = kNoFile;
}

// A file without an index still connects with success, and the given index object is then left
// unconnected. On failure the handle is closed here, so the caller has nothing to release.
FileHandle BBXContainer::BBXConnectToFile(WindowHandle owner, const char* file_name, EasyIndexFile* index,
                                          int shared, void* user, uint16_t user_size) {
  FileHandle file = file_name != nullptr ? FileOpenExisting(file_name, 1, shared != 0 ? 1 : 0) : kNoFile;
  if (file == kNoFile) {
    Log("BBXContainer >>> Error opening file...");
    Log(file_name != nullptr ? file_name : "");
    return kNoFile;
  }
  if (BBXConnect(owner, file, 0, user, user_size) != 1) {
    FileClose(file);
    Log("BBXContainer::BBXConnectToFile-> Error # 2:");
    Log(file_name);
    return kNoFile;
  }
  if (index != nullptr && index_header_ != -1 && index->Connect(owner, directives_, file, index_header_) != 1) {
    BBXUnConnect();
    FileClose(file);
    Log("BBXContainer::BBXConnectToFile-> Error # 3:");
    Log(file_name);
    return kNoFile;
  }
  return file;
}

// The index goes first because it was connected with this container's directives_, which
// BBXUnConnect destroys. The file is closed last, when neither uses it.
void BBXContainer::BBXUnConnectFile(FileHandle file, EasyIndexFile* index) {
  if (index != nullptr) index->UnConnect();
  BBXUnConnect();
  FileClose(file);
}

int32_t BBXContainer::GetMaxBlock() { return connected_ ? container_.GetMaxBlock() : -1; }

uint32_t BBXContainer::GetID(int32_t index) { return connected_ ? container_.GetID(index) : 0xFFFFFFFFu; }

// The block's position comes from the container map and its bytes are read through file_. Null
// covers a missing connection, a null block and an index without a position, as well as a record
// that fails to load.
BBXList* BBXContainer::BlockConnect(BBXBlock* block, int32_t index) {
  if (!connected_ || block == nullptr) return nullptr;
  const int32_t position = container_.GetBlockPos(index);
  return position < 0 ? nullptr : block->Connect(file_, position, directives_);
}

void BBXContainer::BlockUnConnect(BBXBlock* block) {
  if (block != nullptr) block->UnConnect();
}

uint16_t BBXContainer::GetDirHandler(const char* full_name) const {
  return directives_ != nullptr && full_name != nullptr ? directives_->GetDirHand(full_name) : kNoDirHandler;
}

// Only values are offered; a sub-list's own handler is not. The walk stops at the first failure,
// with earlier values already added, so the caller must discard the index, as BuildIndexes does.
int BBXContainer::IndexList(int32_t pass, uint32_t record_id, EasyIndexFile* index, const BBXList* list) {
  if (index == nullptr || list == nullptr) return 0;
  for (const BBXItem& item : list->items) {
    if (item.item_kind == kBBXItemList) {
      if (IndexList(pass, record_id, index, item.list) != 1) return 0;
    } else if (index->AddRecord(pass, record_id, item.handler, item.language, item.text, nullptr) != 1) {
      return 0;
    }
  }
  return 1;
}

// Goes through the records once per pass, appends the finished index to the same file and changes
// the header last. Until that write the header does not mention the new index, so a failure before
// it needs only the appended bytes cut off.
int BBXContainer::BuildIndexes(WindowHandle owner, WindowHandle progress, const char* bbx_name, int32_t user_value,
                               BuildIKeysProc key_callback, int16_t how, const char* temp_folder,
                               const _ExBBXBlockCreateStru* create) {
  Log("Indexing BBX file");
  Log(bbx_name != nullptr ? bbx_name : "");
  FileHandle file = bbx_name != nullptr ? FileOpenExisting(bbx_name, 0, 0) : kNoFile;
  if (file == kNoFile) {
    Log("Error return! (1)");
    return 0;
  }
  if (BBXConnect(owner, file, 0, nullptr, 0) != 1) {
    FileClose(file);
    Log("Error return! (2)");
    return 0;
  }
  // The size before indexing, kept as the point to cut back to if a later step fails.
  const int32_t start = FileSeekEnd(file);
  uint32_t count = 0;
  bool ok = start >= 0;
  {
    EasyIndexFile index;
    int32_t last_pass = 0;
    if (!ok || index.CreateNew(owner, file, directives_, user_value, key_callback, how, &last_pass, temp_folder) < 0) {
      BBXUnConnect();
      FileClose(file);
      Log("Error return! (3)");
      return 0;
    }
    Log("Start indexing cycle.");
    BBXBlock block(create);
    // CreateNew sets last_pass, and each pass reads the records again from the first. The count
    // restarts with each pass, so the final log line gives the number of records and not records
    // times passes.
    for (int32_t pass = 0; ok && pass <= last_pass; ++pass) {
      ok = index.Start() == 1;
      count = 0;
      for (int32_t i = 0; ok && i <= GetMaxBlock(); ++i) {
        ++count;
        if (ProgressDue(count)) ShowCount(progress, "Restored - %lu (Records)", count);
        const BBXList* root = BlockConnect(&block, i);
        ok = root != nullptr && IndexList(pass, GetID(i), &index, root) == 1;
        BlockUnConnect(&block);
        if (!ok) LogCount("BBXContainer::BuildIndexes - record %lu cannot be indexed", static_cast<unsigned long>(i));
      }
      if (!ok) break;
      Show(progress, "Stop cycle -> IndexFile.Stop");
      Show(progress, "Just will resort and build indexes...");
      ok = index.Stop(owner, progress) != 0;  // -1: the pass had nothing to index
      if (ok) Show(progress, "O.K.");
    }
    Log("Stop indexing cycle.");
    // The header offset must be above 0, as position 0 belongs to the BBX header. Zero therefore
    // also serves as the failure value.
    const int32_t header = ok ? index.SaveAndFree(owner, progress) : 0;
    ok = header > 0;
    if (ok) {
      indexed_ = 0;
      index_header_ = header;
      // The user area is left out because indexing does not change it.
      ok = WriteHeader(file, false);
      if (!ok) {
        // The header may have been partly written, so it is put back to "not indexed" before the
        // index it could point to is cut off.
        indexed_ = index_header_ = -1;
        WriteHeader(file, false);
      }
    }
  }  // the index file's work files go here
  if (!ok) {
    brz::fs::Truncate(file, start);  // no index stays behind the records
    BBXUnConnect();
    FileClose(file);
    Log("Error return! (4) - the indexes cannot be built");
    return 0;
  }
  Show(progress, "O.K.");
  BBXUnConnect();
  FileClose(file);
  LogCount("Indexes O.k. total - %lu (Blocks)", count);
  return 1;
}

// The export file, when asked for, is written first, and a failure there skips the text. A BBX
// file without records gives 1 without creating or replacing the text file. A write error stops
// the loop and deletes the work file, leaving the old text in place.
int BBXContainer::ConvertToBBE(WindowHandle owner, WindowHandle progress, const char* text_name,
                               const char* bbx_name, const char* export_name, const _ExBBXBlockCreateStru* create) {
  FileHandle bbx = BBXConnectToFile(owner, bbx_name, nullptr, 1, nullptr, 0);
  if (bbx == kNoFile) return 0;
  bool ok = export_name == nullptr || directives_->Export(owner, export_name) == 1;
  const int32_t last = GetMaxBlock();
  if (ok && last >= 0) {
    const std::string work = text_name != nullptr ? brz::fs::TempNameBeside(text_name) : std::string();
    FileHandle out = work.empty() ? kNoFile : FileCreate(work.c_str());
    ok = out != kNoFile;
    BBXBlock block(create);
    for (int32_t i = 0; ok && i <= last; ++i) {
      char line[48];
      std::snprintf(line, sizeof line, "Converted - %ld", static_cast<long>(i) + 1);
      Show(progress, line);
      const BBXList* root = BlockConnect(&block, i);
      if (root == nullptr) {
        LogCount("BBXContainer::ConvertToBBE - record %lu cannot be loaded; left out", static_cast<unsigned long>(i));
        continue;
      }
      ok = Bbxl_WriteBBEOut(out, root) == 1;
      BlockUnConnect(&block);
    }
    FileClose(out);
    // The work file replaces the target only when the loop ended without a write error; records
    // left out because they could not be loaded do not prevent it.
    if (out != kNoFile) {
      ok = ok && brz::fs::Rename(work.c_str(), text_name);
      if (!ok) FileDelete(work.c_str());
    }
    if (!ok) LogWith("BBXContainer::ConvertToBBE - %s cannot be written", text_name);
  }
  BBXUnConnectFile(bbx, nullptr);
  return ok ? 1 : 0;
}

// The area cannot grow, because the directive table follows directly behind it; its size was fixed
// by CreateFromBBE's user_size.
int BBXContainer::SetUserValue(WindowHandle owner, const char* bbx_name, const void* data, uint32_t size) {
  Log("BBXContainer::SetUserValue()");
  FileHandle file = bbx_name != nullptr ? FileOpenExisting(bbx_name, 0, 0) : kNoFile;
  if (file == kNoFile) {
    Log("Error return! (1)");
    return 0;
  }
  if (BBXConnect(owner, file, 0, nullptr, 0) != 1) {
    FileClose(file);
    Log("Error return! (2)");
    return 0;
  }
  bool ok = size <= user_area_.size() && (data != nullptr || size == 0);
  if (!ok) {
    Log("Error return! (3) - the data does not fit the user area");
  } else {
    // BBXConnect has loaded the full area, so bytes past size keep their old values when it is
    // written back. With an area of 100 and a size of 10, bytes 10 to 99 stay the same.
    if (size > 0) std::memcpy(user_area_.data(), data, size);
    ok = WriteHeader(file, true);
    if (!ok) Log("Error return! (4) - the user area cannot be written");
  }
  BBXUnConnect();
  FileClose(file);
  return ok ? 1 : 0;
}

void BBXContainer::StartOrderMode() {
  if (!connected_) return;
  container_.GetMap()->SetForceWriteMode(1);
  order_mode_ = true;
}

// Changes the entry in the map page held in memory, which is why order mode must be on: it lets
// the map write that page back. The order is checked against the container's total, since a larger
// one would write past the entry's extra words.
int BBXContainer::SetItemOrder(int32_t block_index, uint16_t order, int32_t value) {
  if (!connected_ || !order_mode_ || order >= container_.GetMap()->GetTotalOrders()) return 0;
  char* entry = container_.GetMapItem(block_index);
  if (entry == nullptr) return 0;
  // Order words are 4 bytes each behind the fixed part of the entry, so order 2 lies 8 bytes after
  // kExtraOffset.
  EncodeInt32(entry + _BRZMpItemStru::kExtraOffset + 4 * static_cast<uint32_t>(order), value);
  return 1;
}

// The current page has to be flushed while write mode is still on. Order mode ends even when the
// flush fails, so a second call gives 0 without trying again.
int BBXContainer::StopOrderMode() {
  if (!connected_ || !order_mode_) return 0;
  const int written = container_.GetMap()->FlushCurPage();
  container_.GetMap()->SetForceWriteMode(0);
  order_mode_ = false;
  return written == 1 ? 1 : 0;
}

// Walks ids and blocks side by side, so both must be ascending: j never moves back. With block ids
// 3, 5, 9 and wanted ids 3, 4, 9, out receives 0 and 2, missing becomes 1 and the result is 1. An
// id out of order would be counted as missing although it has a record.
int32_t BBXContainer::ConvertToHandlers(ExDataBlock* out, ExDataBlock* ids, int32_t* missing) {
  int32_t none = 0;
  if (missing != nullptr) *missing = 0;
  if (out == nullptr || ids == nullptr) return -1;
  const int32_t last_id = ids->FixGetMaxUsedNum();
  const int32_t last_block = GetMaxBlock();
  if (last_id < 0) return -1;
  if (last_block < 0) {
    if (missing != nullptr) *missing = last_id + 1;
    return -1;
  }
  // Emptied only after the checks above, so an empty ids list or a container without records
  // leaves out unchanged. The two blocks must be different objects, or the ids would be lost here.
  if (out->Reset(4) != 0) return -1;
  int32_t result = -1;
  int32_t j = 0;
  for (int32_t i = 0; i <= last_id; ++i) {
    const char* item = ids->FixJumpTo(i);
    if (item == nullptr) return -1;
    const uint32_t id = DecodeFixed32(item);
    while (j <= last_block && GetID(j) < id) ++j;
    // j stays on the matching block, so an id that occurs twice in ids gives the same index twice.
    if (j <= last_block && GetID(j) == id) {
      char* slot = out->FixGetMem();
      if (slot == nullptr) return -1;
      EncodeInt32(slot, j);
      result = out->FixGetMaxUsedNum();
    } else {
      ++none;
    }
  }
  if (missing != nullptr) *missing = none;
  return result;
}

// Keeps the order and duplicates of indexes, one id for each. Unlike ConvertToHandlers it does not
// empty out first, so it must already be set up for 4-byte items, and the result counts earlier
// items too: two ids appended behind three existing items give 4.
int32_t BBXContainer::ConvertToID(ExDataBlock* out, ExDataBlock* indexes) {
  if (out == nullptr || indexes == nullptr) return -1;
  const int32_t last = indexes->FixGetMaxUsedNum();
  if (last < 0) return -1;
  for (int32_t i = 0; i <= last; ++i) {
    const char* item = indexes->FixJumpTo(i);
    if (item == nullptr) return -1;
    const uint32_t id = GetID(DecodeInt32(item));
    char* slot = out->FixGetMem();
    if (slot == nullptr) return -1;
    EncodeFixed32(slot, id);
  }
  return out->FixGetMaxUsedNum();
}
