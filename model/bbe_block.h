// bbe_block: the reader base of a record read from a bracketed tree. A named block with a part
// list of child atoms: the root element whose tag is the block name goes to the block itself,
// every other element to the part of its tag (none: the element is read and dropped). The reader
// passes itself as the first receiver, so a company tree "Cmp" fills the company's parts, and a
// tree whose root is "Place" fills only the part "Place". Parse errors are logged.
#ifndef BRZ_MODEL_BBE_BLOCK_H_
#define BRZ_MODEL_BBE_BLOCK_H_

#include <cstdint>
#include <memory>

#include "model/atom.h"
#include "model/bracketed_tree.h"

class bbe_block : public bbe_in {
 public:
  // A part list named after the block with room for capacity parts (the parts belong to the
  // derived record). The name is cut to 15 characters.
  bbe_block(atoms_environment_abs* environment, const char* name, int32_t capacity);
  // Deletes the part list (not the parts).
  ~bbe_block() override;

  // atoms_array::clear of the part list.
  void clear_atoms();
  // Logs "bbe error! ByteNo: <byte>; LineNo: <line>; ErrNo: <code>;" and the message.
  void on_error(int32_t byte_no, int32_t line_no, int16_t code, const char* message) override;

  // Nothing.
  void on_open(bbe_frame* frame) override;
  void on_close(bbe_frame* frame) override;
  void on_value(bbe_frame* frame, const char* language, const char* value) override;
  // The block itself for its own name, else the part of that tag (null when none).
  bbe_in_event_abs* on_child(bbe_frame* frame) override;

  const char* block_name() const { return name_; }
  atoms_environment_abs* environment() const { return environment_; }
  atoms_array* parts() const { return parts_.get(); }

 private:
  char name_[16];
  atoms_environment_abs* environment_;
  std::unique_ptr<atoms_array> parts_;
};

#endif  // BRZ_MODEL_BBE_BLOCK_H_
