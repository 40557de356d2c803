// The block reader of a record.
#include "model/bbe_block.h"

#include <cstdio>
#include <cstring>

#include "text/log_file.h"

// Routes the elements of a parsed record: the block is its own first receiver, takes the element
// that carries its name, and sends the others, the children of that element among them, to its
// part list.
bbe_block::bbe_block(atoms_environment_abs* environment, const char* name, int32_t capacity)
    : bbe_in(environment), environment_(environment) {
  // strncpy adds no NUL when it cuts a name, so the zeros set here end it; a null name stays "".
  std::memset(name_, 0, sizeof name_);
  if (name != nullptr) std::strncpy(name_, name, sizeof name_ - 1);
  parts_ = std::make_unique<atoms_array>(environment, name_, capacity);
}

bbe_block::~bbe_block() = default;

void bbe_block::clear_atoms() { parts_->clear(); }

void bbe_block::on_error(int32_t byte_no, int32_t line_no, int16_t code, const char* message) {
  char line[128];
  std::snprintf(line, sizeof line, "bbe error! ByteNo: %ld; LineNo: %ld; ErrNo: %d;",
                static_cast<long>(byte_no), static_cast<long>(line_no), static_cast<int>(code));
  Brz_WriteToLogFile(line);
  Brz_WriteToLogFile(message != nullptr ? message : "");
}

void bbe_block::on_open(bbe_frame* /*frame*/) {}

void bbe_block::on_close(bbe_frame* /*frame*/) {}

void bbe_block::on_value(bbe_frame* /*frame*/, const char* /*language*/, const char* /*value*/) {}

bbe_in_event_abs* bbe_block::on_child(bbe_frame* frame) {
  if (frame->tag == nullptr) return parts_->find_atom("");
  // A tag read from a binary code has an index and is compared by number; a plain tag has -1 and
  // is compared as text.
  if (frame->tag_index >= 0 ? frame->tag_index == parts_->tag_index()
                            : std::strcmp(frame->tag, name_) == 0) {
    return this;
  }
  return parts_->find_atom(frame);
}

