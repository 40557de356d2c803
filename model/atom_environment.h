// zeq_atoms_environment: the atom environment of the directory records. Its value store is one
// ExDataBlock of variable items (given by the caller, or lent by a storage set); its tag table
// numbers the 139 tags of the records for the binary tree form. zeq_memory_atoms_environment
// keeps the same kind of store in memory pages, for a record that is read and emptied often.
//
// Binary tag code: the byte 0x03 followed by the tag's table index in decimal ("Name" is
// 0x03 "70"). The table order is part of the file format.
#ifndef BRZ_MODEL_ATOM_ENVIRONMENT_H_
#define BRZ_MODEL_ATOM_ENVIRONMENT_H_

#include <cstdint>
#include <memory>
#include <vector>

#include "model/atom.h"
#include "storage/zero_page.h"

class ExDataBlock;
class ExDBSet;

// Number of tags in the tag table (indexes 0..138).
inline constexpr int kAtomTagCount = 139;
// The tag at a table index; null outside 0..138.
const char* atom_tag_name(int32_t index);
// The table index of a tag (exact, case-sensitive); -1 when absent.
int32_t atom_tag_index(const char* tag);
// The table index of a binary tag code (0x03 and 1 to 3 digits of an index 0..138); -1 for any
// other text.
int32_t atom_tag_code_index(const char* tag);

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

  // A tag of the table as 0x03 and its index ("%d", in a table kept for the program); any other
  // tag unchanged.
  const char* tag_to_code(const char* tag) override;
  // 0x03 followed by 1 to 3 digits of an index 0..138 becomes that tag (when it fits size);
  // any other text is left unchanged.
  void code_to_tag(char* tag, size_t size) override;
  // code_to_tag; the table index of the tag it gives, -1 when the text was not a code.
  int32_t code_to_tag_index(char* tag, size_t size) override;
  // GetLangIDByName (the last few names answered are remembered).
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
  // One JmpTo for both.
  char* at_least(int32_t position, int32_t need) override;

  // The value store; null when a set could lend none (and in a memory environment).
  ExDataBlock* store() const { return store_; }

 protected:
  // Without a store: every alloc and at answers null until a subclass answers them.
  zeq_atoms_environment() = default;
  // The log lines and the exit of a request larger than a page.
  [[noreturn]] static void overload(uint32_t page_size);

 private:
  ExDBSet* set_ = nullptr;
  int32_t set_index_ = -1;
  ExDataBlock* store_ = nullptr;
  char lang_name_[4] = {};
  // The last names lang_id answered, by their two letters in lower case (0: none), and ids.
  uint16_t lang_keys_[4] = {};
  uint8_t lang_ids_[4] = {};
};

// The same positions as an ExDataBlock of variable items of that page size (page * page size +
// offset; an item never crosses a page; a position behind the last item is not held), with the
// pages in memory: reset forgets the items and keeps the pages for the next record.
class zeq_memory_atoms_environment : public zeq_atoms_environment {
 public:
  // Page sizes are taken within 1 KB .. 16 MB.
  explicit zeq_memory_atoms_environment(uint32_t page_size);

  void reset() override;
  // A request larger than a page logs and ends the process as zeq_atoms_environment::alloc does.
  char* alloc(uint32_t n, int32_t* position) override;
  char* at(int32_t position) override;
  int32_t bytes_at(int32_t position) override;
  char* at_least(int32_t position, int32_t need) override;

 private:
  // A zero page more at the end (none when memory is short).
  bool add_page();

  uint32_t page_size_;
  // pages_[0 .. last_page_] in use; each page tells how far it was ever written, so that giving it
  // back clears only that part, and a page of a small record is touched only where it is written.
  std::vector<ZeroPage> pages_;
  uint32_t last_page_ = 0;
  uint32_t used_ = 0;  // bytes used on the last page
};

#endif  // BRZ_MODEL_ATOM_ENVIRONMENT_H_
