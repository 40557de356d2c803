// vm_parse_abs: the receiver of the menu-scheme reader; one call per box line and per item line,
// with the line's parameter text in a 64-byte buffer.
#ifndef BRZ_PAGES_VM_PARSE_ABS_H_
#define BRZ_PAGES_VM_PARSE_ABS_H_

#include <cstddef>

class vm_parse_abs {
 public:
  static constexpr size_t kParameterSize = 64;

  virtual ~vm_parse_abs() = default;
  // A menu box line; true to go on.
  virtual bool on_MNUBOX() = 0;
  // A menu item line; true to go on.
  virtual bool on_MNUITEM() = 0;

 protected:
  char parameter_[kParameterSize] = {};
};

#endif  // BRZ_PAGES_VM_PARSE_ABS_H_
