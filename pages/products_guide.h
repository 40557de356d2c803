// The products guide: the integrated product classification of the open database as a guide
// tree (groups of the levels '2' to '5', products '6' and cross references '8'), each line with
// its code, name, translation and four company counts in the current region. products_guide is
// the classification-bound guide, all_products_guide the site's instance; htm_list_PRODUCT_item
// is its line with the 59-byte path key, PRODUCTS_MODERATOR the filter its lines ask.
#ifndef BRZ_PAGES_PRODUCTS_GUIDE_H_
#define BRZ_PAGES_PRODUCTS_GUIDE_H_

#include <cstddef>
#include <cstdint>

#include "model/link_keys.h"
#include "pages/htm_list_item.h"
#include "pages/uni_guide.h"

class brz9_integrated_products;
class brz9j_scheme_site;
class pe_rotation;
class zeq_database_Ex;
class zeq_main_link;
class zeq_products_scheme;

// The path key: level digit, item index, six path entries (level digits, orders, indexes).
inline constexpr int32_t kProductKeySize = 59;
inline constexpr int32_t kProductPathEntries = 6;
inline constexpr int32_t kProductKeyDigitsAt = 5;
inline constexpr int32_t kProductKeyOrdersAt = 11;
inline constexpr int32_t kProductKeyIndexesAt = 35;
// The order of an item without one of its own.
inline constexpr int32_t kProductNoOrder = 2000000000;
// The code cell and the count cells of levels above '6'.
inline constexpr char kNoCodeText[] = "&nbsp;";

// The code column text of a classification code (program-made markup, the code escaped where
// it is shown as it stands) into out (size bytes).
void product_code_column(const char* code, char level, char* out, size_t size);

class PRODUCTS_MODERATOR {
 public:
  // True when the collector's filter pass keeps the record.
  virtual bool accept_record(const void* record) = 0;

 protected:
  ~PRODUCTS_MODERATOR() = default;
};

class htm_list_PRODUCT_item : public htm_list_USER_item_abs {
 public:
  htm_list_PRODUCT_item(PRODUCTS_MODERATOR* moderator, brz9_integrated_products* /*products*/,
                        zeq_products_scheme* scheme, char /*scheme_letter*/)
      : moderator_(moderator), scheme_(scheme) {}

  const uint8_t* key() override { return key_; }
  int32_t key_size() override { return kProductKeySize; }
  // Entry by entry: an ended path first, then the smaller order, then the smaller index.
  int key_compare(const uint8_t* stored) override;
  int32_t node_of(const void* record) override;
  // The level of the record's digit in the scheme.
  int32_t level(const void* record) override;
  bool accept(const void* record) override;
  uint8_t* key_bytes() { return key_; }

  // The order of two path keys (-1 left first, 0 equal, 1 after).
  static int compare_keys(const uint8_t* left, const uint8_t* right);

 private:
  PRODUCTS_MODERATOR* moderator_;
  zeq_products_scheme* scheme_;
  uint8_t key_[kProductKeySize] = {};
};

class products_guide : public UNI_GUIDE_abs, public PRODUCTS_MODERATOR {
 public:
  // Over the database context (not owned; its scheme letter is taken now) and the paid-entry
  // rotation of the user (may be null).
  products_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site, zeq_database_Ex* database,
                 pe_rotation* rotation);

  // --- The framework's operations ---
  htm_list_USER_item_abs* new_item() override;
  void delete_item(htm_list_USER_item_abs* item) override;
  // The item's key (own order from the view store) and its check box when it has companies.
  bool read_node(htm_list_USER_item_abs* item, int32_t node) override;
  bool is_below(int32_t node, int32_t ancestor) override;
  bool up_node(int32_t* node) override;
  bool can_open(int32_t node) override;
  bool first_child_node(int32_t* node) override;
  bool next_child_node(int32_t* node) override;
  int32_t page_lines() override { return 32; }
  bool spare_flag() override { return true; }
  bool fill_content(list_item_content* content) override;
  bool cells_are_markup() override { return true; }
  int32_t extra_columns() override { return show_company_links() ? 3 : -1; }
  void column_caption(int32_t column, uint8_t* language, char* text) override;
  bool start() override { return fill_from_codes(nullptr); }

  // --- Own operations ---
  virtual bool hide_checkboxes() { return false; }
  virtual bool show_company_links() { return false; }
  // Keeps the cross-reference filter flag, then begin_build.
  virtual bool begin_items(bool ignored, bool filter);
  virtual bool add_item(const char* record, int32_t index, bool checkbox, bool checked, bool can_open, bool open,
                        int32_t order);
  virtual bool end_items() { return finish_build(); }
  // Only the first cross reference of a run of them stays while the filter is on.
  bool accept_record(const void* record) override;
  // A code, a ";" list of codes or (null or empty) the top level; unknown codes queue "ERROR!"
  // and the code (HTML-escaped) on the module. False also when codes were given and none of them
  // names an item.
  virtual bool fill_from_codes(const char* codes);
  // The interface language of the column captions and the translation language of the names
  // (the data language: no translation) here.
  virtual uint8_t interface_language() { return 18; }
  virtual uint8_t translation_language();

  // The path key of an item into key (kProductKeySize bytes) in a scheme of top digit top.
  void make_key(uint8_t* key, char top, const char* record, int32_t index, int32_t order);
  // The company count of a type letter ('2' to '5') of an item in the current region.
  int64_t company_count(char type, int32_t item);
  // The scheme letter of the guide ('P' for a search's results).
  void set_scheme_letter(char letter) { scheme_letter_ = letter; }
  zeq_database_Ex* database() const { return database_; }
  brz9_integrated_products* products() const { return products_; }

 protected:
  // Collects the paid entries of an item's code and its ancestors' codes for the page.
  void collect_page_entries(const char* record);

  zeq_database_Ex* database_;
  pe_rotation* rotation_;
  brz9_integrated_products* products_;
  zeq_main_link* link_;
  zeq_products_scheme* scheme_;
  char scheme_letter_;
  uint8_t filter_flag_ = 0;
  int32_t run_counter_ = 0;
  int32_t child_parent_ = -1;
};

class all_products_guide : public products_guide {
 public:
  // The site's guide over its database context (the site object, not owned).
  all_products_guide(brz9j_scheme_site* site, zeq_database_Ex* database, pe_rotation* rotation);

  KeyWord_user* keyword_user(uint8_t language) override;
  bool show_code_column() override;
  bool fill_commands_bar(pgs_navigator* bar, bool top) override;
  bool show_company_links() override { return true; }
  uint8_t interface_language() override;
  uint8_t translation_language() override;

 private:
  brz9j_scheme_site* scheme_site_;
};

#endif  // BRZ_PAGES_PRODUCTS_GUIDE_H_
