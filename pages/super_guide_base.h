// brz9_2007_super_guide_base: the data of a super guide, a guide database whose item codes are
// the position codes (pages/super_guide_codes.h), built in memory and kept in a file of this form:
//     0  613 bytes  header: "Super guide..." NUL-padded, except the field at 545
//   545  i32        offset of the guide database part (613)
//   613  ...        the guide database part (model/guide_db_file.h)
// The session's conditions live in "default.sgd" of the session folder.
#ifndef BRZ_PAGES_SUPER_GUIDE_BASE_H_
#define BRZ_PAGES_SUPER_GUIDE_BASE_H_

#include <cstdint>
#include <set>
#include <string>

#include "model/guide_db_file.h"

inline constexpr int32_t kSuperGuideHeaderSize = 613;
inline constexpr int32_t kSuperGuideOffsetField = 545;
inline constexpr char kSuperGuideHeaderText[] = "Super guide...";
inline constexpr char kSuperGuideFileName[] = "default.sgd";

class brz9_2007_super_guide_base : public guide_database_abs {
 public:
  brz9_2007_super_guide_base() = default;
  // close_file().
  ~brz9_2007_super_guide_base() override;

  // The code is the application name and the index key; the parent is the code cut before its
  // last '.'; the guide's own operation gives the level of item n; no alphabetic orders.
  void app_name(char* name, const char* code) override;
  void index_key(char* key, const char* code) override;
  bool parent_of(char* parent_code, const char* code) override;
  int32_t reserved_op14(int32_t item) override { return item_level(item); }
  int32_t alpha_count() override { return -1; }
  uint8_t alpha_language(int32_t /*n*/) override { return 255; }

  // The level of item n (0 for an index that is no item).
  int32_t item_level(int32_t item);
  // The code of item n into a kSgdCodeSize buffer; false (empty) for no item.
  bool item_code(int32_t item, char* code);

  // Starts a new build (the items added before are forgotten).
  bool begin(ExDBSet* storage);
  // Adds the item with its name when the build can take it: codes of 1 to 31 characters, each
  // once (a second one of a code is refused). False when refused.
  bool add_position(const char* code, uint8_t language, const char* name);

  // Writes the data being built into <folder>/<name> (beside it first, then renamed over it); the
  // build ends. False when a step failed; an old file then stays as it was.
  bool save_file(const char* folder, const char* name);
  // Opens <folder>/<name> read-only and shared and the guide database at the offset its header
  // holds; false when the file cannot be opened or the offset does not lie inside it.
  bool open_file(const char* folder, const char* name);
  // Closes the guide database, then the file.
  void close_file();
  bool file_open() const { return file_ != kNoFile; }

  // The exclusion prefix of a merge (up to 63 characters; empty: none).
  void set_prefix(const char* prefix);
  const std::string& prefix() const { return prefix_; }

 private:
  uint8_t header_[kSuperGuideHeaderSize] = {};
  FileHandle file_ = kNoFile;
  std::string prefix_;
  std::set<std::string> added_;
};

#endif  // BRZ_PAGES_SUPER_GUIDE_BASE_H_
