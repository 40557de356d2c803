// brz9_integrated_products: the integrated product classification of a database, one tree over
// three sources: the themes guide (levels '2' and '3'), the maker's classification ('4' to '6')
// and the free products ('8'). The classifier "integra.bin" lists every item once with its level
// digit and its number in its source; the link table "itg0" adds the edges the codes do not give
// (type 1: a '3' item's children; type 2: a '5' item's parent in schemes 'F' and 'P'; type 3,
// language 18: a '6' item's children). The database's scheme chooses the levels shown.
#ifndef BRZ_MODEL_INTEGRA_H_
#define BRZ_MODEL_INTEGRA_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/brz_guide_abs.h"
#include "model/integra_classifier.h"

class ExDBSet;
class ExDataBlock;
class brz9_DraventProducts;
class brz9_free_products;
class brz_editions_mgr;
class itg_LINK;
class page_module_abs;
class zeq_products_scheme;
class zeq_themes;

// The number an item path shows for an item of the maker's classification ("[%.8X]").
using integra_numbering = int32_t (*)(int32_t item, void* extra);

inline constexpr char kIntegraNameError[] = "ERROR in brz9_integrated_products::name";

class brz9_integrated_products : public brz_guide_abs {
 public:
  // Closed, data language 18. REQUIRES: the storage set and the scheme outlive the object.
  brz9_integrated_products(page_module_abs* module, ExDBSet* storage, zeq_products_scheme* scheme);
  // close(), then gives the work block back.
  ~brz9_integrated_products() override;
  brz9_integrated_products(const brz9_integrated_products&) = delete;
  brz9_integrated_products& operator=(const brz9_integrated_products&) = delete;

  void set_language(uint8_t language) { language_ = language; }
  uint8_t language() const { return language_; }

  // Every classifier index in file order whose listing mark is '0'.
  bool first(int32_t* item) override;
  bool next(int32_t* item) override;
  // The children of an item, collected first (see the top of integra.cc): -1 gives the top
  // themes (scheme top digit '2'), the maker's top items ('4'), or none ('5').
  bool first_child(int32_t* child, int32_t item) override;
  bool next_child(int32_t* child) override;
  // find_parent with the scheme's top level digit.
  bool parent(int32_t* parent, int32_t item) override;
  // The name from the item's source: levels '2' and '3' the themes guide, '4' to '6' the maker's
  // classification, '8' the free products of the data language. The text is
  // kIntegraNameError when no source applies; false then, and when the source cannot be opened.
  bool name(int32_t item, uint8_t* language, char* text, size_t size) override;
  // Levels '4' to '6': the name in each language of the maker's classification in turn, true only
  // when it came in exactly that language; other levels: one name through name.
  bool first_name(int32_t item, uint8_t* language, char* text, size_t size) override;
  bool next_name(uint8_t* language, char* text, size_t size) override;
  // Walks the parents upward from the item (at most 16 steps).
  bool is_within(int32_t item, int32_t ancestor) override;
  // The first classifier item with the code; -1 when absent or closed.
  int32_t find(const char* code) override;
  // The item's code; false (empty) for an index that is no item.
  bool code(char* text, size_t size, int32_t item) override;

  // Not used: logs "curency_diapasones::on(... NOT USED!" and gives null.
  virtual void* on();
  // Keeps the manager and the flag, then opens the classifier in the next or current edition
  // folder; false (no classifier) when the folder text is empty or the set is missing.
  virtual bool open(const brz_editions_mgr* editions, bool next);
  // Closes and deletes the classifier, "itg0", the maker's classification, the themes guide and
  // the free products, in that order.
  virtual void close();
  // -1 and levels '2' to '5': true; '6': only with data language 18 and a type-3 link of the
  // item; others false.
  virtual bool is_shown(int32_t item);
  // The item's level digit; 0 for an index that is no item.
  virtual char level_of_item(int32_t item);
  // Copies the 47-byte item into record; with a path buffer also its path_text. False for an
  // index that is no item.
  virtual bool item_record(char* record, int32_t item, char* path, size_t path_size,
                           integra_numbering numbering, void* extra);

  // Each source opened on first use in the same edition folder; false when it cannot be (it is
  // tried again on the next use). The free products follow the data language.
  bool open_links();
  bool open_themes();
  bool open_free_products();
  bool open_dravent();
  // The maker's classification, opened first when it is not open (open_dravent); null when that
  // fails.
  brz9_DraventProducts* dravent_products();
  fsa_all_complex_ps* classifier() const { return classifier_; }

  // The parent of an item in a scheme with the top level digit (see integra.cc); -1 and false
  // when the item's level digit is not above it or no parent is found.
  bool find_parent(char top_digit, int32_t* parent, int32_t item);
  // The path of an item: levels '2', '3' its code; '4' to '6' the parent's path, "[%.8X]" of the
  // numbering's number for the item (with a numbering) and the code; '8' the parent's path (when
  // it has one) and the code; others empty. Cut to size.
  void path_text(char* out, size_t size, int32_t item, integra_numbering numbering, void* extra);

 private:
  // The decoded item; false for an index that is no item or a closed classifier.
  bool read(int32_t item, integra_item* out);
  // The classifier index of a code, -1 when absent.
  int32_t index_of_code(const char* code);
  // Appends the classifier index of the code to the work block (nothing when absent).
  void add_child_code(const char* code);
  void add_child_number(int32_t number);
  void add_child(int32_t index);
  // Appends every ID "itg0" links to the key.
  void add_linked(uint8_t type, uint8_t language, int32_t item);
  // The first ID "itg0" links to the key; -1 when none.
  int32_t first_linked(uint8_t type, uint8_t language, int32_t item);
  // The work block emptied for 4-byte indexes; null when the storage set lends none.
  ExDataBlock* work_block();
  // The maker's classification: its top items and the children of a number (their numbers), and
  // an item's name.
  void add_dravent_tops();
  static int32_t on_dravent_item(brz9_integrated_products* integrated, uint32_t number, const char* item);
  void add_dravent_children(int32_t number);
  bool dravent_name(int32_t number, uint8_t* language, char* text, size_t size);
  void path_of(char* out, size_t size, int32_t item, integra_numbering numbering, void* extra, int32_t depth);

  ExDBSet* storage_;
  zeq_products_scheme* scheme_;
  uint8_t language_ = 18;
  const brz_editions_mgr* editions_ = nullptr;
  bool next_ = false;
  fsa_all_complex_ps* classifier_ = nullptr;
  itg_LINK* links_ = nullptr;
  bool links_open_ = false;
  brz9_DraventProducts* dravent_ = nullptr;
  zeq_themes* themes_ = nullptr;
  brz9_free_products* free_products_ = nullptr;
  int32_t block_index_ = -1;
  int32_t cursor_ = -1;
  int32_t child_cursor_ = -1;
  int32_t child_last_ = -1;
  // The name walk: the item's level, the maker's languages, the cursor and the item number.
  char name_level_ = 0;
  std::vector<uint8_t> name_languages_;
  int32_t name_cursor_ = -1;
  int32_t name_number_ = 0;
};

#endif  // BRZ_MODEL_INTEGRA_H_
