// brz9_2007_super_guide: the complex-search page (page name "SGUIDE"). One tree of all criteria
// of the database: groups, their positions (ranges, search types, lists) and the user's own values
// (chosen products and places, words typed for a company field). The conditions live in
// "default.sgd" of the session folder (brz9_2007_super_guide_base), read on every request and
// rebuilt or merged and saved after every change; the checked positions travel as item ids in the
// page's field sgd_Sels and as codes in the checked-codes list between a merge and the next build.
#ifndef BRZ_PAGES_SUPER_GUIDE_H_
#define BRZ_PAGES_SUPER_GUIDE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pages/htm_list_item.h"
#include "pages/screen_zones.h"
#include "pages/super_guide_base.h"
#include "pages/super_guide_codes.h"
#include "pages/super_guide_search.h"
#include "pages/uni_guide.h"

class brz9j_scheme_site;
struct BuiltInText;

// A line of the super guide: its code as the key (64 bytes, compared byte-wise), so that each
// group stands before its positions and each position before its values.
class supergd_HTM_list_item : public htm_list_USER_item_abs {
 public:
  explicit supergd_HTM_list_item(brz9_2007_super_guide_base* data) : data_(data) {}
  void set_code(const char* code);

  const uint8_t* key() override { return key_; }
  int32_t key_size() override { return kSgdCodeSize; }
  int key_compare(const uint8_t* stored) override;
  // The data's item of the stored code.
  int32_t node_of(const void* record) override;
  // The level of the stored code.
  int32_t level(const void* record) override;

 private:
  brz9_2007_super_guide_base* data_;
  uint8_t key_[kSgdCodeSize] = {};
};

class brz9_2007_super_guide : public UNI_GUIDE_abs, public super_guide_items_abs, public zone_content_abs {
 public:
  // Over the module, user and site of the pages (none owned; user and site may be null) and the
  // site's database view (ranges, classifications, captions, user lists; may be null). No data yet.
  brz9_2007_super_guide(XModule_abs* module, brz_site_user_abs* user, page_site_abs* site,
                        brz9j_scheme_site* scheme);
  // close_guide_db().
  ~brz9_2007_super_guide() override;

  // --- The conditions ---
  // A fresh data of every group and position, saved to default.sgd and reopened.
  bool rebuild_default();
  // Opens default.sgd; with ids (decimal item ids joined by ";"), the checked-codes list becomes
  // their codes (ids outside the data are ignored). False when the file does not open.
  bool open_default(const char* ids);
  // Starts a new build from the items of a source (a plain file name of the user's folder, or
  // default.sgd when null or empty), leaving out the codes that begin with the prefix (null or
  // empty: none); the checked-codes list becomes the codes of the ids in the source. False when
  // the source does not open (the new build is then empty).
  bool load_and_merge(const char* ids, const char* file, const char* prefix);
  // A value typed for a company-field position (d, d, type of set 1) with its position, which is
  // checked. Nothing for an empty text or another code; false then.
  bool add_user_value(const char* position, uint8_t language, const char* text);
  // The sub-group of chosen products ("prod") or places ("geo"), checked, with a value for each of
  // ids[0..last]. Other kinds add nothing; false then.
  bool add_guide_items(const char* kind, const int32_t* ids, int32_t last);
  // Writes the data being built to default.sgd and reopens it; false when either failed.
  bool save_default();
  // Closes and deletes the data.
  void close_guide_db();
  // A holder of the guide's item view that the destructor empties when it still holds this guide
  // (not owned; null: none).
  void clear_on_close(super_guide_items_abs** holder) { holder_ = holder; }

  // The data (null when none) and the checked-codes list.
  brz9_2007_super_guide_base* data() const { return data_.get(); }
  const std::vector<std::string>& checked_codes() const { return checked_; }
  bool is_checked(const char* code) const;
  // Appends a code of at most 31 characters when it is missing; false when refused.
  bool check_code(const char* code);

  // --- The framework's operations ---
  KeyWord_user* keyword_user(uint8_t /*language*/) override { return nullptr; }
  htm_list_USER_item_abs* new_item() override;
  void delete_item(htm_list_USER_item_abs* item) override;
  bool read_node(htm_list_USER_item_abs* item, int32_t node) override;
  bool is_below(int32_t node, int32_t ancestor) override;
  bool up_node(int32_t* node) override;
  bool can_open(int32_t node) override;
  bool first_child_node(int32_t* node) override;
  bool next_child_node(int32_t* node) override;
  int32_t page_lines() override { return 256; }
  bool spare_flag() override { return true; }
  bool fill_content(list_item_content* content) override;
  bool show_code_column() override { return false; }
  bool show_delete_button() override { return false; }
  void write_navigator(HTML_Sream* context, OutputSream* out, bool top, int32_t first_position,
                       int32_t last_position, int32_t total, const char* first_script,
                       const char* previous_script, const char* next_script, const char* last_script) override;
  void write_table_head(HTML_Sream* context, OutputSream* out) override;
  void write_table_tail(HTML_Sream* context, OutputSream* out) override;
  bool write_content_cell(HTML_Sream* context, OutputSream* out, const guide_row& row) override;
  bool start() override;

  // --- The extended search's view of the items (the open data) ---
  // A group or position gives its code; a value its name (a place's names text only up to its
  // first "|": the place's code).
  bool item_text(int32_t item, std::string* text, uint8_t* language) override;
  bool first_child(int32_t item, int32_t* child) override;
  bool next_child(int32_t item, int32_t* child) override;

  // --- The body zone's content ---
  void write_content(HTML_Sream* context, OutputSream* out) override { write_page(context, out); }

  // --- What the cells ask ---
  // A talk text of the user into text (size bytes) and its language; the default without a user.
  void talk_text(const BuiltInText& text, char* out, size_t size, uint8_t* language);
  // The site's caption of a search type (by: its by-form) and its language.
  void caption(int32_t type, bool by, char* out, size_t size, uint8_t* language);
  // A field of the request ("" when absent).
  const char* request_field(const char* name);

 protected:
  // One of the user's stored lists: its number in the catalogue, the language of its title.
  struct stored_list_entry {
    int32_t number;
    uint8_t language;
    std::string title;
  };
  // The user's stored lists in the catalogue's order (at most 512), over the user-list catalogue of
  // the site's user; none without one.
  virtual std::vector<stored_list_entry> stored_lists();
  // The suffix of the next user value: the tick count plus the running counter.
  uint32_t next_suffix();

 private:
  // Adds a line of the code's item with the flags; false when the data does not know the code.
  bool add_code_line(const char* code, bool open, bool can_open_flag);
  // Adds a group or position named by its talk text (in the user's language).
  bool add_named(const char* code, const BuiltInText& text);
  // The ranges of a range guide as (group, d, code).
  void add_ranges(char group, brz_guide_abs* guide, const BuiltInText& title);
  // The search types of a set as (group, d, type).
  void add_types(char group, int32_t set, const BuiltInText& title);
  // Makes the data when there is none.
  brz9_2007_super_guide_base* ensure_data();
  // Whether the data holds a value (level 3) of the group.
  bool group_has_value(char group);

  brz9j_scheme_site* scheme_;
  std::unique_ptr<brz9_2007_super_guide_base> data_;
  std::vector<std::string> checked_;
  uint32_t counter_ = 1;
  super_guide_items_abs** holder_ = nullptr;
};

#endif  // BRZ_PAGES_SUPER_GUIDE_H_
