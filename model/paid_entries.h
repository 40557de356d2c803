// Paid entries of a database edition (logos, banners, business cards, trademarks, links, ...): the
// kinds, the paid-entry file "pe_2006.bin" with its five saved tables, the searches that climb the
// geography from a region up to the whole database (-1), the visibility questions of a company, the
// rotation of banners and business cards over successive pages, and the writer of the file.
//
// File (little-endian): a 308-byte header whose i32 at 32, 36, 40, 44 and 48 give the positions of
// five saved sorted tables (other header bytes zero); the tables follow it:
//   32 entries   1,009 bytes: char[16] code, i32 number at 16, i16 kind at 20, char[260] picture
//                name at 92 (a plain name inside the "pe" folder), the link address at 268 (inside
//                the picture field's tail, up to 352: with a link the picture name ends before
//                268), i32 at 352 and 356; item n is entry n
//   36 companies 28 bytes: i32 geography item, char SrcBase[16], i32 ID, i32 entry
//   40 pages     24 bytes: i32 geography item, char page name[16], i32 entry
//   44 codes     24 bytes: i32 geography item, char classifier code[16], i32 entry
//   48 keywords  41 bytes: i32, u8 language, char keyword[36]
// Texts are NUL-padded and compared by source_label_compare; integers are signed.
#ifndef BRZ_MODEL_PAID_ENTRIES_H_
#define BRZ_MODEL_PAID_ENTRIES_H_

#include <cstdint>
#include <string>
#include <vector>

#include "storage/ex_data_block_array_div2.h"
#include "storage/file_functions.h"

class brz_editions_mgr;
class brz_guide_abs;
class ExDBSet;
class zeq_company;
struct _cmp_FullSign_stru;

inline constexpr char kPeFolderName[] = "pe";
inline constexpr char kPeFileName[] = "pe_2006.bin";
inline constexpr int32_t kPeHeaderSize = 308;
inline constexpr int32_t kPeEntrySize = 1009;
inline constexpr int32_t kPeCompanyLinkSize = 28;
inline constexpr int32_t kPeNameLinkSize = 24;
inline constexpr int32_t kPeKeywordLinkSize = 41;
inline constexpr int32_t kPeCodeSize = 16;
inline constexpr int32_t kPePictureSize = 260;
// The link address: the bytes 268-351 of an entry, its text at most 83 characters.
inline constexpr int32_t kPeLinkSize = 84;
inline constexpr int32_t kPeKeywordSize = 36;
// Positions of the five table offsets in the header.
inline constexpr int32_t kPeTableOffsets[5] = {32, 36, 40, 44, 48};

// The entry kinds used here.
inline constexpr int16_t kPeBanner = 1;
inline constexpr int16_t kPeLogo = 2;
inline constexpr int16_t kPeBusinessCard = 3;
inline constexpr int16_t kPeTrademark = 4;
inline constexpr int16_t kPeLink = 7;
inline constexpr int32_t kPeKindCount = 15;

// The names of the 15 entry kinds.
class all_pe_types {
 public:
  // The name of kind n ("Banner" for 1, ...); null outside 0..14.
  static const char* type_name(int32_t kind);
};

// What the paid-entry tables need of the database context: the geography guide.
class pe_database_context {
 public:
  // The geography guide of the open database; null when there is none.
  virtual brz_guide_abs* pe_geography() = 0;

 protected:
  ~pe_database_context() = default;
};

// One entry description (the fields this system reads; the other bytes are zero when written).
struct pe_entry {
  char code[kPeCodeSize + 1] = {};
  int32_t number = 0;
  int16_t kind = 0;
  char picture[kPePictureSize + 1] = {};
  // The address the entry opens when clicked (at 268); empty for none. It shares the picture
  // field's tail: read only when the picture name ends before it, and when written the picture
  // name is cut to the 175 characters before it.
  char link[kPeLinkSize + 1] = {};
  int32_t value1 = 0;  // at 352
  int32_t value2 = 0;  // at 356

  // Reads / writes the 1,009 stored bytes (texts cut within their fields; an empty link writes
  // nothing at 268).
  void decode(const void* bytes);
  void encode(void* bytes) const;
};

// A link of a company (SrcBase, ID), a page name or a classifier code to an entry for a region.
struct pe_link {
  int32_t geo = -1;
  char name[kPeCodeSize + 1] = {};  // SrcBase, page name or classifier code
  int32_t id = 0;                   // companies only
  int32_t entry = 0;
};

// A keyword record of the keyword table.
struct pe_keyword_link {
  int32_t value = 0;
  uint8_t language = 0;
  char keyword[kPeKeywordSize + 1] = {};
};

// Base of the five tables: a saved sorted table that can climb the geography.
class brz9_pe_ExDataBlock : public ExDataBlock_array_div2 {
 public:
  explicit brz9_pe_ExDataBlock(pe_database_context* context) : context_(context) {}
  // The parent item of a geography item through the guide; -1 at the top or without a guide.
  int32_t parent_region(int32_t item);
  bool sort_on_save() override { return true; }
  bool unique_on_save() override { return true; }

 protected:
  pe_database_context* context_;
};

// The entry descriptions; item n is entry n.
class brz9_pe_desk : public brz9_pe_ExDataBlock {
 public:
  using brz9_pe_ExDataBlock::brz9_pe_ExDataBlock;
  uint32_t item_size() override { return kPeEntrySize; }
  bool unique_keys() override { return true; }
  // No order: the records keep the order of appending.
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return false; }
  bool unique_on_save() override { return false; }
};

// Where a search over a link table stands: the key (its geography item climbs) and the equal run.
struct peLink_cursor {
  pe_link key;
  int32_t first_found = -1;
  int32_t index = -1;
  int32_t last = -1;
  int32_t climbs = 0;
  bool active = false;
};

// A link table searched by (region, name[, ID]); the entries of a region come first, then those of
// its parents up to -1.
class peLink_abs : public brz9_pe_ExDataBlock {
 public:
  using brz9_pe_ExDataBlock::brz9_pe_ExDataBlock;
  // Orders by the key, then by entry.
  int compare_items(const void* record, const void* other, int32_t extra) override;
  // Orders by the key only (the search key has no entry).
  int compare_key(const void* record, const void* key, int32_t extra) override;
  bool unique_keys() override { return false; }

  // Starts a search for the key from its geography item; gives the first entry's number and its
  // description (from `entries`), or false (entry -1) when there is none.
  bool first_entry(peLink_cursor* cursor, const pe_link& key, brz9_pe_desk* entries,
                   int32_t* entry, const uint8_t** description);
  // The next entry of the search; false at the end.
  bool next_entry(peLink_cursor* cursor, brz9_pe_desk* entries, int32_t* entry,
                  const uint8_t** description);

  // The stored bytes of a link and back.
  virtual void encode_link(const pe_link& link, uint8_t* out) = 0;
  virtual void decode_link(const void* bytes, pe_link* out) = 0;
  // Compares the keys of two links (geography, then the table's fields).
  virtual int compare_keys(const pe_link& a, const pe_link& b) = 0;
};

// Companies: geography, ID, SrcBase, then entry.
class peLink_Cmp : public peLink_abs {
 public:
  using peLink_abs::peLink_abs;
  uint32_t item_size() override { return kPeCompanyLinkSize; }
  void encode_link(const pe_link& link, uint8_t* out) override;
  void decode_link(const void* bytes, pe_link* out) override;
  int compare_keys(const pe_link& a, const pe_link& b) override;
};

// Page names: geography, page name, then entry.
class peLink_Pg : public peLink_abs {
 public:
  using peLink_abs::peLink_abs;
  uint32_t item_size() override { return kPeNameLinkSize; }
  void encode_link(const pe_link& link, uint8_t* out) override;
  void decode_link(const void* bytes, pe_link* out) override;
  int compare_keys(const pe_link& a, const pe_link& b) override;
};

// Classifier codes: as the page names.
class peLink_Cd : public peLink_Pg {
 public:
  using peLink_Pg::peLink_Pg;
};

// Keywords: the i32, the language, the keyword byte by byte (kept, never searched).
class peLink_Kwd : public brz9_pe_ExDataBlock {
 public:
  using brz9_pe_ExDataBlock::brz9_pe_ExDataBlock;
  uint32_t item_size() override { return kPeKeywordLinkSize; }
  bool unique_keys() override { return false; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  static void encode(const pe_keyword_link& link, uint8_t* out);
};

// The rotation of banners and business cards of one user session.
class pe_rotation {
 public:
  static constexpr int32_t kListSize = 512;
  static constexpr int32_t kCardsOnPage = 10;

  pe_rotation();
  // Appends a candidate unless listed or the list is full; a set restart flag empties the list
  // first and is cleared.
  void add_banner(int32_t entry);
  void add_card(int32_t entry);
  // Sets both restart flags: the next candidate added starts a new list.
  void restart_lists();
  // Turns both candidate lists by one (the first candidate goes to the end), so that successive
  // pages start their choice at another candidate; a list waiting to restart stays as it is.
  void rotate_lists();
  // The next banner: -1 without candidates, the only one when there is one, else the first
  // candidate not shown yet (then recorded as shown); when all were shown the shown list restarts.
  int32_t next_banner();
  // As next_banner without the single-candidate shortcut.
  int32_t next_card();
  // Chooses the cards of a page: the next 10 by next_card when there are more than 10 candidates,
  // else every candidate in order. Gives the last index of the chosen list (-1 none).
  int32_t choose_cards();
  // Chosen card n; -1 outside the chosen list.
  int32_t card_at(int32_t n) const;

  int32_t last_banner() const { return banner_last_; }
  // Whether there are banner candidates for next_banner (none while the list waits to restart).
  bool has_banners() const { return banner_last_ >= 0 && !banner_restart_; }
  int32_t last_card() const { return card_last_; }

 private:
  static void add(int32_t* list, int32_t* last, bool* restart, int32_t entry);
  static int32_t next(const int32_t* list, int32_t last, int32_t* shown, int32_t* shown_last);
  static void rotate(int32_t* list, int32_t last, bool restart);

  int32_t banners_[kListSize];
  int32_t banner_last_ = -1;
  int32_t banners_shown_[kListSize];
  int32_t banner_shown_last_ = -1;
  int32_t cards_[kListSize];
  int32_t card_last_ = -1;
  int32_t cards_shown_[kListSize];
  int32_t card_shown_last_ = -1;
  int32_t chosen_[kCardsOnPage];
  int32_t chosen_last_ = -1;
  bool banner_restart_ = false;
  bool card_restart_ = false;
};

// The one rule for showing a company's details: an administrator (level 10000) or a supervisor,
// a company loaded from a file, or an open paid-entry file.
bool pe_details_policy(int32_t user_level, bool supervisor, bool loaded_from_file, bool file_open);

// The paid entries of the current edition.
class brz9_PE_db {
 public:
  static constexpr int32_t kAdministratorLevel = 10000;

  // File closed, five empty tables. Neither argument is owned.
  brz9_PE_db(pe_database_context* database, brz_editions_mgr* editions);
  ~brz9_PE_db();
  brz9_PE_db(const brz9_PE_db&) = delete;
  brz9_PE_db& operator=(const brz9_PE_db&) = delete;

  // True at once when open; else opens "pe/pe_2006.bin" of the current edition (or "pe_2006.bin"
  // in it) and joins the five tables; false (closed, tried again next time) when a table cannot be
  // joined or no file exists.
  bool open();
  // Releases the tables and closes the file.
  void close();
  bool is_open() const { return file_ != kNoFile; }

  // Entry n (opened on first use); null when the file cannot be opened or n is not an entry.
  const pe_entry* entry_at(int32_t n);
  // The path of entry n's picture inside the edition's "pe" folder; false (logged) when the entry
  // has none or its name is not a plain name.
  bool picture_path(int32_t n, std::string* out);

  // Makes the company current and forgets the cached answer; false when the file cannot be opened.
  bool attach_company(zeq_company* company, int32_t map_index);
  // The current company (null: none).
  const zeq_company* current_company() const { return company_; }
  // Whether the current company has an entry for the item or an ancestor (cached per company).
  bool company_has_entry(int32_t geo);
  // The first Logo / Banner entry of the company sign (null: the current company); out -1 and
  // false when none or the file cannot be opened.
  bool find_logo(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry);
  bool find_banner(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry);
  // The company's Trademark entries one by one; out -1 and false at the end.
  bool first_trademark(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry);
  bool next_trademark(int32_t* entry);
  // The same walk kept in the caller's cursor, which no other company's walk moves.
  bool first_trademark(int32_t geo, const _cmp_FullSign_stru* sign, int32_t* entry,
                       peLink_cursor* walk);
  bool next_trademark(int32_t* entry, peLink_cursor* walk);
  // Adds the Banner and BusinessCard entries linked to the page name (by_code: the classifier
  // code) for the item or an ancestor to the rotation's candidates.
  void collect_page_entries(int32_t geo, pe_rotation* rotation, const char* name, bool by_code);

  // The rights of the user and whether the current company came from a file.
  void set_user_rights(int32_t level, bool supervisor);
  void set_loaded_from_file(bool from_file) { from_file_ = from_file; }

  // pe_details_policy for the current user and company (opens the file when it can).
  bool details_allowed(int32_t geo);
  bool address_allowed(int32_t geo) { return details_allowed(geo); }
  bool phones_allowed(int32_t geo) { return details_allowed(geo); }
  bool faxes_allowed(int32_t geo) { return details_allowed(geo); }
  bool www_allowed(int32_t geo) { return details_allowed(geo); }
  bool contacts_allowed(int32_t geo) { return details_allowed(geo); }
  bool business_allowed(int32_t geo) { return details_allowed(geo); }
  // False for a company from a file or without the file; else whether it has a Link entry.
  bool link_allowed(int32_t geo);

 private:
  // The first entry of the kind for the sign from the item upwards.
  bool find_kind(int32_t geo, const _cmp_FullSign_stru* sign, int16_t kind, int32_t* entry);
  bool company_key(int32_t geo, const _cmp_FullSign_stru* sign, pe_link* key) const;
  bool open_path(const std::string& path);

  pe_database_context* database_;
  brz_editions_mgr* editions_;
  FileHandle file_ = kNoFile;
  std::string folder_;  // the edition folder the file was opened in
  brz9_pe_desk entries_;
  peLink_Cmp companies_;
  peLink_Pg pages_;
  peLink_Cd codes_;
  peLink_Kwd keywords_;
  zeq_company* company_ = nullptr;
  int32_t has_entry_ = -1;
  peLink_cursor trademarks_;
  pe_entry entry_;
  int32_t user_level_ = 0;
  bool supervisor_ = false;
  bool from_file_ = false;
};

// What the writer puts into a paid-entry file.
struct pe_file_contents {
  std::vector<pe_entry> entries;  // entry n at index n
  std::vector<pe_link> companies;
  std::vector<pe_link> pages;
  std::vector<pe_link> codes;
  std::vector<pe_keyword_link> keywords;
};

// Writes the paid-entry file at `path` (written beside and renamed over an old file), building the
// tables in blocks lent by the pool. False when a step fails; nothing is left behind then.
bool write_pe_file(const char* path, const pe_file_contents& contents, ExDBSet* pool);

#endif  // BRZ_MODEL_PAID_ENTRIES_H_
