// The monthly search conditions of the day log, read by the statistics:
//   <day-log root>/day_log/<yyyy>-<mm>.lg2_cnds
// A 308-byte header whose i32 at 32, 36, 40, 44, 48 and 52 give the file offsets of the
// condition-text block (variable items, one zero-terminated text each), the condition index, the
// company-condition index, the condition-user index, the user-condition index (none when not
// above 0) and the usage index (none when below 1); each index a saved ExDataBlock of fixed
// records (little-endian, packed), sorted:
//   Cond_save_index   9 bytes: i32 condition id, u8 language, i32 text position    id; unique
//   Cmp_Cond_index   24 bytes: sign[16], i32 company number, i32 condition id   number, sign, id
//   Cond_User_index  36 bytes: i32 condition id, user[32]                           id, user
//   User_Cond_index  36 bytes: user[32], i32 condition id                           user, id
//   Cond_usage_index  8 bytes: i32 count, i32 condition id       count, then id, descending; unique
// The file comes from outside: offsets, blocks, positions and texts are checked before use, and a
// file that is not sorted finds nothing.
#ifndef BRZ_USERS_LG2_CONDS_H_
#define BRZ_USERS_LG2_CONDS_H_

#include <cstddef>
#include <cstdint>

#include "storage/ex_data_block.h"
#include "storage/ex_data_block_array_div2.h"
#include "storage/file_functions.h"

class users_module_abs;

inline constexpr int32_t kCondsHeaderSize = 308;
inline constexpr int32_t kCondsTextsAt = 32;
inline constexpr int32_t kCondsCondAt = 36;
inline constexpr int32_t kCondsCmpCondAt = 40;
inline constexpr int32_t kCondsCondUserAt = 44;
inline constexpr int32_t kCondsUserCondAt = 48;
inline constexpr int32_t kCondsUsageAt = 52;
inline constexpr size_t kCondsSignSize = 16;
inline constexpr size_t kCondsUserSize = 32;

// The extra value of a search that compares only the leading key (the range of one company, one
// condition or one user); -1 (and any other value) compares whole records.
inline constexpr int32_t kCondsLeadingKey = 1;

// condition id, language, text position.
class Cond_save_index : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return 9; }
  bool unique_keys() override { return true; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }
  bool unique_on_save() override { return true; }
  void to_text(const void* record, char* buffer, size_t size) override;
};

// sign[16], company number, condition id.
class Cmp_Cond_index : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return 24; }
  bool unique_keys() override { return false; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }
  bool unique_on_save() override { return true; }
  void to_text(const void* record, char* buffer, size_t size) override;
};

// condition id, user[32].
class Cond_User_index : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return 36; }
  bool unique_keys() override { return false; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }
  bool unique_on_save() override { return true; }
  void to_text(const void* record, char* buffer, size_t size) override;
};

// user[32], condition id.
class User_Cond_index : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return 36; }
  bool unique_keys() override { return false; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }
  bool unique_on_save() override { return true; }
  void to_text(const void* record, char* buffer, size_t size) override;
};

// count, condition id; the most used first.
class Cond_usage_index : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return 8; }
  bool unique_keys() override { return true; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }
  void to_text(const void* record, char* buffer, size_t size) override;
};

// A company as the conditions name it.
struct lg2_company {
  char sign[kCondsSignSize];
  int32_t number;
};

class lg2_conds {
 public:
  // REQUIRES: module outlives the reader.
  explicit lg2_conds(users_module_abs* module);
  ~lg2_conds();
  lg2_conds(const lg2_conds&) = delete;
  lg2_conds& operator=(const lg2_conds&) = delete;

  // Opens the month's file read-only and shared (a file open before is closed), reads the header
  // and joins the text block and the indexes. False (closed) for the day log off, a month or year
  // out of range, a missing file, or an offset or block that is not sound.
  bool open(int32_t month, int32_t year);
  void close();
  bool is_open() const { return file_ != kNoFile; }

  // The text (size bytes, cut to fit) and language of a condition; false when closed, the id is
  // not in the index or its text does not lie in the text block.
  bool condition_text(uint8_t* language, char* text, size_t size, int32_t id);
  // The company's range in the company-condition index as last minus first (the number of its
  // conditions minus one); -1 when none or closed. company_condition_at gives the condition id of
  // entry i of that range (-1 outside).
  int32_t company_condition_count(const lg2_company& company);
  int32_t company_condition_at(int32_t i);
  // The same for the users of a condition; condition_user_at copies the user name of entry i
  // into name (kCondsUserSize bytes; false outside).
  int32_t find_condition_users(int32_t id);
  bool condition_user_at(char* name, int32_t i);
  // The same for the conditions of a user (-1 without a user-condition index).
  int32_t user_condition_count(const char* user);
  int32_t user_condition_at(int32_t i);
  // The last index of the usage index (-1 closed or absent); usage_at gives the condition id of
  // entry i and its count (-1 outside).
  int32_t usage_count();
  int32_t usage_at(int32_t i, int32_t* count);

  // The first and last record equal to the key (at the extra value's precision) in an index; both
  // -1 and false when there is none.
  static bool find_condition_pair(ExDataBlock_array_div2* index, const void* key, int32_t extra,
                                  int32_t* first, int32_t* last);

 private:
  // The entry i of a range found last; null outside.
  static const char* range_item(ExDataBlock_array_div2* index, int32_t first, int32_t last,
                                int32_t i);

  int32_t company_first_ = -1, company_last_ = -1;
  int32_t users_first_ = -1, users_last_ = -1;
  int32_t conds_first_ = -1, conds_last_ = -1;
  FileHandle file_ = kNoFile;
  ExDataBlock texts_;
  Cond_save_index conditions_;
  Cmp_Cond_index company_conditions_;
  Cond_User_index condition_users_;
  User_Cond_index user_conditions_;
  Cond_usage_index usage_;
  bool has_user_conditions_ = false;
  bool has_usage_ = false;
  users_module_abs* module_;
};

#endif  // BRZ_USERS_LG2_CONDS_H_
