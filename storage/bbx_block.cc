// Records of a BBX file in memory: loading the binary form into the pool, path lookups with the
// language fallback, and the text writer.
#include "storage/bbx_block.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "storage/ex_bbe_list.h"
#include "storage/ex_dir_manager.h"
#include "text/case_conversion.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// Turns the nested binary form of a record into BBXList objects, answers lookups on them and
// prints them as text. Connect drops the previous record, checks the head and hands over to Load,
// which recurses for each sub-list while all levels share one buffered reader, so bytes must be
// consumed in exactly the record's order. Lists live in lists_ and texts in the pool; UnConnect
// clears both, which ends the life of the pointers that lookups gave out. A successful lookup also
// moves the found list's current index, so reading changes the record's state.
const char kNoOpenBracket[] = "'OpenBracket' NOT found in expected position...";
const char kLoadError[] = "BBXBlock::LoadList - Error!";
const char kNextTag[] = "next";
const uint8_t kEnglish = 2;

void LogLoadError(const char* reason) {
  Brz_WriteToLogFile(kLoadError);
  Brz_WriteToLogFile(reason);
  Brz_WriteToLogFile("");
}

// Without a directive manager the zeroed buffer gives an empty name, and a list then opens as
// "(:".
std::string ShortName(const BBXList* list, int16_t handler) {
  char short_name[kDirShortNameSize] = {};
  if (list->directives != nullptr)
    list->directives->GetDirNameByHandler(static_cast<uint16_t>(handler), nullptr, short_name);
  return short_name;
}

// Indents the list by counter + 1 blanks and its items by two more. The first call passes -1, so
// the root stands at column 0 and its items at 2; a sub-list gets the raised counter and also
// starts at 2.
void WriteOut(const BBXList* list, int counter, int depth, std::string* out) {
  const std::string indent(static_cast<size_t>(counter + 1), ' ');
  const std::string name = ShortName(list, list->list_handler);
  *out += indent + "(" + (name == kNextTag ? std::string() : name + ":") + "\r\n";
  counter += 2;
  const std::string item_indent(static_cast<size_t>(counter + 1), ' ');
  for (const BBXItem& item : list->items) {
    if (item.item_kind == kBBXItemList) {
      // Load accepts lists down to depth kBBXMaxDepth, and this bound lets the writer reach just
      // as deep.
      if (item.list != nullptr && depth < kBBXMaxDepth) WriteOut(item.list, counter, depth + 1, out);
      continue;
    }
    *out += item_indent + "(" + ShortName(list, item.handler);
    if (item.language != 0) {
      char code[kLangShortNameSize];
      GetLangShortName(item.language, code);
      StrToUpper(code, kEnglish);
      *out += std::string("[") + code + "]";
    }
    *out += ": ";
    AppendBBEValue(out, item.text != nullptr ? item.text : "");
    *out += ")\r\n";
  }
  *out += indent + ")\r\n";
}

}  // namespace

// Each create value falls back on its own: page size 0 with 4 pages gives 4 pages of 512 bytes.
BBXBlock::BBXBlock(const _ExBBXBlockCreateStru* create) {
  int16_t page_size = kBBXDefaultPageSize;
  int16_t pages = kBBXDefaultPages;
  if (create != nullptr && create->page_size > 0) page_size = create->page_size;
  if (create != nullptr && create->pages > 0) pages = create->pages;
  page_size_ = static_cast<uint16_t>(page_size);
  pool_ = std::make_unique<ExMemMgr>(page_size_, pages);
}

BBXBlock::~BBXBlock() = default;

void BBXBlock::SetFileTo(FileHandle file, int32_t offset) {
  file_ = file;
  position_ = offset;
  buffer_length_ = 0;
  buffer_pos_ = 0;
}

int BBXBlock::GetNextByte() {
  if (buffer_pos_ >= buffer_length_) {
    // The handle is shared with the container and the index: seek before every read.
    if (file_ == kNoFile || position_ < 0 || FileSeek(file_, position_) != position_) return -1;
    const int32_t got = FileRead(file_, buffer_, kBBXReadBuffer);
    if (got <= 0) return -1;
    buffer_length_ = got;
    buffer_pos_ = 0;
    position_ += got;
  }
  // The buffer is unsigned, so bytes come out as 0 to 255 and cannot be mistaken for the -1 of a
  // failure.
  return buffer_[buffer_pos_++];
}

// Low byte first: 0x34, 0x12 gives 0x1234. On failure *value stays untouched.
bool BBXBlock::ReadU16(uint16_t* value) {
  const int low = GetNextByte();
  const int high = low < 0 ? -1 : GetNextByte();
  if (high < 0) return false;
  *value = static_cast<uint16_t>(low | (high << 8));
  return true;
}

char* BBXBlock::TakeFromPool(uint32_t n) {
  if (n > page_size_) return nullptr;  // the pool would end the program
  return pool_->GetMem(n);
}

// The old record goes first, so its pointers are dead even when the new one fails to load. Each
// list keeps the directive manager by pointer, so the manager must outlive the record's use.
BBXList* BBXBlock::Connect(FileHandle file, int32_t offset, ExDirManager* directives) {
  UnConnect();
  directives_ = directives;
  SetFileTo(file, offset);
  if (GetNextByte() != kBBXOpen) {
    char position[48];
    std::snprintf(position, sizeof position, "Pos - %lu", static_cast<unsigned long>(static_cast<uint32_t>(offset)));
    Brz_WriteToLogFile("BBXBlock::Connect - Error!");
    Brz_WriteToLogFile(kNoOpenBracket);
    Brz_WriteToLogFile(position);
    Brz_WriteToLogFile("");
    return nullptr;
  }
  uint16_t handler = 0;
  // Load expects the reader just past the list mark, so the handler and the mark are consumed
  // here, as the item loop does for sub-lists.
  if (!ReadU16(&handler) || GetNextByte() != kBBXListMark) {
    Brz_WriteToLogFile("BBXBlock::Connect - Error!");
    Brz_WriteToLogFile("The record is not a list.");
    Brz_WriteToLogFile("");
    return nullptr;
  }
  root_ = Load(static_cast<int16_t>(handler), 0);
  // A failed load can leave half-built lists behind; clearing them frees their share of the pool
  // too.
  if (root_ == nullptr) UnConnect();
  return root_;
}

BBXList* BBXBlock::LoadList(int16_t handler) { return Load(handler, 0); }

BBXList* BBXBlock::Load(int16_t handler, int depth) {
  if (depth > kBBXMaxDepth) {
    LogLoadError("Lists nest too deep.");
    return nullptr;
  }
  uint16_t last = 0;
  if (!ReadU16(&last)) {
    LogLoadError("The record ends early.");
    return nullptr;
  }
  // The record stores the last index, not the count: 2 means 3 items, and 0xFFFF means none, which
  // leaves last_item at -1.
  const uint32_t count = last == kBBXNoItems ? 0 : static_cast<uint32_t>(last) + 1;
  // These bytes are only charged to the pool; the items themselves go into the vector. With
  // 512-byte pages 61 items need 506 bytes and pass, while 62 need 514 and fail. The test also
  // bounds the count before the reserve below uses it.
  if (TakeFromPool(8 * count + 18) == nullptr) {
    LogLoadError("The list does not fit a page of the pool.");
    return nullptr;
  }
  lists_.emplace_back();
  // Nested loads append to lists_ while this pointer is in use. A deque keeps its elements in
  // place when it grows at the end; a vector could move them.
  BBXList* list = &lists_.back();
  list->list_handler = handler;
  list->last_item = static_cast<int16_t>(static_cast<int32_t>(count) - 1);
  list->directives = directives_;
  list->items.reserve(count);
  std::string text;
  for (uint32_t i = 0; i < count; ++i) {
    if (GetNextByte() != kBBXOpen) {
      LogLoadError(kNoOpenBracket);
      return nullptr;
    }
    uint16_t item_handler = 0;
    const int language = ReadU16(&item_handler) ? GetNextByte() : -1;
    if (language < 0) {
      LogLoadError("The record ends early.");
      return nullptr;
    }
    BBXItem item;
    item.handler = static_cast<int16_t>(item_handler);
    item.language = static_cast<uint8_t>(language);
    // A sub-list has 254 in the language place and keeps it as its language value. The nested Load
    // consumes the closing byte of the sub-list.
    if (language == kBBXListMark) {
      item.item_kind = kBBXItemList;
      item.list = Load(item.handler, depth + 1);
      if (item.list == nullptr) return nullptr;
    } else {
      text.clear();
      for (int c = GetNextByte(); c != kBBXClose; c = GetNextByte()) {
        // The count includes the terminating NUL, so the longest text accepted is 15999 bytes. The
        // page size can set a lower limit afterwards: 511 bytes with the default pages.
        if (c < 0 || text.size() + 1 >= static_cast<size_t>(kBBXMaxText)) {
          LogLoadError(c < 0 ? "The record ends early." : "A text is too long.");
          return nullptr;
        }
        text += static_cast<char>(c);
      }
      char* copy = TakeFromPool(static_cast<uint32_t>(text.size()) + 1);
      if (copy == nullptr) {
        LogLoadError("A text does not fit a page of the pool.");
        return nullptr;
      }
      std::memcpy(copy, text.c_str(), text.size() + 1);
      item.item_kind = kBBXItemValue;
      item.text = copy;
    }
    list->items.push_back(item);
  }
  if (GetNextByte() != kBBXClose) {
    LogLoadError("The list does not end where its items end.");
    return nullptr;
  }
  return list;
}

// Items point into the pool, so lists and texts are dropped together; the file and the directive
// manager stay set.
void BBXBlock::UnConnect() {
  pool_->Clear();
  lists_.clear();
  root_ = nullptr;
}

void* BBXBlock::Get(const char* path, int* is_list) {
  uint8_t language = 0;
  return Get(path, &language, is_list);
}

void* BBXBlock::Get(const char* path, uint8_t* language, int* is_list) {
  if (is_list != nullptr) *is_list = 0;
  if (root_ == nullptr || directives_ == nullptr || path == nullptr) return nullptr;
  const uint16_t whole = directives_->GetDirHand(path);
  if (whole == kNoDirHandler) return nullptr;
  const std::string full = path;
  std::vector<size_t> dots;
  for (size_t i = 0; i < full.size(); ++i)
    if (full[i] == '.') dots.push_back(i);
  if (dots.empty()) return nullptr;

  BBXList* list = root_;
  // Walks the levels between the first name and the last. For "A.B.C" it finds the sub-list "A.B"
  // in the root, and the search below then looks for "A.B.C" in it. For "A.B" the loop does not
  // run and the root itself is searched. The first name is not compared with the root's own
  // handler.
  for (size_t k = 1; k < dots.size(); ++k) {
    const uint16_t level = directives_->GetDirHand(full.substr(0, dots[k]).c_str());
    if (level == kNoDirHandler) return nullptr;
    BBXList* next = nullptr;
    for (const BBXItem& item : list->items) {
      // The first item with the handler decides: if it is a text, the lookup fails even when a
      // sub-list with the same handler follows.
      if (item.handler != static_cast<int16_t>(level)) continue;
      next = item.item_kind == kBBXItemList ? item.list : nullptr;
      break;
    }
    if (next == nullptr) return nullptr;
    list = next;
  }

  const uint8_t wanted = language != nullptr ? *language : 0;
  int english = -1;
  int any = -1;
  for (size_t i = 0; i < list->items.size(); ++i) {
    const BBXItem& item = list->items[i];
    if (item.handler != static_cast<int16_t>(whole)) continue;
    // A sub-list ends the search whatever language was asked for, and *language keeps its value.
    if (item.item_kind == kBBXItemList) {
      list->current = static_cast<int16_t>(i);
      if (is_list != nullptr) *is_list = 1;
      return item.list;
    }
    if (wanted == 0 || item.language == wanted) {
      list->current = static_cast<int16_t>(i);
      if (language != nullptr) *language = item.language;
      return const_cast<char*>(item.text);
    }
    // The English index is overwritten by each match, the other is set once. Texts in languages 5,
    // 2 and 2, asked for in 7, give index 2.
    if (item.language == kEnglish) english = static_cast<int>(i);
    if (any < 0) any = static_cast<int>(i);
  }
  const int pick = english >= 0 ? english : any;
  if (pick < 0) return nullptr;
  list->current = static_cast<int16_t>(pick);
  if (language != nullptr) *language = list->items[static_cast<size_t>(pick)].language;
  return const_cast<char*>(list->items[static_cast<size_t>(pick)].text);
}

BBXList* BBXBlock::GetList(const char* path) {
  int is_list = 0;
  void* found = Get(path, &is_list);
  return is_list == 1 ? static_cast<BBXList*>(found) : nullptr;
}

const char* BBXBlock::GetValue(const char* path) {
  uint8_t language = 0;
  return GetValue(path, &language);
}

const char* BBXBlock::GetValue(const char* path, uint8_t* language) {
  int is_list = 0;
  void* found = Get(path, language, &is_list);
  return is_list == 1 ? nullptr : static_cast<const char*>(found);
}

void* Bbxl_FindGetValue(BBXList* list, int16_t handler, uint8_t* language) {
  if (list == nullptr) return nullptr;
  const uint8_t wanted = language != nullptr ? *language : 0;
  int exact = -1;
  int english = -1;
  int any = -1;
  for (size_t i = 0; i < list->items.size(); ++i) {
    const BBXItem& item = list->items[i];
    if (item.handler != handler) continue;
    // Only a search for any language refuses a sub-list. With a language wanted, one can still be
    // picked as the first of any, and *language then becomes 254.
    if (wanted == 0 && item.item_kind == kBBXItemList) return nullptr;
    if (wanted == 0 || item.language == wanted) {
      exact = static_cast<int>(i);
      break;
    }
    if (item.language == kEnglish) english = static_cast<int>(i);
    if (any < 0) any = static_cast<int>(i);
  }
  const int pick = exact >= 0 ? exact : english >= 0 ? english : any;
  if (pick < 0) return nullptr;
  const BBXItem& item = list->items[static_cast<size_t>(pick)];
  list->current = static_cast<int16_t>(pick);
  if (language != nullptr) *language = item.language;
  return item.item_kind == kBBXItemList ? static_cast<void*>(item.list) : const_cast<char*>(item.text);
}

BBXList* Bbxl_FindGetSubList(BBXList* list, int16_t handler) {
  if (list == nullptr) return nullptr;
  for (size_t i = 0; i < list->items.size(); ++i) {
    const BBXItem& item = list->items[i];
    if (item.handler != handler) continue;
    if (item.item_kind != kBBXItemList) return nullptr;
    list->current = static_cast<int16_t>(i);
    return item.list;
  }
  return nullptr;
}

int Bbxl_WriteBBEOut(FileHandle file, const BBXList* list) {
  if (file == kNoFile || list == nullptr) return 0;
  std::string out;
  // The whole text is built before the file is touched, so it is appended with a single write.
  WriteOut(list, -1, 0, &out);
  return FileSeekEnd(file) >= 0 && FileWrite(file, out.data(), static_cast<uint32_t>(out.size())) >= 0 ? 1 : 0;
}
