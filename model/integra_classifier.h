// The classifier of the integrated product classification: the sorted file set "integra.bin" of
// 47-byte items, and fsa_all_complex_ps, its reader.
//
// Item (little-endian, packed): code char[16] (NUL-terminated) at 0; level digit at 16 ('2', '3'
// themes, '4', '5', '6' the maker's classification, '8' free products); i32 number of the item in
// its source at 17; listing mark at 21 ('0' listed by the plain walk; '5' or '6' on a level-'8'
// item whose parent is the number at 22); i32 parent number at 22 (the parent's item number in
// the maker's classification, whose last 7 digits are the parent's code); item type at 26; four
// path entries {level digit, i32 item index} at 27, the nearest ancestor first, a level digit '0'
// after the last. Items are sorted by code (bytes, unsigned), then the mark (unsigned), then the
// parent number (signed); a code may occur several times.
#ifndef BRZ_MODEL_INTEGRA_CLASSIFIER_H_
#define BRZ_MODEL_INTEGRA_CLASSIFIER_H_

#include <cstdint>

#include "storage/file_set_array_div2.h"

class ExDBSet;
class ExDataBlock;

inline constexpr char kIntegraSetName[] = "integra";
inline constexpr char kIntegraSetExt[] = "bin";

inline constexpr int32_t kIntegraItemSize = 47;
inline constexpr int32_t kIntegraCodeSize = 16;
inline constexpr int32_t kIntegraLevelOffset = 16;
inline constexpr int32_t kIntegraNumberOffset = 17;
inline constexpr int32_t kIntegraMarkOffset = 21;
inline constexpr int32_t kIntegraParentOffset = 22;
inline constexpr int32_t kIntegraTypeOffset = 26;
inline constexpr int32_t kIntegraPathOffset = 27;
inline constexpr int32_t kIntegraPathEntries = 4;
inline constexpr int32_t kIntegraPathEntrySize = 5;

// Listing marks.
inline constexpr char kIntegraListed = '0';
inline constexpr char kIntegraParentOfLevel5 = '5';
inline constexpr char kIntegraParentOfLevel6 = '6';

// Link types of the classification's edges in "itg0" (key {type, language, classifier item}).
inline constexpr uint8_t kItgChildrenOfTheme = 1;     // a level-'3' item: its children
inline constexpr uint8_t kItgParentOfGroup = 2;       // a level-'5' item: its parent
inline constexpr uint8_t kItgFreeProductsOfItem = 3;  // a level-'6' item: its children (language 18)
inline constexpr uint8_t kItgAnyLanguage = 255;

// One path entry of an item: an ancestor's level digit and classifier index.
struct integra_path_entry {
  char level = '0';
  int32_t item = -1;
};

// An item of the classifier, decoded.
struct integra_item {
  char code[kIntegraCodeSize] = {};  // always NUL-terminated
  char level = 0;
  int32_t number = 0;
  char mark = kIntegraListed;
  int32_t parent_number = 0;
  char type = 0;
  integra_path_entry path[kIntegraPathEntries];

  // The 47 stored bytes. REQUIRES: out holds kIntegraItemSize bytes.
  void encode(char* out) const;
  // From 47 stored bytes; a code that fills its 16 bytes is cut to 15 characters.
  static integra_item decode(const char* in);
};

// Order of two stored items: code, then mark, then parent number; -1, 0 or 1.
int integra_compare(const char* left, const char* right);
// Order of a stored item's code and a code text: -1 item before, 0 equal, 1 after.
int integra_compare_code(const char* item, const char* code);
// The 7-digit code of an item number: the number as "%.8d" without its first character
// ("31110001" gives "1110001"). REQUIRES: out holds kIntegraCodeSize bytes.
void integra_code_of_number(int32_t number, char* out);

class fsa_all_complex_ps : public FileSet_array_div2 {
 public:
  static constexpr int32_t kRunEntries = 256;
  static constexpr int32_t kRunEntrySize = kIntegraItemSize + 4;  // the item, then its index

  // Closed; the storage set lends the block of first_match on first use.
  explicit fsa_all_complex_ps(ExDBSet* set);
  // Closes the set and gives the block back.
  ~fsa_all_complex_ps() override;

  int32_t item_size() override;
  // integra_compare.
  int compare(const void* left, const void* right, void* extra) override;
  bool unique_keys() override;
  // integra_compare_code with the key as a code text.
  int compare_key(const void* item, const void* key, void* extra) override;

  // Opens "integra.bin" of the folder read-only and shared; false when the folder is empty, the
  // set has no file or it cannot be opened.
  bool open(const char* folder);
  void close();
  // Index of the last item (at most 2^31-1); -1 when empty or closed.
  int32_t last_index() const;
  // Copies item n into record (47 bytes); false outside the set or when it cannot be read.
  bool item_at(int32_t n, char* record);

  // The first item with the code: its index and (record not null) its 47 bytes; false when absent.
  bool find(const char* code, int32_t* index, char* record);
  // From the start index on, the items with the start item's code whose type byte is the type
  // (at most 256, the first found): gives the first; false when none.
  bool first_of_code(int32_t start, char type, int32_t* index, char* record);
  bool next_of_code(int32_t* index, char* record);
  // Every item with the code and the type, collected into the storage block as {i32 index,
  // 47-byte item} entries: gives the first; false when none or the block cannot be had.
  bool first_match(const char* code, char type, int32_t* index, char* record);
  bool next_match(int32_t* index, char* record);

 private:
  // Takes the storage block on first use and empties it for entries; null when none is lent.
  ExDataBlock* entry_block();

  ExDBSet* set_;
  int32_t block_index_ = -1;
  char run_[kRunEntries * kRunEntrySize] = {};
  int32_t run_last_ = -1;
  int32_t run_cursor_ = -1;
  int32_t match_cursor_ = -1;
  char key_[kIntegraItemSize] = {};
};

#endif  // BRZ_MODEL_INTEGRA_CLASSIFIER_H_
