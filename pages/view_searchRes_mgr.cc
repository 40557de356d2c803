// The view store: its text, its pairs and the marking of found words.
#include "pages/view_searchRes_mgr.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "html/uni_text.h"
#include "lexicon/keyword_user.h"
#include "platform/file_system.h"
#include "storage/block_sort.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/case_conversion.h"
#include "text/log_file.h"
#include "text/str_compare.h"
#include "text/str_copy.h"
#include "text/word_scanner.h"

namespace {

// Keeps a list's search text and its key and value pairs in one file and serves them back to later
// pages. Writing and reading are two states: set_search_text and add_pair fill a block taken from
// the pool, close_store sorts it and writes the file, and open_store joins the saved file for
// find_pair and search_text. A lookup closes a started store first, so the pairs just added are
// written before it reads. Both states share text_, which is cleared when either begins.
// mark_found_words turns the stored text into keywords and lets a callback judge a row's words.
constexpr int32_t kPathBufferSize = 260;
constexpr int32_t kPairSize = 8;

// A word matches when its dictionary form (else the word) begins with the keyword.
bool FoundWordCallback(uint8_t language, const char* keyword, const char* word, char* /*css_class*/,
                       int16_t* colour, char* prefix, char* suffix, void* site) {
  auto* self = static_cast<view_searchRes_mgr*>(site);
  // An empty keyword begins every word, so without this test it would mark the whole row.
  if (keyword == nullptr || word == nullptr || keyword[0] == '\0') return false;
  KeyWord_user* user = self->keyword_user(language);
  char form[kMarkWordSize + 1] = {};
  StrCheckCopy(form, word, sizeof form);
  if (user != nullptr) {
    // Starts as "not found", so the dictionary form replaces the word only when the lookup sets
    // the flag to 0. Otherwise form stays as the scanner gave it.
    uint8_t not_found = 1;
    const char* entry = KeyWord_generator::substitute_word(user, form, &not_found);
    if (not_found == 0 && entry != nullptr) {
      StrCheckCopy(form, entry, sizeof form);
      StrToLower(form, user->language());
    }
  }
  if (StrCompareEx(form, keyword, 1) != 0) return false;
  *colour = 7;
  StrCheckCopy(prefix, self->found_open(), kMarkTextSize);
  StrCheckCopy(suffix, self->found_close(), kMarkTextSize);
  return true;
}

// The words of a row's text as the keyword user's scanner gives them, "<" and ">" read as blanks:
// a row's text is data, never markup, so a word between them is a word like any other. The copy
// has the text's length, so the offsets are the text's own.
class row_text_scanner : public word_scanner_abs {
 public:
  explicit row_text_scanner(word_scanner_abs* words) : words_(words) {}
  bool first_word(uint8_t language, const char* text, char* word, int32_t capacity, int32_t* start,
                  int32_t* end) override {
    // The copy is a member because next_word takes no text: the wrapped scanner may still read it
    // after first_word has returned. Each sign becomes one blank, so in "a<b" the b still starts
    // at offset 2.
    copy_ = text != nullptr ? text : "";
    for (char& c : copy_) {
      if (c == '<' || c == '>') c = ' ';
    }
    return words_->first_word(language, copy_.c_str(), word, capacity, start, end);
  }
  bool next_word(char* word, int32_t* start, int32_t* end) override { return words_->next_word(word, start, end); }

 private:
  word_scanner_abs* words_;
  std::string copy_;
};

}  // namespace

view_searchRes_mgr::view_searchRes_mgr(ExDBSet* pool) : pool_(pool) {}

// A started store is still written here, so the pool must outlive this object. close_store works
// from write_path_, since the virtual store_folder() can no longer reach a derived class at this
// point.
view_searchRes_mgr::~view_searchRes_mgr() { close_store(); }

int32_t view_searchRes_mgr::LastIndex() {
  return read_block_ != nullptr ? read_block_->FixGetMaxUsedNum() : -1;
}

void* view_searchRes_mgr::GetItem(int32_t index) {
  return read_block_ != nullptr ? read_block_->FixJumpTo(index) : nullptr;
}

int16_t view_searchRes_mgr::Compare(const void* item, const void* key) {
  if (item == nullptr) return 2;
  const int32_t a = DecodeInt32(item);
  const int32_t b = DecodeInt32(key);
  // Compared, not subtracted: the difference of two distant keys, such as INT32_MIN and 1, would
  // overflow.
  return a < b ? -1 : (a > b ? 1 : 0);
}

const char* view_searchRes_mgr::found_open() { return "<b><font size=+1>"; }
const char* view_searchRes_mgr::found_close() { return "</font></b>"; }
KeyWord_user* view_searchRes_mgr::keyword_user(uint8_t) { return nullptr; }

void view_searchRes_mgr::set_id(bool has_id, int32_t id) {
  has_id_ = has_id;
  id_ = has_id ? id : 0;
  if (has_id) {
    std::snprintf(id_text_, sizeof id_text_, "%d", static_cast<int>(id));
  } else {
    id_text_[0] = '\0';
  }
}

void view_searchRes_mgr::set_store_id_text(const char* text) {
  const char* digits = text != nullptr && text[0] == '-' ? text + 1 : text;
  // strtoll itself would take leading blanks and a plus sign, so " 12" and "+12" are turned away
  // here. Only a digit, or a minus and a digit, may begin an id.
  if (digits == nullptr || digits[0] < '0' || digits[0] > '9') {
    set_id(false, 0);
    return;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an older error would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  const bool number = errno == 0 && end != nullptr && *end == '\0' && value >= INT32_MIN && value <= INT32_MAX;
  set_id(number, number ? static_cast<int32_t>(value) : 0);
}

std::string view_searchRes_mgr::store_path() {
  if (!has_id_) return std::string();
  const char* folder = store_folder();
  char buffer[kPathBufferSize];
  const int n = std::snprintf(buffer, sizeof buffer, "%s/vsr_%d.$$$", folder != nullptr ? folder : "",
                              static_cast<int>(id_));
  // snprintf returns the length it needed, so 260 or more means the name was cut. A cut name could
  // belong to another file, hence no name at all.
  return n > 0 && n < kPathBufferSize ? std::string(buffer) : std::string();
}

bool view_searchRes_mgr::start_store() {
  if (write_block_ != nullptr) return true;
  if (!close_store() || pool_ == nullptr) return false;
  int32_t id = 0;
  const bool has_id = store_id(&id);
  set_id(has_id, id);
  // Fixed when the store starts: a later set_store_id_text changes the id but not where the
  // started pairs are written.
  write_path_ = store_path();
  if (write_path_.empty()) return false;
  const int index = pool_->OcupateBlock();
  if (index < 0) return false;
  ExDataBlock* block = pool_->Block(index);
  if (block == nullptr || block->Reset(kPairSize) != 0) {
    pool_->FreeBlock(index);
    return false;
  }
  std::memset(text_, 0, sizeof text_);
  write_index_ = index;
  write_block_ = block;
  return true;
}

bool view_searchRes_mgr::set_search_text(uint8_t language, const char* text) {
  if (!start_store()) return false;
  std::memset(text_, 0, sizeof text_);
  text_[0] = language;
  if (text != nullptr) {
    const size_t length = std::strlen(text);
    // At most 255 bytes land at text_[1] to text_[255]; text_[256] stays 0 and ends the text.
    std::memcpy(text_ + 1, text, length < kViewStoreTextMax ? length : kViewStoreTextMax);
  }
  return true;
}

bool view_searchRes_mgr::add_pair(int32_t key, int32_t value) {
  if (!start_store()) return false;
  char* item = write_block_->FixGetMem();
  if (item == nullptr) return false;
  EncodeInt32(item, key);
  EncodeInt32(item + 4, value);
  return true;
}

bool view_searchRes_mgr::write_store() {
  const char* path = write_path_.c_str();
  // A negative sort result fails the write only when the block has items, so a store with a text
  // and no pairs is still written.
  if (sort_block_in_set(write_block_, pool_, nullptr, &SortCompareLong, nullptr, 0) < 0 &&
      write_block_->FixGetMaxUsedNum() >= 0) {
    return false;
  }
  const std::string beside = brz::fs::TempNameBeside(path);
  if (beside.empty()) return false;
  FileHandle file = FileCreate(beside.c_str());
  if (file == kNoFile) return false;
  // The closing NUL at text_[256] is not written: the file has 256 bytes of text, then the block,
  // whose Save must report that same offset.
  bool ok = FileWrite(file, text_, kViewStorePairsOffset) == kViewStorePairsOffset &&
            write_block_->Save(file) == kViewStorePairsOffset;
  FileClose(file);
  ok = ok && brz::fs::Rename(beside.c_str(), path);
  if (!ok) FileDelete(beside.c_str());
  return ok;
}

bool view_searchRes_mgr::close_store() {
  // The joined block reads through read_file_, so it goes before the handle is closed.
  read_block_.reset();
  FileClose(read_file_);
  read_file_ = kNoFile;
  read_tried_ = false;
  if (write_block_ == nullptr) return true;
  const bool ok = write_store();
  if (!ok) Brz_WriteToLogFile((std::string("view_searchRes_mgr: store not written, id ") + id_text_).c_str());
  pool_->FreeBlock(write_index_);
  write_block_ = nullptr;
  write_index_ = -1;
  return ok;
}

bool view_searchRes_mgr::open_store() {
  if (read_block_ != nullptr) return true;
  if (read_tried_ && write_block_ == nullptr) return false;
  close_store();
  // Set after close_store, which clears it. A failed open is thus remembered, and further lookups
  // give their defaults without trying the file again until the store is closed or started.
  read_tried_ = true;
  std::memset(text_, 0, sizeof text_);
  const std::string path = store_path();
  if (path.empty()) return false;
  read_file_ = FileOpenExisting(path.c_str(), 1, 1);
  if (read_file_ == kNoFile) return false;
  if (FileRead(read_file_, text_, kViewStorePairsOffset) != kViewStorePairsOffset) {
    std::memset(text_, 0, sizeof text_);
    FileClose(read_file_);
    read_file_ = kNoFile;
    return false;
  }
  auto block = std::make_unique<ExDataBlock>();
  // When only the pairs cannot be joined, text_ keeps what was read: search_text still answers
  // while find_pair gives its default.
  if (block->Join(nullptr, read_file_, kViewStorePairsOffset) != 1 || block->GetFixStep() != kPairSize) {
    FileClose(read_file_);
    read_file_ = kNoFile;
    return false;
  }
  read_block_ = std::move(block);
  return true;
}

int32_t view_searchRes_mgr::find_pair(int32_t key, int32_t default_value) {
  if (!open_store()) return default_value;
  uint8_t probe[4];
  EncodeInt32(probe, key);
  const int32_t found = Find(probe, 1);
  if (found < 0) return default_value;
  const void* item = GetItem(found);
  return item != nullptr ? DecodeInt32(static_cast<const uint8_t*>(item) + 4) : default_value;
}

const char* view_searchRes_mgr::search_text(uint8_t* language) {
  open_store();
  if (language != nullptr) *language = text_[0];
  const char* text = reinterpret_cast<const char*>(text_ + 1);
  return text[0] != '\0' ? text : nullptr;
}

void view_searchRes_mgr::mark_found_words(deco_Text* runs) {
  if (runs == nullptr) return;
  uint8_t language = 0;
  const char* text = search_text(&language);
  if (text == nullptr) return;
  KeyWord_user* user = keyword_user(language);
  if (user == nullptr || !user->build_keywords(text) || user->last_entry() < 0) return;
  row_text_scanner scanner(user);
  // The callback casts this pointer back from void*, so it must be passed as a view_searchRes_mgr.
  runs->mark_keywords(language, user->keyword_text(), this, &scanner, &FoundWordCallback);
}
