// The maker's product classification: opening dravent.bin, its label tables, item names and the
// hierarchy walks.
#include "model/maker_classification.h"

#include <algorithm>
#include <cstring>

#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "text/lang_table.h"
#include "text/log_file.h"
#include "text/str_compare.h"
#include "text/str_copy.h"

namespace {

// Answers lookups by binary search over sorted, fixed-size items. open() reads the header, joins
// the blocks it points to, then restores both label tables from the text block; close() undoes
// this and also runs first in open() and in the destructor. A name lookup searches the name index
// through the object's own BrzDiv2 methods and follows the entry's position into the text block.
// The hierarchy walks use short-lived hierarchy_view objects instead, so they also work on a block
// the caller passes. A block that could not be joined stays null, and lookups that need it find
// nothing.
constexpr int32_t kLevel1Low = 10000000;
constexpr int32_t kLevel1High = 20000000;
// A joined block of the classification up to this size keeps its pages in memory.
constexpr uint32_t kDvtPagesInMemory = 8u << 20;

// Compares instead of subtracting, because the difference of two distant values could wrap and
// give the wrong sign.
int16_t order(uint32_t a, uint32_t b) { return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0)); }
// Item numbers in the name index and in link keys are sorted as signed values: -1 comes before 0
// here, but after 0 in order().
int16_t order_signed(int32_t a, int32_t b) {
  return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
}

// True when the block holds size bytes from the position, all in one page (where a variable item
// lies).
bool held(ExDataBlock* block, int32_t position, int32_t size) {
  // Negative positions and sizes must go before the casts to unsigned below, which would turn them
  // into huge values.
  if (block == nullptr || position < 0 || size <= 0) return false;
  const uint32_t page = block->GetPageSize();
  // With a page of 32768 bytes, position 32760 and size 8 just fit (32760 + 8 = 32768); size 9
  // would run into the next page and is refused.
  if (static_cast<uint32_t>(position) % page + static_cast<uint32_t>(size) > page) return false;
  // The range lies in one page, so the jump to its last byte answers for the bytes before it too.
  return block->JmpTo(position + size - 1) != nullptr;
}

// The NUL-terminated text at a position of the block; null unless the block holds it whole.
const char* held_text(ExDataBlock* block, int32_t position) {
  if (!held(block, position, 1)) return nullptr;
  const uint32_t page = block->GetPageSize();
  // The scan for the NUL must not leave the page. At position 32760 of a 32768-byte page, room is
  // 8, so a text there has at most 7 characters.
  const size_t room = page - static_cast<uint32_t>(position) % page;
  const size_t length = strnlen(block->JmpTo(position), room);
  // A length equal to room means that no NUL was found in the page. The second held() call covers
  // the text with its NUL, since the first one checked a single byte.
  if (length == room || !held(block, position, static_cast<int32_t>(length) + 1)) return nullptr;
  return block->JmpTo(position);
}

// Searches a hierarchy block: exactly {number, second key}, the first number at or above a bound,
// or the last number below a bound.
class hierarchy_view : public BrzDiv2 {
 public:
  // exact compares both key fields. The other two modes answer 0 for a whole run of items, and the
  // caller takes the start of the run with Find or its end with FindLast.
  enum class mode { exact, at_or_above, below };
  hierarchy_view(ExDataBlock* block, mode m) : block_(block), mode_(m) {}
  int32_t LastIndex() override { return block_->FixGetMaxUsedNum(); }
  void* GetItem(int32_t index) override { return block_->FixJumpTo(index); }
  int16_t Compare(const void* item, const void* key) override {
    const uint32_t number = DecodeFixed32(item);
    const uint32_t* k = static_cast<const uint32_t*>(key);
    switch (mode_) {
      case mode::exact: {
        const int16_t first = order(number, k[0]);
        return first != 0 ? first : order(DecodeFixed32(static_cast<const char*>(item) + 4), k[1]);
      }
      // Numbers 5, 7, 9 with bound 6 compare as -1, 0, 0, so the first match is 7 although 6
      // itself is absent.
      case mode::at_or_above: return static_cast<int16_t>(number < k[0] ? -1 : 0);
      // Numbers 5, 7, 9 with bound 9 compare as 0, 0, 1, so the last match is 7: the bound itself
      // is excluded.
      case mode::below: return static_cast<int16_t>(number < k[0] ? 0 : 1);
    }
    return 0;
  }

 private:
  // Borrowed, so the view must not outlive the block.
  ExDataBlock* block_;
  mode mode_;
};

// A block whose items begin with the hierarchy key.
bool hierarchy_block(ExDataBlock* block) {
  // Items longer than the key are accepted, since the searches read just the first 8 bytes. A
  // block of variable items has step 0 and is refused.
  return block != nullptr && block->GetFixStep() >= static_cast<uint32_t>(kDvtHierarchyKeySize);
}

}  // namespace

int32_t product_code_with_level(const char* code) {
  if (code == nullptr || std::strlen(code) != 7) return -1;
  int32_t value = 0;
  for (int i = 0; i < 7; ++i) {
    if (code[i] < '0' || code[i] > '9') return -1;
    // Seven digits give at most 9999999, so neither this sum nor the level added below can
    // overflow.
    value = value * 10 + (code[i] - '0');
  }
  // Level 1 must be tested first, because its codes also end in "00": "1200000" would otherwise
  // become 21200000 instead of 11200000. "1234500" gives 21234500 and "1234567" gives 31234567.
  const int32_t level = std::strncmp(code + 2, "00000", 5) == 0 ? 1
                        : std::strncmp(code + 5, "00", 2) == 0 ? 2
                                                               : 3;
  return level * 10000000 + value;
}

// ---------------------------------------------------------------------------------------------
// Dvt_Defaults

uint8_t Dvt_Defaults::version_index() { return 0; }
const char* Dvt_Defaults::version_name() { return "WF4"; }
uint8_t Dvt_Defaults::localisation_index() { return 0; }
const char* Dvt_Defaults::localisation_name() { return "KI"; }
// Goes through the virtual version_index(), so a subclass that overrides just that method changes
// this lookup as well.
uint8_t Dvt_Defaults::cur_version_index(const char*) { return version_index(); }
const char* Dvt_Defaults::cur_version_name(uint8_t) { return version_name(); }
uint8_t Dvt_Defaults::cur_localisation_index(const char*) { return localisation_index(); }
const char* Dvt_Defaults::cur_localisation_name(uint8_t) { return localisation_name(); }

// ---------------------------------------------------------------------------------------------
// Label tables

int32_t dvt_label_table::save_size() { return (last_index() + 1) * kDvtLabelSize; }

int32_t dvt_label_table::save(ExDataBlock* block) {
  const int32_t size = save_size();
  // An empty table takes no item in the block. Its size of 0 makes restore() succeed without
  // looking at the position.
  if (block == nullptr || size == 0) return -1;
  const int32_t position = block->GetMem(static_cast<uint32_t>(size));
  char* bytes = position < 0 ? nullptr : block->JmpTo(position);
  if (bytes == nullptr) return -1;
  // Labels have at most 7 characters, so the zero fill leaves a NUL behind each: "WF4" is followed
  // by five zero bytes.
  std::memset(bytes, 0, static_cast<size_t>(size));
  for (size_t i = 0; i < labels_.size(); ++i)
    std::memcpy(bytes + i * kDvtLabelSize, labels_[i].data(), labels_[i].size());
  return position;
}

bool dvt_label_table::restore(int32_t size, ExDataBlock* block, int32_t position) {
  labels_.clear();
  if (size < 0) return false;
  // A size of 20 gives 2 labels, and 4096 gives 512, cut to 255. The cap keeps indexes within
  // 0-254, which leaves 255 free to mean "absent".
  const int32_t count = std::min<int32_t>(size / kDvtLabelSize, kDvtNoLabel);
  // Must come before held(), which refuses a size of 0.
  if (count == 0) return true;
  if (!held(block, position, count * kDvtLabelSize)) return false;
  const char* bytes = block->JmpTo(position);
  for (int32_t i = 0; i < count; ++i)
    labels_.emplace_back(bytes + i * kDvtLabelSize, strnlen(bytes + i * kDvtLabelSize, kDvtLabelSize - 1));
  return true;
}

bool dvt_label_table::add(const char* label) {
  if (labels_.size() >= kDvtNoLabel) return false;
  // A null label is stored as an empty one and still takes an index, so the labels after it keep
  // their places.
  labels_.emplace_back(label == nullptr ? "" : label, label == nullptr ? 0 : strnlen(label, kDvtLabelSize - 1));
  return true;
}

// The pointer belongs to the table and is good until the table is next changed or cleared.
const char* dvt_label_table::at(int32_t index) const {
  return index < 0 || index > last_index() ? nullptr : labels_[index].c_str();
}

// Searches from the front, so the lowest index wins if a restored table holds a label twice.
uint8_t dvt_label_table::find(const char* label) const {
  if (label == nullptr) return kDvtNoLabel;
  for (size_t i = 0; i < labels_.size(); ++i) {
    if (labels_[i] == label) return static_cast<uint8_t>(i);
  }
  return kDvtNoLabel;
}

// ---------------------------------------------------------------------------------------------
// Link set

namespace {

// Compares field by field, not with memcmp, because the number is little-endian and signed: 256 is
// stored as 00 01 00 00 and would sort before 1, stored as 01 00 00 00.
int compare_link_keys(const char* a, const char* b) {
  int16_t c = order(static_cast<uint8_t>(a[0]), static_cast<uint8_t>(b[0]));
  if (c == 0) c = order(static_cast<uint8_t>(a[1]), static_cast<uint8_t>(b[1]));
  if (c == 0) c = order_signed(DecodeInt32(a + 2), DecodeInt32(b + 2));
  if (c == 0) c = order(static_cast<uint8_t>(a[6]), static_cast<uint8_t>(b[6]));
  return c;
}

}  // namespace

int dravent_link::compare(const void* left, const void* right, void*) {
  return compare_link_keys(static_cast<const char*>(left), static_cast<const char*>(right));
}

// Must give the same order as compare(), or a search would miss items in the set that compare()
// sorted; both therefore share compare_link_keys.
int dravent_link::compare_key(const void* item, const void* key, void*) {
  return compare_link_keys(static_cast<const char*>(item), static_cast<const char*>(key));
}

// ---------------------------------------------------------------------------------------------
// Opening

brz9_DraventProducts::brz9_DraventProducts() = default;

brz9_DraventProducts::~brz9_DraventProducts() { close(); }

bool brz9_DraventProducts::join(int32_t position, std::unique_ptr<ExDataBlock>* block) {
  block->reset();
  // No block can start inside the header, so this also turns away 0 and -1.
  if (position < kDvtHeaderSize) return false;
  auto joined = std::make_unique<ExDataBlock>();
  if (joined->Join(nullptr, file_, position) != 1) return false;
  // Product names are looked up for every product line shown: the pages stay in memory.
  joined->KeepPagesInMemory(kDvtPagesInMemory);
  *block = std::move(joined);
  return true;
}

bool brz9_DraventProducts::open(const char* folder) {
  // Closing first means that a failed open leaves the object closed, not still on the former
  // folder.
  close();
  if (folder == nullptr || folder[0] == '\0') return false;
  folder_ = folder;
  file_ = FileOpenExisting((folder_ + "/" + kDraventFileName).c_str(), 1, 1);
  if (file_ == kNoFile) {
    folder_.clear();
    return false;
  }
  if (FileSeek(file_, 0) != 0 || FileRead(file_, header_, kDvtHeaderSize) != kDvtHeaderSize) {
    Brz_WriteToLogFile("dravent.bin: the file is shorter than its header");
    close();
    return false;
  }
  // The results of join() can be ignored, because a failure leaves the pointer null and the checks
  // below look at that.
  join(DecodeInt32(header_ + kDvtHierarchyAt), &hierarchy_);
  join(DecodeInt32(header_ + kDvtNameIndexAt), &names_);
  join(DecodeInt32(header_ + kDvtTextsAt), &texts_);
  if (hierarchy_ != nullptr && !hierarchy_block(hierarchy_.get())) hierarchy_.reset();
  // Compare and item_name read fixed offsets up to byte 11, so a name block with another item size
  // is dropped.
  if (names_ != nullptr && names_->GetFixStep() != static_cast<uint32_t>(kDvtNameItemSize))
    names_.reset();
  if (texts_ != nullptr && texts_->GetFixStep() != 0) texts_.reset();
  if (hierarchy_ == nullptr || names_ == nullptr || texts_ == nullptr)
    Brz_WriteToLogFile("dravent.bin: a block is left out");
  // Needs texts_ in its final state, since the labels lie there. Both tables are restored before
  // either result is tested, so a bad version table does not stop the localisations from loading.
  const bool versions = versions_.restore(DecodeInt32(header_ + kDvtVersionsSizeAt), texts_.get(),
                                          DecodeInt32(header_ + kDvtVersionsAt));
  const bool localisations =
      localisations_.restore(DecodeInt32(header_ + kDvtLocalisationsSizeAt), texts_.get(),
                             DecodeInt32(header_ + kDvtLocalisationsAt));
  if (!versions || !localisations)
    Brz_WriteToLogFile("dravent.bin: a label table lies outside the text block");
  return true;
}

void brz9_DraventProducts::close() {
  end_convert();
  if (links_ != nullptr) links_->fsa_Close();
  links_.reset();
  // The blocks were joined to file_, so they are released before it is closed.
  hierarchy_.reset();
  names_.reset();
  texts_.reset();
  versions_.clear();
  localisations_.clear();
  FileClose(file_);
  file_ = kNoFile;
  folder_.clear();
  std::memset(header_, 0, sizeof header_);
}

int32_t brz9_DraventProducts::last_lang_index() const {
  if (file_ == kNoFile) return -1;
  // The header stores the last index, not a count: 0 means one language. A stored 300 becomes 127,
  // which keeps lang_at() inside the 128 language bytes.
  return std::min<int32_t>(DecodeFixed16(header_ + kDvtLastLanguageAt), kDvtLanguageCount - 1);
}

uint8_t brz9_DraventProducts::lang_at(int32_t index) const {
  if (index < 0 || index > last_lang_index()) return 0;
  return header_[kDvtLanguagesAt + index];
}

// ---------------------------------------------------------------------------------------------
// Labels

uint8_t brz9_DraventProducts::find_version(const char* label) { return versions_.find(label); }

uint8_t brz9_DraventProducts::find_localisation(const char* label) {
  return localisations_.find(label);
}

const char* brz9_DraventProducts::version_at(uint8_t index) {
  // kDvtNoLabel lies beyond the table, whose last index is at most 254, so a failed find_version()
  // gives "" here.
  const char* label = versions_.at(index);
  return label == nullptr ? "" : label;
}

const char* brz9_DraventProducts::localisation_at(uint8_t index) {
  return localisations_.at(index);
}

const char* brz9_DraventProducts::localisation_name() {
  const char* label = localisation_at(0);
  return label == nullptr ? "" : label;
}

// ---------------------------------------------------------------------------------------------
// Names

int32_t brz9_DraventProducts::LastIndex() {
  return names_ == nullptr ? -1 : names_->FixGetMaxUsedNum();
}

void* brz9_DraventProducts::GetItem(int32_t index) {
  return names_ == nullptr ? nullptr : names_->FixJumpTo(index);
}

int16_t brz9_DraventProducts::Compare(const void* item, const void* key) {
  const uint8_t* i = static_cast<const uint8_t*>(item);
  const name_key* k = static_cast<const name_key*>(key);
  int16_t c = order(i[0], k->version);
  if (c == 0) c = order(i[1], k->localisation);
  if (c == 0) c = order_signed(DecodeInt32(i + 2), k->number);
  if (c == 0) c = order(i[6], k->level);
  // Language is the last sort field, so leaving it out keeps the index sorted for the search:
  // entries of one item in languages 1, 2 and 7 then all compare as equal.
  if (c == 0 && language_mode_ == 1) c = order(i[7], k->language);
  return c;
}

// Passes the mode to Compare through the member language_mode_ and sets it back to 1 afterwards.
// Two lookups on one object must therefore not overlap.
bool brz9_DraventProducts::find_name(const name_key& key, bool with_language, int32_t* index) {
  language_mode_ = with_language ? 1 : 0;
  *index = Find(&key, 0);
  language_mode_ = 1;
  return *index >= 0;
}

const char* brz9_DraventProducts::text_at(int32_t position) {
  return held_text(texts_.get(), position);
}

bool brz9_DraventProducts::item_name(uint8_t version, uint8_t localisation, int32_t number,
                                     uint8_t level, uint8_t* language, char* text, size_t size) {
  // Emptied before the search, so each failure below leaves an empty text.
  StrCheckCopy(text, "", size);
  name_key key = {version, localisation, number, level, *language};
  int32_t index = -1;
  if (!find_name(key, true, &index)) {
    key.language = kLangEnglish;
    // If an item has names in languages 5 and 7 and 3 is asked for, the first two searches miss
    // and the third ignores the language, so *language becomes 5.
    if (!find_name(key, true, &index) && !find_name(key, false, &index)) return false;
  }
  const char* entry = static_cast<const char*>(GetItem(index));
  const char* name = entry == nullptr ? nullptr : text_at(DecodeInt32(entry + 8));
  // *language is still untouched here, so a caller keeps its own value when no name is found.
  if (name == nullptr) return false;
  *language = static_cast<uint8_t>(entry[7]);
  StrCheckCopy(text, name, size);
  return true;
}

bool brz9_DraventProducts::name_by_code(const char* version, int32_t number, uint8_t* language,
                                        char* text, size_t size) {
  return item_name(find_version(version), 0, number, 0, language, text, size);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

void brz9_DraventProducts::for_each_top_item(brz9_integrated_products* integrated,
                                             dvt_item_callback callback, ExDataBlock* block) {
  if (block == nullptr) block = hierarchy_.get();
  if (!hierarchy_block(block) || callback == nullptr) return;
  const int32_t last = block->FixGetMaxUsedNum();
  for (int32_t i = 0; i <= last; ++i) {
    const char* item = block->FixJumpTo(i);
    if (item == nullptr) return;
    const uint32_t number = DecodeFixed32(item);
    // Level-1 numbers are the lowest in the sorted block, so the first number outside their range
    // ends the walk without reading the deeper levels.
    if (number < static_cast<uint32_t>(kLevel1Low) || number >= static_cast<uint32_t>(kLevel1High) ||
        callback(integrated, number, item) == 0)
      return;
  }
}

bool brz9_DraventProducts::for_each_child(uint32_t number, brz9_integrated_products* integrated,
                                          dvt_item_callback callback, ExDataBlock* block) {
  if (block == nullptr) block = hierarchy_.get();
  if (!hierarchy_block(block) || callback == nullptr) return false;
  const uint32_t wanted[2] = {number, kDvtAnySecondKey};
  hierarchy_view exact(block, hierarchy_view::mode::exact);
  // The parent must be stored with the second key that has every bit set; its children may have
  // other second keys.
  if (exact.Find(wanted, 0) < 0) return false;
  uint32_t low = 0;
  uint32_t high = 0;
  switch (number / 10000000u) {
    // 11200000 / 100000 = 112, and % 100 leaves 12, so the range is 21200000 up to but not
    // including 21300000.
    case 1: low = 20000000u + (number / 100000u % 100u) * 100000u; high = low + 100000u; break;
    // 21234500 / 100 = 212345, and % 100000 leaves 12345, so the range is 31234500 up to but not
    // including 31234600.
    case 2: low = 30000000u + (number / 100u % 100000u) * 100u; high = low + 100u; break;
    default: return false;
  }
  hierarchy_view at_or_above(block, hierarchy_view::mode::at_or_above);
  hierarchy_view below(block, hierarchy_view::mode::below);
  const int32_t first = at_or_above.Find(&low, 0);
  const int32_t last = below.FindLast(&high);
  // For a parent without children, first is the next larger item or -1, and last is the item
  // before the range. The loop then makes no call, and the result is still true.
  for (int32_t i = first; first >= 0 && i <= last; ++i) {
    const char* item = block->FixJumpTo(i);
    if (item == nullptr || callback(integrated, DecodeFixed32(item), item) == 0) break;
  }
  return true;
}
