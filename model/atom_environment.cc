// zeq_atoms_environment: the tag table, language codes and the value store of the records.
#include "model/atom_environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// The order is part of the binary tree form.
constexpr const char* kTags[kAtomTagCount] = {
    "Activ",       "ActivDefCode",  "ActivID",    "Add",          "BankID",       "Banks",
    "BanksSt",     "Brances",       "Calls",      "CallsRow",     "Capital",      "Cmp",
    "Code",        "CompanyCode",   "Contacts",   "Country",      "DMLocAdr",     "DMLocID",
    "DMLocal",     "DMLocalApdx",   "DMPostCode", "Date",         "Dept",         "Descr",
    "DescrK",      "Dest",          "Dirmail",    "Edition",      "EdtSrcBase",   "Email",
    "Empl",        "EstablishedBy", "Export",     "ExportImport", "ExportZone",   "File",
    "Foreign",     "Found",         "GlobID",     "Group1",       "Group2",       "Group3",
    "ID",          "INN",           "Image",      "ImageType",    "Import",       "ImportZone",
    "InfoSource",  "InitialBase",   "InitialID",  "InputDate",    "InternalNote", "DravCode",
    "Label",       "Langs",         "LastDate",   "LegForm",      "LegFrmID",     "LegFrmPrnRu",
    "LegFrmPrnTr", "Level",         "LinkedWith", "LocAdr",       "LocAdr_P1",    "LocAdr_P2",
    "Local",       "LocalApdx",     "LocalID",    "MemberOf",     "Name",         "NameLen",
    "NatLang",     "NatOfBusiness", "Note",       "Number",       "OfficeHours",  "OfficyalName",
    "OldNames",    "Oper",          "ParentCo",   "Partners",     "PayEntr",      "Place",
    "PlaceID",     "PostCode",      "PrdSrcBase", "Private",      "Prod",         "ProdID",
    "Product",     "ProductRegNo",  "Protected",  "QuolityAss",   "Range",        "Rank",
    "Rate",        "RegCo",         "Region",     "RegionCode",   "RegionID",     "Representatives",
    "SQN",         "Sales",         "Sex",        "ShName",       "Sign",         "SrcBase",
    "SrcBaseID",   "StartDate",     "State",      "Status",       "StopDate",     "Struct",
    "TeleType",    "Telex",         "TempCode",   "Text",         "ThNote",       "TitlID",
    "Titul",       "Top",           "TopID",      "Town",         "TradeNames",   "Turn",
    "Type",        "UIC",           "UnstruNote", "Usage",        "UsageP1",      "UsageP2",
    "UsageP3",     "Value",         "Valut",      "Version",      "ViewRow",      "WWW",
    "Weight"};

// Marks a stored tag code: this byte, then the tag's index in kTags as one to three decimal
// digits. A tag that begins otherwise is taken as a plain name.
constexpr char kTagCodeByte = 3;

// Name lengths counted by the compiler, so that code_to_tag_index can check its buffer and copy a
// name without measuring it. The uint8_t limits a name in kTags to 255 characters.
struct TagLengths {
  constexpr TagLengths() : of() {
    for (int i = 0; i < kAtomTagCount; ++i) {
      size_t n = 0;
      while (kTags[i][n] != '\0') ++n;
      of[i] = static_cast<uint8_t>(n);
    }
  }
  uint8_t of[kAtomTagCount];
};
constexpr TagLengths kTagLengths;

// Whether a comes before b in byte order (strcmp's order, usable by the compiler).
constexpr bool TagBefore(const char* a, const char* b) {
  // Stops at the first difference or at the end of a. If a is a prefix of b, its NUL compares
  // lower, so "Activ" comes before "ActivID"; equal names answer false.
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  // Compared as unsigned bytes, as strcmp does; plain char may be signed and would then sort bytes
  // above 127 first.
  return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// The indexes of the tags in byte order of their names; a name listed twice keeps its first index
// first (the sort is stable).
struct TagsByName {
  constexpr TagsByName() : index() {
    for (int32_t i = 0; i < kAtomTagCount; ++i) {
      const int16_t tag = static_cast<int16_t>(i);
      int32_t at = i;
      // An insertion sort that leaves kTags itself alone, because its order is stored in trees.
      // "DravCode" has index 53 but sorts right after "Dirmail": the entries from "Edition" to
      // "InternalNote" each move up one slot, and 53 lands in slot 27.
      while (at > 0 && TagBefore(kTags[tag], kTags[index[at - 1]])) {
        index[at] = index[at - 1];
        --at;
      }
      index[at] = tag;
    }
  }
  int16_t index[kAtomTagCount];
};
constexpr TagsByName kTagsByName;

}  // namespace

const char* atom_tag_name(int32_t index) {
  return index >= 0 && index < kAtomTagCount ? kTags[index] : nullptr;
}

int32_t atom_tag_index(const char* tag) {
  if (tag == nullptr) return -1;
  // Every atom asks once when it is made (a record tree has hundreds): a search of the names in
  // byte order, which the compiler lays out, so that no process builds a table for it.
  int32_t low = 0;
  int32_t high = kAtomTagCount;
  // Narrows [low, high) to the first sorted name that does not come before the tag. With a name
  // listed twice, that is the one with the lower index.
  while (low < high) {
    const int32_t middle = (low + high) / 2;
    if (TagBefore(kTags[kTagsByName.index[middle]], tag)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  // The tag sorts after the whole table, so there is no entry at low to read.
  if (low == kAtomTagCount) return -1;
  const int32_t index = kTagsByName.index[low];
  // The search finds a neighbour even for an unknown tag: "Bank" ends at "BankID", and this
  // comparison turns that into -1.
  return std::strcmp(kTags[index], tag) == 0 ? index : -1;
}

zeq_atoms_environment::zeq_atoms_environment(ExDataBlock* block, bool reset_now) : store_(block) {
  if (reset_now) reset();
}

// Takes a block of the set for the life of this object; the destructor gives it back under the
// same index. With a null set or a negative index it returns before a store is assigned or
// emptied.
zeq_atoms_environment::zeq_atoms_environment(ExDBSet* set) : set_(set) {
  if (set_ == nullptr) return;
  set_index_ = set_->OcupateBlock();
  if (set_index_ < 0) return;
  store_ = set_->Block(set_index_);
  reset();
}

zeq_atoms_environment::~zeq_atoms_environment() {
  if (set_ != nullptr && set_index_ >= 0) set_->FreeBlock(set_index_);
}

const char* zeq_atoms_environment::tag_to_code(const char* tag) {
  // Every element of every record written asks: the codes are made once, for the whole table.
  struct code_table {
    // Room for the longest code: the marker byte, three digits and the NUL.
    char codes[kAtomTagCount][5];
    code_table() {
      for (int32_t i = 0; i < kAtomTagCount; ++i) {
        char* c = codes[i];
        *c++ = kTagCodeByte;
        // Digits are written without leading zeros: 7 gives "7", 42 gives "42", and 105 gives '1',
        // then 105 / 10 % 10 = '0', then '5'.
        if (i >= 100) *c++ = static_cast<char>('0' + i / 100);
        if (i >= 10) *c++ = static_cast<char>('0' + i / 10 % 10);
        *c++ = static_cast<char>('0' + i % 10);
        *c = '\0';
      }
    }
  };
  static const code_table kCodes;
  const int32_t index = atom_tag_index(tag);
  // A tag outside the table is written under its own name, and the answer is then the caller's
  // pointer. A code points into the static table and outlives later calls.
  return index < 0 ? tag : kCodes.codes[index];
}

int32_t atom_tag_code_index(const char* tag) {
  if (tag == nullptr || tag[0] != kTagCodeByte) return -1;
  int32_t index = 0;
  int digits = 0;
  for (const char* p = tag + 1; *p != '\0'; ++p, ++digits) {
    // A fourth digit is refused here, which keeps index at 999 or less, so the sum cannot overflow
    // however long the text is.
    if (*p < '0' || *p > '9' || digits == 3) return -1;
    index = index * 10 + (*p - '0');
  }
  // A marker without digits is no code, and a number past the table must not reach kTags.
  if (digits == 0 || index >= kAtomTagCount) return -1;
  return index;
}

void zeq_atoms_environment::code_to_tag(char* tag, size_t size) {
  code_to_tag_index(tag, size);
}

int32_t zeq_atoms_environment::code_to_tag_index(char* tag, size_t size) {
  const int32_t index = atom_tag_code_index(tag);
  if (index < 0) return -1;
  const char* name = kTags[index];
  const size_t length = kTagLengths.of[index];
  // The name replaces the code in the same buffer and may be longer than it: "ID" needs 3 bytes
  // with its NUL. When it does not fit, the tag stays in its stored form and the answer is -1.
  if (length + 1 > size) return -1;
  std::memcpy(tag, name, length + 1);
  return index;
}

uint8_t zeq_atoms_environment::lang_id(const char* name) {
  // The id depends only on the first two letters, ASCII case aside.
  if (name == nullptr || name[0] == '\0' || name[1] == '\0') return GetLangIDByName(name);
  auto lower = [](char c) {
    return static_cast<uint8_t>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  };
  // Both letters make one key: "en", "EN" and "English" all give 'e' * 256 + 'n' = 101 * 256 + 110
  // = 25966. lower answers unsigned bytes, so a letter above 127 does not spill its sign into the
  // other half.
  const uint16_t key = static_cast<uint16_t>(lower(name[0]) << 8 | lower(name[1]));
  for (int i = 0; i < 4; ++i) {
    if (lang_keys_[i] == key) return lang_ids_[i];
  }
  const uint8_t id = GetLangIDByName(name);
  // Shifts from the back so that no entry is overwritten before it is copied. The oldest of the
  // four drops out; a hit does not move its entry forward.
  for (int i = 3; i > 0; --i) {
    lang_keys_[i] = lang_keys_[i - 1];
    lang_ids_[i] = lang_ids_[i - 1];
  }
  lang_keys_[0] = key;
  lang_ids_[0] = id;
  return id;
}

const char* zeq_atoms_environment::lang_name(uint8_t language) {
  return GetLangShortName(language, lang_name_);
}

void zeq_atoms_environment::reset() {
  if (store_ != nullptr) store_->Reset(0);
}

// Logs the page size and ends the process. It does not return, so the alloc functions go on only
// with a request that fits a page.
void zeq_atoms_environment::overload(uint32_t page_size) {
  char line[96];
  std::snprintf(line, sizeof line, "ExDataBlock capacity overflow (%ld bytes max)!",
                static_cast<long>(page_size));
  Brz_WriteToLogFile("Fatal overload!");
  Brz_WriteToLogFile(line);
  std::exit(-1);
}

char* zeq_atoms_environment::alloc(uint32_t n, int32_t* position) {
  *position = -1;
  if (store_ == nullptr) return nullptr;
  uint32_t page = store_->GetPageSize();
  if (n > page) overload(page);
  int32_t at = store_->GetMem(n);
  // On this and the other failing paths *position keeps the -1 set at the start.
  if (at < 0) return nullptr;
  // GetMem left the bytes' page loaded; no bytes (n 0) lie behind the last item, where JmpTo
  // answers null.
  char* bytes = n == 0 ? store_->JmpTo(at) : store_->CurItemPtr();
  if (bytes == nullptr) return nullptr;
  *position = at;
  return bytes;
}

char* zeq_atoms_environment::at(int32_t position) {
  return store_ == nullptr ? nullptr : store_->JmpTo(position);
}

int32_t zeq_atoms_environment::bytes_at(int32_t position) {
  if (store_ == nullptr || position < 0 || store_->JmpTo(position) == nullptr) return 0;
  uint32_t page = store_->GetPageSize();
  // Counts to the end of the page, not of the item: with pages of 4096 bytes, position 5000 is at
  // offset 904 and answers 3192.
  return static_cast<int32_t>(page - static_cast<uint32_t>(position) % page);
}

char* zeq_atoms_environment::at_least(int32_t position, int32_t need) {
  if (store_ == nullptr || position < 0) return nullptr;
  char* bytes = store_->JmpTo(position);
  const uint32_t page = store_->GetPageSize();
  // Widened to a signed 64-bit value so that a negative need compares as negative; against an
  // unsigned count it would turn into a huge number.
  return bytes != nullptr && static_cast<int64_t>(page - static_cast<uint32_t>(position) % page) >= need ? bytes
                                                                                                       : nullptr;
}

// ---- zeq_memory_atoms_environment

zeq_memory_atoms_environment::zeq_memory_atoms_environment(uint32_t page_size)
    : page_size_(page_size < 1024 ? 1024 : (page_size > (16u << 20) ? (16u << 20) : page_size)) {
  // The page size is already held between 1024 bytes and 16 MiB, so divisions by it are sound. If
  // no page can be had here, alloc tries again.
  add_page();
}

bool zeq_memory_atoms_environment::add_page() {
  ZeroPage page = ZeroPage::Take(page_size_);
  if (!page) return false;
  page.set_used(0);
  pages_.push_back(std::move(page));
  return true;
}

// Keeps the pages for reuse and does not wipe them, so alloc may later hand out bytes with old
// contents. Earlier positions answer null until their range is handed out again.
void zeq_memory_atoms_environment::reset() {
  last_page_ = 0;
  used_ = 0;
}

char* zeq_memory_atoms_environment::alloc(uint32_t n, int32_t* position) {
  *position = -1;
  if (n > page_size_) overload(page_size_);
  if (pages_.empty() && !add_page()) return nullptr;
  // An item is not split over pages. With pages of 1024 bytes, used_ at 1000 and n = 100, the last
  // 24 bytes are skipped and the item gets position 1024. The sum cannot wrap, since both parts
  // are at most one page.
  if (used_ + n > page_size_) {
    const uint64_t next = static_cast<uint64_t>(last_page_ + 1) * page_size_;
    // Positions are int32_t, so an item that would end beyond that range is refused. This and the
    // next check come before last_page_ and used_ change, so a refusal leaves the store as it was.
    if (next + n > 0x7FFFFFFFu) return nullptr;
    // A new page is taken only when none is left over from before a reset.
    if (last_page_ + 1 == pages_.size() && !add_page()) return nullptr;
    ++last_page_;
    used_ = 0;
  }
  const uint32_t offset = used_;
  used_ += n;
  ZeroPage& page = pages_[last_page_];
  // The page's own count only rises here: after a reset it still covers the bytes used earlier,
  // while used_ starts again from 0.
  if (used_ > page.used()) page.set_used(used_);
  // As in the block store: an item of no bytes at the end is not held.
  if (offset >= used_) return nullptr;
  *position = static_cast<int32_t>(static_cast<uint64_t>(last_page_) * page_size_ + offset);
  return pages_[last_page_].get() + offset;
}

char* zeq_memory_atoms_environment::at(int32_t position) {
  if (position < 0) return nullptr;
  // A record's texts lie on the first page mostly: no division for those.
  const uint32_t p = static_cast<uint32_t>(position);
  const uint32_t page = p < page_size_ ? 0 : p / page_size_;
  const uint32_t offset = p < page_size_ ? p : p % page_size_;
  // Pages past last_page_ may exist after a reset but hold nothing. With pages of 1024 bytes,
  // last_page_ 1 and used_ 100, position 1123 is held and 1124 is not.
  if (page > last_page_ || (page == last_page_ && offset >= used_)) return nullptr;
  return pages_[page].get() + offset;
}

int32_t zeq_memory_atoms_environment::bytes_at(int32_t position) {
  if (at(position) == nullptr) return 0;
  const uint32_t p = static_cast<uint32_t>(position);
  // May reach past the bytes handed out: offset 90 of a 1024-byte page answers 934, even when
  // used_ is 100.
  return static_cast<int32_t>(page_size_ - (p < page_size_ ? p : p % page_size_));
}

char* zeq_memory_atoms_environment::at_least(int32_t position, int32_t need) {
  char* bytes = at(position);
  if (bytes == nullptr) return nullptr;
  const uint32_t p = static_cast<uint32_t>(position);
  return static_cast<int64_t>(page_size_ - (p < page_size_ ? p : p % page_size_)) >= need ? bytes : nullptr;
}
