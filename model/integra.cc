// The integrated product classification: the guide over the classifier and its three sources.
//
// Children of an item (collected into the work block, then handed out in order):
//   -1: top digit '2' the top themes, '4' the maker's top items, '5' none; each found in the
//       classifier by its code (a maker's number by its last 7 digits);
//   '2': the themes guide's children of the item number; '3': the "itg0" links (type 1, language
//   255); '4', '5': the maker's children of the item number; '6': with data language 18 the
//   "itg0" links (type 3, language 18); other levels none.
// Parent of an item (find_parent): '3' the code "T", c[1], c[2], "000"; '5' under the top digit
// '4' the code c[0], c[1], "00000", else the first "itg0" link (type 2, language 255); '6' the code
// c[0..4], "00"; '8' with mark '5' or '6' the parent number's last 7 digits; none otherwise.
#include "model/integra.h"

#include <cstdio>
#include <cstring>

#include "model/edition_folder.h"
#include "model/free_products.h"
#include "model/integra_scheme.h"
#include "model/link_abs.h"
#include "model/link_keys.h"
#include "model/maker_classification.h"
#include "model/themes.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"

namespace {

// Bounds both upward walks, is_within and path_of, so that links that lead back to an earlier item
// cannot keep them running.
constexpr int32_t kMaxDepth = 16;

// Always ends the text within size and treats a null text as empty. With size 4, "abcdef" is
// stored as "abc".
void copy_text(char* out, size_t size, const char* text) {
  if (out == nullptr || size == 0) return;
  // strnlen stops at size - 1, which keeps the last byte for the NUL even when the source is
  // longer.
  const size_t n = text == nullptr ? 0 : strnlen(text, size - 1);
  if (n > 0) std::memcpy(out, text, n);
  out[n] = '\0';
}

// Appends the text to out (size bytes), cut to fit.
void append_text(char* out, size_t size, const char* text) {
  // The bounded length makes a buffer without a NUL count as full, and nothing is written then.
  // With size 8 and "12345" in the buffer, appending "678" has three bytes left and gives
  // "1234567".
  const size_t used = strnlen(out, size);
  if (used + 1 < size) copy_text(out + used, size - used, text);
}

}  // namespace

brz9_integrated_products::brz9_integrated_products(page_module_abs* /*module*/, ExDBSet* storage,
                                                   zeq_products_scheme* scheme)
    : storage_(storage), scheme_(scheme) {}

// The block is given back here and not in close(), because close() also runs at the start of each
// open() and the same block serves the next edition.
brz9_integrated_products::~brz9_integrated_products() {
  close();
  if (storage_ != nullptr && block_index_ >= 0) storage_->FreeBlock(block_index_);
}

void* brz9_integrated_products::on() {
  Brz_WriteToLogFile("curency_diapasones::on(... NOT USED!");
  return nullptr;
}

bool brz9_integrated_products::open(const brz_editions_mgr* editions, bool next) {
  // Everything opened from the previous folder goes first, since the sources opened later must
  // come from the same edition as the classifier.
  close();
  // Kept for the sources that are opened on first use; they work out their folder from these two
  // values long after this call.
  editions_ = editions;
  next_ = next;
  const char* folder = edition_folder_of(editions, next);
  classifier_ = new fsa_all_complex_ps(storage_);
  if (folder[0] == '\0' || !classifier_->open(folder)) {
    // A classifier that did not open is deleted at once, so a non-null classifier_ means an open
    // one. The other methods test only the pointer.
    delete classifier_;
    classifier_ = nullptr;
    return false;
  }
  return true;
}

// May be called at any time and repeatedly, as deleting null does nothing. The edition, the flag,
// the data language and the work block are kept.
void brz9_integrated_products::close() {
  delete classifier_;
  classifier_ = nullptr;
  delete links_;
  links_ = nullptr;
  links_open_ = false;
  delete dravent_;
  dravent_ = nullptr;
  delete themes_;
  themes_ = nullptr;
  delete free_products_;
  free_products_ = nullptr;
  // With both child indexes at -1 and the name level at 0, next_child and next_name report the end
  // instead of continuing a walk over the old edition.
  cursor_ = -1;
  child_cursor_ = -1;
  child_last_ = -1;
  name_level_ = 0;
  name_cursor_ = -1;
}

bool brz9_integrated_products::open_links() {
  if (links_ == nullptr) links_ = new itg_LINK();
  // The table has its own open flag here. After a failure the object stays and the flag is still
  // false, so the next call tries the same object again.
  if (!links_open_) links_open_ = links_->open(edition_folder_of(editions_, next_));
  return links_open_;
}

bool brz9_integrated_products::open_themes() {
  if (themes_ == nullptr) themes_ = new zeq_themes();
  return themes_->is_open() || themes_->open(editions_, next_);
}

bool brz9_integrated_products::open_free_products() {
  if (free_products_ == nullptr) free_products_ = new brz9_free_products(editions_, next_);
  // The products are reused only while they are in the current data language and hold at least one
  // item. After set_language the first use therefore opens them again in the new language.
  return (free_products_->language() == language_ && free_products_->LastIndex() >= 0) ||
         free_products_->open(language_);
}

bool brz9_integrated_products::open_dravent() {
  if (dravent_ == nullptr) dravent_ = new brz9_DraventProducts();
  return dravent_->is_open() || dravent_->open(edition_folder_of(editions_, next_));
}

// The pointer is lent: this object keeps ownership, and close(), which open() also runs, deletes
// what it points to.
brz9_DraventProducts* brz9_integrated_products::dravent_products() {
  return open_dravent() ? dravent_ : nullptr;
}

// The common gate for the methods that need a decoded item: a closed classifier, a negative index
// such as -1 and an index past the end all end in false here, with out unchanged.
bool brz9_integrated_products::read(int32_t item, integra_item* out) {
  char record[kIntegraItemSize];
  if (classifier_ == nullptr || !classifier_->item_at(item, record)) return false;
  *out = integra_item::decode(record);
  return true;
}

// A code can occur several times in the classifier; this gives the first occurrence in sort order,
// so parents and children found by code refer to that one.
int32_t brz9_integrated_products::index_of_code(const char* code) {
  int32_t index = -1;
  if (classifier_ == nullptr || !classifier_->find(code, &index, nullptr)) return -1;
  return index;
}

int32_t brz9_integrated_products::find(const char* code) { return index_of_code(code); }

bool brz9_integrated_products::code(char* text, size_t size, int32_t item) {
  integra_item found;
  const bool ok = read(item, &found);
  // The text is written on failure too, so the caller gets an empty string and not old bytes.
  copy_text(text, size, ok ? found.code : "");
  return ok;
}

char brz9_integrated_products::level_of_item(int32_t item) {
  integra_item found;
  return read(item, &found) ? found.level : 0;
}

bool brz9_integrated_products::item_record(char* record, int32_t item, char* path, size_t path_size,
                                           integra_numbering numbering, void* extra) {
  if (classifier_ == nullptr || !classifier_->item_at(item, record)) return false;
  // The path is optional; without a buffer the numbering and extra are not used.
  if (path != nullptr) path_text(path, path_size, item, numbering, extra);
  return true;
}

// ---- walks

bool brz9_integrated_products::first(int32_t* item) {
  cursor_ = -1;
  return next(item);
}

bool brz9_integrated_products::next(int32_t* item) {
  *item = -1;
  if (classifier_ == nullptr) return false;
  const int32_t last = classifier_->last_index();
  char record[kIntegraItemSize];
  while (cursor_ < last) {
    // The cursor moves before the read, so the following call starts after the item just given. An
    // item that cannot be read ends this call with false.
    if (!classifier_->item_at(++cursor_, record)) return false;
    if (record[kIntegraMarkOffset] == kIntegraListed) {
      *item = cursor_;
      return true;
    }
  }
  return false;
}

// The block is taken from the set once and then reused, so each first_child discards the previous
// list. A caller that descends into a child must first copy out the remaining siblings.
ExDataBlock* brz9_integrated_products::work_block() {
  if (storage_ == nullptr) return nullptr;
  if (block_index_ < 0) block_index_ = storage_->OcupateBlock();
  ExDataBlock* block = block_index_ < 0 ? nullptr : storage_->Block(block_index_);
  if (block == nullptr || block->Reset(4) != 0) return nullptr;
  return block;
}

// Needs an open classifier and a successful work_block() before it, both of which first_child
// checks. Indexes outside the classifier are dropped silently, which is how the -1 of an unknown
// code disappears.
void brz9_integrated_products::add_child(int32_t index) {
  ExDataBlock* block = storage_->Block(block_index_);
  const bool item = index >= 0 && index <= classifier_->last_index();
  char* entry = !item || block == nullptr ? nullptr : block->FixGetMem();
  if (entry == nullptr) return;
  EncodeInt32(entry, index);
  // Counted only after the entry is stored, so child_last_ stays the index of the last child in
  // the block, and -1 while there are none.
  ++child_last_;
}

void brz9_integrated_products::add_child_code(const char* code) { add_child(index_of_code(code)); }

void brz9_integrated_products::add_child_number(int32_t number) {
  char code[kIntegraCodeSize];
  integra_code_of_number(number, code);
  add_child_code(code);
}

// The children come in the order of the links, and an ID linked twice is added twice. When the
// table cannot be opened the item simply has no children.
void brz9_integrated_products::add_linked(uint8_t type, uint8_t language, int32_t item) {
  if (!open_links()) return;
  itg_LINK_KEY key(type, language, item);
  link_ID id;
  for (bool ok = links_->first(&id, &key); ok; ok = links_->next(&id)) add_child(id.id());
}

int32_t brz9_integrated_products::first_linked(uint8_t type, uint8_t language, int32_t item) {
  if (!open_links()) return -1;
  itg_LINK_KEY key(type, language, item);
  link_ID id;
  // Only the first link is looked at. If its ID lies past the end of the classifier the result is
  // -1, and later links are not tried.
  if (!links_->first(&id, &key) || id.id() > classifier_->last_index()) return -1;
  return id.id();
}

// Collects the complete list before giving the first child. The walks over the themes, the links
// and the maker's classification are finished by then, so the caller may use those sources between
// calls to next_child.
bool brz9_integrated_products::first_child(int32_t* child, int32_t item) {
  child_last_ = -1;
  child_cursor_ = -1;
  *child = -1;
  if (classifier_ == nullptr || work_block() == nullptr) return false;
  if (item == -1) {
    // Without a scheme the top digit is 0, which matches neither branch, so the root has no
    // children.
    const char top = scheme_ == nullptr ? 0 : scheme_->current_scheme();
    if (top == '2' && open_themes()) {
      int32_t theme = -1;
      for (bool ok = themes_->first_child(&theme, -1); ok; ok = themes_->next_child(&theme)) {
        char code[kThemeCodeSize];
        // The themes guide has indexes of its own; the code is what carries a theme over to its
        // classifier index. A theme whose code the classifier lacks is left out.
        if (themes_->code(code, sizeof code, theme)) add_child_code(code);
      }
    } else if (top == '4') {
      add_dravent_tops();
    }
  } else {
    integra_item found;
    if (!read(item, &found)) return false;
    switch (found.level) {
      case '2':
        if (open_themes()) {
          int32_t theme = -1;
          // For this level the item's number is the theme's index in the themes guide, so it can
          // be passed on as the parent there.
          for (bool ok = themes_->first_child(&theme, found.number); ok; ok = themes_->next_child(&theme)) {
            char code[kThemeCodeSize];
            if (themes_->code(code, sizeof code, theme)) add_child_code(code);
          }
        }
        break;
      case '3':
        add_linked(kItgChildrenOfTheme, kItgAnyLanguage, item);
        break;
      case '4':
      case '5':
        add_dravent_children(found.number);
        break;
      case '6':
        if (language_ == 18) add_linked(kItgFreeProductsOfItem, 18, item);
        break;
      default:
        break;
    }
  }
  return next_child(child);
}

bool brz9_integrated_products::next_child(int32_t* child) {
  *child = -1;
  ExDataBlock* block = block_index_ < 0 ? nullptr : storage_->Block(block_index_);
  // The cursor is checked against both this object's count and the block's own last used entry.
  // With two children child_last_ is 1: the calls give entries 0 and 1, and the third call returns
  // false with -1.
  if (block == nullptr || child_cursor_ >= child_last_ || child_cursor_ >= block->FixGetMaxUsedNum()) return false;
  const char* entry = block->FixJumpTo(++child_cursor_);
  if (entry == nullptr) return false;
  *child = DecodeInt32(entry);
  return true;
}

// Mostly builds the parent's code from the item's code and looks it up; only level '5' below a top
// other than '4' needs the link table. A parent code missing from the classifier gives false.
bool brz9_integrated_products::find_parent(char top_digit, int32_t* parent, int32_t item) {
  *parent = -1;
  integra_item found;
  // The digits are compared as characters. Under top digit '4' an item of level '4' or lower has
  // no parent, so walks upward end at the scheme's top level.
  if (!read(item, &found) || found.level <= top_digit) return false;
  const char* c = found.code;
  char code[kIntegraCodeSize] = {};
  switch (found.level) {
    case '3':
      // Keeps the second and third characters of the code: "T12034" gives "T12000".
      std::snprintf(code, sizeof code, "T%.2s000", c + 1);
      break;
    case '5':
      if (top_digit == '4') {
        // Keeps the first two characters: "1234500" gives "1200000".
        std::snprintf(code, sizeof code, "%.2s00000", c);
      } else {
        *parent = first_linked(kItgParentOfGroup, kItgAnyLanguage, item);
        return *parent >= 0;
      }
      break;
    case '6':
      // Keeps the first five characters: "1234567" gives "1234500".
      std::snprintf(code, sizeof code, "%.5s00", c);
      break;
    case '8':
      // Only these two marks say that parent_number holds a parent; with another mark the number
      // is not used.
      if (found.mark != kIntegraParentOfLevel5 && found.mark != kIntegraParentOfLevel6) return false;
      integra_code_of_number(found.parent_number, code);
      break;
    default:
      return false;
  }
  *parent = index_of_code(code);
  return *parent >= 0;
}

bool brz9_integrated_products::parent(int32_t* parent, int32_t item) {
  // Without a scheme the digit 0 is passed, which stops no level that has a digit, so parents are
  // followed as far as the codes and links lead.
  return find_parent(scheme_ == nullptr ? 0 : scheme_->current_scheme(), parent, item);
}

// The item itself is not tested, so an item is not within itself unless its parents lead back to
// it. An ancestor of -1 gives false, because a missing parent ends the walk before the comparison.
bool brz9_integrated_products::is_within(int32_t item, int32_t ancestor) {
  int32_t current = item;
  for (int32_t step = 0; step < kMaxDepth; ++step) {
    int32_t above = -1;
    if (!parent(&above, current)) return false;
    if (above == ancestor) return true;
    current = above;
  }
  return false;
}

bool brz9_integrated_products::is_shown(int32_t item) {
  if (item == -1) return true;
  const char level = level_of_item(item);
  if (level >= '2' && level <= '5') return true;
  if (level != '6' || language_ != 18 || !open_links()) return false;
  itg_LINK_KEY key(kItgFreeProductsOfItem, 18, item);
  // A count is enough here; the linked items are not read or checked against the classifier.
  return links_->count_records(&key) > 0;
}

// ---- names

bool brz9_integrated_products::name(int32_t item, uint8_t* language, char* text, size_t size) {
  // Written before anything can fail, so that a bad index, an unknown level or a source that does
  // not open leaves a defined text.
  copy_text(text, size, kIntegraNameError);
  integra_item found;
  if (!read(item, &found)) return false;
  switch (found.level) {
    case '2':
    case '3':
      return open_themes() && themes_->name(found.number, language, text, size);
    case '4':
    case '5':
    case '6':
      return dravent_name(found.number, language, text, size);
    case '8':
      return open_free_products() && free_products_->name(found.number, language, text, size);
    default:
      return false;
  }
}

// Sets up the walk that next_name continues. For other levels name_level_ stays 0, so the one name
// given here is not followed by a second.
bool brz9_integrated_products::first_name(int32_t item, uint8_t* language, char* text, size_t size) {
  name_level_ = 0;
  name_cursor_ = -1;
  name_languages_.clear();
  integra_item found;
  if (!read(item, &found)) {
    copy_text(text, size, kIntegraNameError);
    return false;
  }
  if (found.level < '4' || found.level > '6') return name(item, language, text, size);
  name_level_ = found.level;
  name_number_ = found.number;
  if (open_dravent()) {
    // The languages are copied into the object, so the walk needs only its cursor and the item
    // number. If the maker's classification does not open, the list stays empty and next_name
    // returns false.
    for (int32_t i = 0; i <= dravent_->last_lang_index(); ++i) name_languages_.push_back(dravent_->lang_at(i));
  }
  return next_name(language, text, size);
}

bool brz9_integrated_products::next_name(uint8_t* language, char* text, size_t size) {
  if (name_level_ < '4' || name_level_ > '6' ||
      name_cursor_ + 1 >= static_cast<int32_t>(name_languages_.size()))
    return false;
  // The cursor moves before the lookup, so after a false for one language a further call tries the
  // next one.
  const uint8_t wanted = name_languages_[++name_cursor_];
  *language = wanted;
  // The lookup can report a language other than the one asked for through the same parameter;
  // comparing it with the wanted one rejects such a name.
  return dravent_name(name_number_, language, text, size) && *language == wanted;
}

// ---- paths

void brz9_integrated_products::path_text(char* out, size_t size, int32_t item, integra_numbering numbering,
                                         void* extra) {
  // path_of only appends, so the buffer must hold an empty string before the first step.
  copy_text(out, size, "");
  path_of(out, size, item, numbering, extra, 0);
}

// Goes up to the parent before appending its own code, so the path reads from the top down,
// without separators. Under top digit '4', "1234567" with parents "1234500" and "1200000" gives
// "120000012345001234567". Without a parent the path starts at the item itself.
void brz9_integrated_products::path_of(char* out, size_t size, int32_t item, integra_numbering numbering,
                                       void* extra, int32_t depth) {
  integra_item found;
  // An unreadable item or the depth limit adds nothing, and the levels below still append their
  // codes.
  if (depth >= kMaxDepth || !read(item, &found)) return;
  int32_t above = -1;
  switch (found.level) {
    case '2':
    case '3':
      append_text(out, size, found.code);
      break;
    case '4':
    case '5':
    case '6':
      if (parent(&above, item)) path_of(out, size, above, numbering, extra, depth + 1);
      if (numbering != nullptr) {
        char number[16];
        // Eight hexadecimal digits, two brackets and the NUL take 11 of the 16 bytes. A number of
        // 255 gives "[000000FF]", and a negative one shows its 32-bit pattern.
        std::snprintf(number, sizeof number, "[%.8X]", static_cast<uint32_t>(numbering(item, extra)));
        append_text(out, size, number);
      }
      append_text(out, size, found.code);
      break;
    case '8':
      if (parent(&above, item)) path_of(out, size, above, numbering, extra, depth + 1);
      append_text(out, size, found.code);
      break;
    default:
      break;
  }
}

// ---- the maker's classification

int32_t brz9_integrated_products::on_dravent_item(brz9_integrated_products* integrated, uint32_t number,
                                                  const char* /*item*/) {
  integrated->add_child_number(static_cast<int32_t>(number));
  return 1;
}

// The callback writes to the work block, so this and add_dravent_children may run only after
// work_block() has emptied it, as in first_child.
void brz9_integrated_products::add_dravent_tops() {
  if (open_dravent()) dravent_->for_each_top_item(this, on_dravent_item, nullptr);
}

void brz9_integrated_products::add_dravent_children(int32_t number) {
  if (open_dravent()) dravent_->for_each_child(static_cast<uint32_t>(number), this, on_dravent_item, nullptr);
}

bool brz9_integrated_products::dravent_name(int32_t number, uint8_t* language, char* text, size_t size) {
  if (!open_dravent()) return false;
  return dravent_->item_name(0, 0, number, 0, language, text, size);
}
