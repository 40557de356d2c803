// The super guide's data and its file.
#include "pages/super_guide_base.h"

#include <cstring>

#include "pages/super_guide_codes.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Builds the conditions data in memory, writes it to disk and reads it back, all through the
// inherited guide database. A build runs begin, then add_position for each item, then save_file,
// which ends it; open_file gives access to a saved file. Building and reading work on the same
// database object, so begin and open_file both start with close_file. The set added_ belongs to
// one build and serves to refuse repeated codes.
std::string PathOf(const char* folder, const char* name) {
  std::string path = folder != nullptr ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + (name != nullptr ? name : "");
}

}  // namespace

brz9_2007_super_guide_base::~brz9_2007_super_guide_base() { close_file(); }

void brz9_2007_super_guide_base::app_name(char* name, const char* code) {
  StrCheckCopy(name, code, kGuideKeySize);
}

void brz9_2007_super_guide_base::index_key(char* key, const char* code) {
  StrCheckCopy(key, code, kGuideKeySize);
}

bool brz9_2007_super_guide_base::parent_of(char* parent_code, const char* code) {
  std::string parent;
  if (!sgd_parent_code(code, &parent)) return false;
  StrCheckCopy(parent_code, parent.c_str(), kGuideKeySize);
  return true;
}

bool brz9_2007_super_guide_base::item_code(int32_t item, char* code) {
  code[0] = '\0';
  // The this-> is needed because the parameter named code hides the inherited method. A negative
  // item is turned down before that method is asked, leaving the buffer empty.
  return item >= 0 && this->code(code, kSgdCodeSize, item) && code[0] != '\0';
}

int32_t brz9_2007_super_guide_base::item_level(int32_t item) {
  char code[kSgdCodeSize];
  return item_code(item, code) ? sgd_code_level(code) : 0;
}

bool brz9_2007_super_guide_base::begin(ExDBSet* storage) {
  close_file();
  added_.clear();
  return begin_build(storage);
}

bool brz9_2007_super_guide_base::add_position(const char* code, uint8_t language, const char* name) {
  if (code == nullptr || code[0] == '\0' || std::strlen(code) > kSgdStoredCodeMax) return false;
  if (added_.count(code) != 0) return false;
  // Names are set ahead of the item that takes them, so one left over from a call whose add_item
  // failed must not reach this item.
  clear_item_names();
  if (name != nullptr && name[0] != '\0' && !set_item_name(language, name)) return false;
  if (!add_item(code)) return false;
  // Recorded only after add_item succeeds, so a code refused by it can be tried again.
  added_.insert(code);
  return true;
}

bool brz9_2007_super_guide_base::save_file(const char* folder, const char* name) {
  const std::string path = PathOf(folder, name);
  const std::string beside = brz::fs::TempNameBeside(path);
  if (beside.empty()) {
    close();
    return false;
  }
  FileHandle file = FileCreate(beside.c_str());
  if (file == kNoFile) {
    close();
    Brz_WriteToLogFile("super guide: the conditions file cannot be written");
    return false;
  }
  uint8_t header[kSuperGuideHeaderSize] = {};
  std::memcpy(header, kSuperGuideHeaderText, sizeof kSuperGuideHeaderText);
  // Reserves the 613 bytes with the offset field still zero. The offset is known only when save
  // returns, so the header is written a second time at position 0.
  bool ok = FileWrite(file, header, kSuperGuideHeaderSize) == kSuperGuideHeaderSize;
  const int32_t position = ok ? save(file) : -1;
  if (!ok) close();
  ok = position >= kSuperGuideHeaderSize;
  EncodeInt32(header + kSuperGuideOffsetField, position);
  ok = ok && FileSeek(file, 0) == 0 && FileWrite(file, header, kSuperGuideHeaderSize) == kSuperGuideHeaderSize;
  FileClose(file);
  added_.clear();
  ok = ok && brz::fs::Rename(beside.c_str(), path.c_str());
  if (!ok) {
    FileDelete(beside.c_str());
    Brz_WriteToLogFile("super guide: the conditions file cannot be written");
  }
  return ok;
}

bool brz9_2007_super_guide_base::open_file(const char* folder, const char* name) {
  close_file();
  const std::string path = PathOf(folder, name);
  file_ = FileOpenExisting(path.c_str(), 1, 1);
  if (file_ == kNoFile) return false;
  const uint32_t size = FileGetSize(file_);
  bool ok = FileSeek(file_, 0) == 0 && FileRead(file_, header_, kSuperGuideHeaderSize) == kSuperGuideHeaderSize &&
            std::memcmp(header_, kSuperGuideHeaderText, sizeof kSuperGuideHeaderText) == 0;
  const int32_t position = ok ? DecodeInt32(header_ + kSuperGuideOffsetField) : -1;
  // The lower bound is tested before the cast, so a negative offset cannot pass as a large
  // unsigned one. An offset of 613 in a file of exactly 613 bytes fails too, since nothing follows
  // the header.
  ok = ok && position >= kSuperGuideHeaderSize && static_cast<uint32_t>(position) < size && open(file_, position);
  if (!ok) close_file();
  return ok;
}

void brz9_2007_super_guide_base::close_file() {
  // The database was opened on file_, so it must let go before the handle is closed.
  close();
  FileClose(file_);
  file_ = kNoFile;
}

void brz9_2007_super_guide_base::set_prefix(const char* prefix) {
  prefix_.assign(prefix != nullptr ? prefix : "");
  if (prefix_.size() > static_cast<size_t>(kSgdCodeSize - 1)) prefix_.resize(kSgdCodeSize - 1);
}
