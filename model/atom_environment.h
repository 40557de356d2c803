// zeq_atoms_environment: the atom environment of the directory records. Its value store is one
// ExDataBlock of variable items (given by the caller, or lent by a storage set); its tag table
// numbers the 139 tags of the records for the binary tree form.
//
// Binary tag code: the byte 0x03 followed by the tag's table index in decimal ("Name" is
// 0x03 "70"). The table order is part of the file format.
#ifndef BRZ_MODEL_ATOM_ENVIRONMENT_H_
#define BRZ_MODEL_ATOM_ENVIRONMENT_H_

#include <cstdint>

#include "model/atom.h"

class ExDataBlock;
class ExDBSet;

// Number of tags in the tag table (indexes 0..138).
inline constexpr int kAtomTagCount = 139;
// The tag at a table index; null outside 0..138.
const char* atom_tag_name(int32_t index);
// The table index of a tag (exact, case-sensitive); -1 when absent.
int32_t atom_tag_index(const char* tag);

class zeq_atoms_environment : public atoms_environment_abs {
 public:
  // Over a block of the caller (kept by it); reset_now empties it for variable items at once.
  zeq_atoms_environment(ExDataBlock* block, bool reset_now);
  // Over a block lent by the set and emptied; without a block every alloc and at answers null.
  explicit zeq_atoms_environment(ExDBSet* set);
  // Gives a lent block back to its set.
  ~zeq_atoms_environment() override;
  zeq_atoms_environment(const zeq_atoms_environment&) = delete;
  zeq_atoms_environment& operator=(const zeq_atoms_environment&) = delete;

  // A tag of the table as 0x03 and its index ("%d", in a buffer of the environment); any other
  // tag unchanged.
  const char* tag_to_code(const char* tag) override;
  // 0x03 followed by 1 to 3 digits of an index 0..138 becomes that tag (when it fits size);
  // any other text is left unchanged.
  void code_to_tag(char* tag, size_t size) override;
  // GetLangIDByName.
  uint8_t lang_id(const char* name) override;
  // GetLangShortName into the environment's buffer.
  const char* lang_name(uint8_t language) override;
  // Empties the store for variable items.
  void reset() override;
  // A request larger than a store page logs "Fatal overload!" and
  // "ExDataBlock capacity overflow (<page size> bytes max)!" and ends the process with exit
  // code -1. Otherwise reserves the bytes (null and -1 when the store fails).
  char* alloc(uint32_t n, int32_t* position) override;
  // ExDataBlock::JmpTo.
  char* at(int32_t position) override;
  // The rest of the position's page.
  int32_t bytes_at(int32_t position) override;

  // The value store; null when a set could lend none.
  ExDataBlock* store() const { return store_; }

 private:
  ExDBSet* set_ = nullptr;
  int32_t set_index_ = -1;
  ExDataBlock* store_ = nullptr;
  char lang_name_[4] = {};
  char tag_code_[8] = {};
};

#endif  // BRZ_MODEL_ATOM_ENVIRONMENT_H_
