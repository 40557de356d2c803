// The geography guide brz9_geo: the tree of countries, regions and localities of an edition, read
// from "geo.bin" of its folder, with names in several languages, alphabetic name indexes and an
// optional restriction of the program to one subtree, a list of countries or a list of regions.
//
// "geo.bin" (little-endian): a 176-byte header whose i32 at 36, 40, 44, 48 and 52 give the file
// positions of five saved ExDataBlocks: the items sorted by code, the same items sorted by type
// letter then code (the tree order: countries first), the name storage (an atom value store), and
// the national and the Latin (language 2) alphabetic index (both absent when the value at 48 is 0
// or negative). The other header bytes are not read.
//
// Item, 30 bytes: char code[12] (NUL-terminated: 2 characters for a country, 5 for a region that
// begins with its country's code, longer for a locality that begins with its region's code), char
// type ('1' country, '2' region, '3' locality), one byte not read, i32 parent item index (-1 at the
// top), i32 order number by national name, i32 order number by Latin name, i32 position of the
// item's multilingual name table (the "Name" value) in the name storage.
// Index item, 68 bytes: char key[64] (geo_name_key), i32 item index; sorted by key, bytes
// unsigned.
//
// Codes are ordered by StrCompareEx mode 0 (unsigned bytes), the platform string order of this
// system, wherever this file is read or written. Every count, index and position read from the
// file is checked against it before use; an item whose parent index is not an item has no parent.
#ifndef BRZ_MODEL_GEO_GUIDE_H_
#define BRZ_MODEL_GEO_GUIDE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "model/brz_guide_abs.h"
#include "model/geo_name_key.h"
#include "storage/file_functions.h"
#include "text/brz_div2.h"

class ExDataBlock;
class ExDBSet;
class MLangValue;
class XModule_abs;
class brz_editions_mgr;
class zeq_atoms_environment;

inline constexpr char kGeoFileName[] = "geo.bin";
inline constexpr int32_t kGeoHeaderSize = 176;
inline constexpr int32_t kGeoItemsAt = 36;
inline constexpr int32_t kGeoTreeAt = 40;
inline constexpr int32_t kGeoNamesAt = 44;
inline constexpr int32_t kGeoNationalIndexAt = 48;
inline constexpr int32_t kGeoLatinIndexAt = 52;

inline constexpr int32_t kGeoItemSize = 30;
inline constexpr int32_t kGeoCodeSize = 12;
inline constexpr int32_t kGeoIndexItemSize = kGeoKeySize + 4;
// Characters of a country's code and of a region's code.
inline constexpr int32_t kGeoCountryCodeLength = 2;
inline constexpr int32_t kGeoRegionCodeLength = 5;

inline constexpr char kGeoCountry = '1';
inline constexpr char kGeoRegion = '2';
inline constexpr char kGeoLocality = '3';

// The tag of the name value in the name storage.
inline constexpr char kGeoNameTag[] = "Name";

// Capacities of the three cached child lists.
inline constexpr int32_t kGeoMaxCountries = 32;
inline constexpr int32_t kGeoMaxRegions = 1024;
inline constexpr int32_t kGeoMaxLocalities = 2048;
// Capacities of the restriction lists.
inline constexpr int32_t kGeoScopeMaxRegions = 64;
inline constexpr int32_t kGeoScopeMaxCountries = 128;

// One item decoded.
struct geo_item {
  char code[kGeoCodeSize] = {};  // always NUL-terminated
  char type = 0;
  int32_t parent = -1;
  int32_t national_order = 0;
  int32_t latin_order = 0;
  int32_t names = -1;

  // From 30 stored bytes; a code that fills its 12 bytes is cut to 11 characters.
  static geo_item decode(const char* in);
  // The 30 stored bytes (byte 13 written 0). REQUIRES: out holds kGeoItemSize bytes.
  void encode(char* out) const;
};

// Searches the tree-order block for the items of one type whose code begins with a given prefix.
class Geo_tree_ranger : public BrzDiv2 {
 public:
  // REQUIRES: the block (may be null: no items) outlives the ranger.
  explicit Geo_tree_ranger(ExDataBlock* tree) : tree_(tree) {}
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  // Type letter (unsigned), then the first prefix-length characters of the code.
  int16_t Compare(const void* item, const void* key) override;

  // Copies, in tree order, the items of that type whose code begins with the first `length`
  // characters of prefix, at most capacity of them, into *out (emptied first).
  void collect(char type, const char* prefix, int32_t length, int32_t capacity,
               std::vector<geo_item>* out);

 private:
  ExDataBlock* tree_;
  char type_ = 0;
  char prefix_[kGeoCodeSize] = {};
  int32_t length_ = 0;
};

class brz9_geo : public brz_guide_abs {
 public:
  // Closed, language mode 2, no restriction. Module and storage set are kept, not owned.
  brz9_geo(XModule_abs* module, ExDBSet* storage);
  ~brz9_geo() override;
  brz9_geo(const brz9_geo&) = delete;
  brz9_geo& operator=(const brz9_geo&) = delete;

  // Every item index from 0 to the last.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  // Item -1: the countries; a country: its regions; a region: its localities (all in national
  // order, cached as by first_country, first_region and first_locality); a locality: none.
  bool first_child(int32_t* child, int32_t item) override;
  // The next child of the list first_child started.
  bool next_child(int32_t* child) override;
  // Writes the parent index (-1 at the top, also for item -1 and for an index that is no item);
  // false for those two, else whether the parent lies inside the restriction (in_scope).
  bool parent(int32_t* parent, int32_t item) override;
  // The name in *language, else in 2, else the first stored; a name answered in another language
  // than asked is transliterated to Latin and *language becomes 2. False (text empty) when the item
  // has no name. An answer in language 2 sets the Latin-seen flag.
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  // Every stored name with its language, in language order; when none is in language 2, one more
  // step gives the Latin name (name in language 2). False at the end or for an item without names.
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool next_name(uint8_t* language, char* text, size_t size) override;
  // Walks from the item through its parents: true on meeting the ancestor (the item itself and -1
  // included), false on reaching the top without.
  bool is_within(int32_t item, int32_t ancestor) override;
  // Binary search of the code in the item block; -1 when absent.
  int32_t find(const char* code) override;
  // The item's code; "--" for -1; false (text empty) for an index that is no item.
  bool code(char* text, size_t size, int32_t item) override;

  // Index of the last item; -1 when there is none or the guide is closed.
  virtual int32_t last_index();
  // The 30 stored bytes of an item (valid until the next call into the guide); null when the index
  // is no item.
  virtual const char* item_at(int32_t item);
  // Order of an item's code against a code: -1, 0 or 1.
  virtual int16_t compare_codes(const char* item_code, const char* code);
  // Not used: logs "curency_diapasones::on(... NOT USED!" and gives null.
  virtual void* on();
  // Opens "geo.bin" of the next (next set) or the current edition folder of the manager.
  virtual bool open(const brz_editions_mgr* editions, bool next);
  // Closes the file and frees the blocks, the environment, the name values and the child lists.
  virtual void close();
  // The item's type letter and code; false for an index that is no item.
  virtual bool type_and_code(int32_t item, char* type, char* code, size_t size);
  // The item's type, its order number (Latin in language mode 2, else national), its parent and
  // the parent's order number (-1 without a parent); false for an index that is no item.
  virtual bool item_info(int32_t item, char* type, int32_t* order, int32_t* parent,
                         int32_t* parent_order);

  // Opens "<folder>/geo.bin" read-only and shared (a guide already open is closed first): reads the
  // header and joins the item, tree-order and name blocks; both indexes, when the position at 48 is
  // positive, are joined on the first search by names. False when the file is missing or shorter
  // than its header; a block that cannot be joined is left out without failing.
  bool open_folder(const char* folder);
  bool is_open() const { return file_ != kNoFile; }
  // Language mode: 2 Latin order, any other national order.
  void set_language(uint8_t mode) { language_mode_ = mode; }
  uint8_t language() const { return language_mode_; }
  // True once a name was answered in language 2.
  bool latin_seen() const { return latin_seen_; }

  // The name of the item with that code, looked up for that language with the value's fallback
  // and given as stored (no transliteration); false when the code is absent or the item unnamed.
  bool name_of_code(const char* code, uint8_t language, char* text, size_t size);

  // The cached country list, built on first use and sorted by national (national set) or Latin
  // order; later calls keep the first order. False when there is no country.
  bool first_country(char* code, size_t size, bool national);
  bool next_country(char* code, size_t size);
  // The regions of a country / localities of a region (cached per parent code: asking for the
  // cached parent again restarts the walk without rebuilding or resorting the list).
  bool first_region(const char* country, char* code, size_t size, bool national);
  bool next_region(char* code, size_t size);
  // The name of the item the last step of the country walk (regions false) or of the region walk
  // gave, as name() gives it for the item of that code, without looking the code up again. False
  // (text empty) when the walk gave no item or the item is unnamed.
  bool walked_name(bool regions, uint8_t* language, char* text, size_t size);
  bool first_locality(const char* region, char* code, size_t size, bool national);
  bool next_locality(char* code, size_t size);

  // The code, then "|", the language's short name, "]" and the name for every name of
  // first_name / next_name; cut to size - 1 characters. False for an index that is no item.
  bool names_text(char* text, size_t size, int32_t item);
  // The item of the first name of such a text (pieces "<short name>]<name>" between "|") found in
  // an alphabetic index: language 2 in the Latin index (key made without keep), any other in the
  // national index (key made with keep). *item is left unchanged (false) when none is found or the
  // indexes are absent.
  bool find_by_names(int32_t* item, const char* names);

  // The restriction, set by the site: a top item, or a list of countries, or a list of regions.
  void set_top_item(int32_t item) { top_item_ = item; }
  int32_t top_item() const { return top_item_; }
  // Appends to a list; false (not added) when the list is full.
  bool add_scope_country(int32_t item);
  bool add_scope_region(int32_t item);
  // No top item and both lists empty.
  void clear_scope();
  // The listed countries and regions of the restriction, in the order added.
  const std::vector<int32_t>& scope_countries() const { return scope_countries_; }
  const std::vector<int32_t>& scope_regions() const { return scope_regions_; }
  // True when the item lies in the restriction: under the top item when one is set, else under a
  // listed country when there is one, else under a listed region when there is one, else always.
  bool in_scope(int32_t item);
  // Fills the block, reset to 4-byte items, with the item indexes of the restriction: the top item,
  // its children, then its ancestors up to -1; or the first listed country's parent, the listed
  // countries, and the children of a single one; or the listed regions and the children of a
  // single one. False without a restriction (block untouched) or when the block refuses an item.
  bool scope_items(ExDataBlock* block);

 private:
  // The view of the item block by which find searches.
  class code_view : public BrzDiv2 {
   public:
    explicit code_view(brz9_geo* guide) : guide_(guide) {}
    int32_t LastIndex() override;
    void* GetItem(int32_t index) override;
    int16_t Compare(const void* item, const void* key) override;

   private:
    brz9_geo* guide_;
  };
  // The view of an alphabetic index.
  class index_view : public BrzDiv2 {
   public:
    explicit index_view(ExDataBlock* block) : block_(block) {}
    int32_t LastIndex() override;
    void* GetItem(int32_t index) override;
    int16_t Compare(const void* item, const void* key) override;

   private:
    ExDataBlock* block_;
  };
  // A cached child list and its walk.
  struct child_list {
    std::vector<geo_item> items;
    int32_t cursor = -1;
    bool built = false;
    char parent[kGeoCodeSize] = {};
  };
  enum class child_walk { none, countries, regions, localities };

  bool item_of(int32_t item, geo_item* out);
  // name() over the item's names table (its position in the name block).
  bool name_at(int32_t names, uint8_t* language, char* text, size_t size);
  // The parent index of an item as stored, -1 when it is no item.
  int32_t parent_of(int32_t item);
  // Builds (unless cached for that parent) the child list of a type and parent code, sorted.
  bool first_of(child_list* list, char type, const char* parent, int32_t length, int32_t capacity,
                bool national, char* code, size_t size);
  bool next_of(child_list* list, char* code, size_t size);
  // The value holding the item's names; null when the item has none.
  MLangValue* names_of(int32_t item, MLangValue* value);
  bool find_in_index(ExDataBlock* index, const char* key, int32_t* item);
  // Joins both name indexes once after the opening (the first search by names).
  void join_indexes();
  bool in_list(const std::vector<int32_t>& list, int32_t item);
  bool add_children(ExDataBlock* block, int32_t item);
  bool join(int32_t position, int32_t item_size, std::unique_ptr<ExDataBlock>* block);

  unsigned char header_[kGeoHeaderSize] = {};
  FileHandle file_ = kNoFile;
  std::unique_ptr<ExDataBlock> items_, tree_, names_, national_index_, latin_index_;
  bool indexes_joined_ = false;
  std::unique_ptr<zeq_atoms_environment> environment_;
  std::unique_ptr<MLangValue> name_value_, walk_value_;
  code_view view_;
  uint8_t language_mode_ = 2;
  bool latin_seen_ = false;

  int32_t walk_item_ = -1;  // first / next
  // first_name / next_name: the item, whether a stored name was in language 2, the Latin step.
  int32_t name_item_ = -1;
  bool name_latin_stored_ = false;
  bool name_latin_given_ = false;

  child_list countries_, regions_, localities_;
  child_walk child_walk_ = child_walk::none;

  int32_t top_item_ = -1;
  std::vector<int32_t> scope_countries_, scope_regions_;

  int32_t cached_parent_ = -2;
  int32_t cached_parent_national_ = -1;
  int32_t cached_parent_latin_ = -1;
};

#endif  // BRZ_MODEL_GEO_GUIDE_H_
