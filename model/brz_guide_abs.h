// brz_guide_abs: the interface of every reference guide (geography, size ranges, product
// classification, themes, free products, guide database files). Items are addressed by 32-bit
// indexes; -1 means none. Texts are written NUL-terminated into the caller's buffer of `size`
// bytes and cut to size - 1 bytes.
#ifndef BRZ_MODEL_BRZ_GUIDE_ABS_H_
#define BRZ_MODEL_BRZ_GUIDE_ABS_H_

#include <cstddef>
#include <cstdint>

class brz_guide_abs {
 public:
  virtual ~brz_guide_abs() = default;

  // Starts an iteration over all items: the first item index; false when there is none.
  virtual bool first(int32_t* item) = 0;
  // The next item index of that iteration; false at the end.
  virtual bool next(int32_t* item) = 0;
  // The first child of an item (-1 asks for the first top-level item); false when none.
  virtual bool first_child(int32_t* child, int32_t item) = 0;
  // The next child of the list first_child started; false at the end.
  virtual bool next_child(int32_t* child) = 0;
  // The parent of an item into *parent; false at the top.
  virtual bool parent(int32_t* parent, int32_t item) = 0;
  // The name of an item in *language (in and out: the language actually used); false when the
  // item has no name.
  virtual bool name(int32_t item, uint8_t* language, char* text, size_t size) = 0;
  // Every stored name of an item with its language: the first, then the next ones; false at the
  // end.
  virtual bool first_name(int32_t item, uint8_t* language, char* text, size_t size) = 0;
  virtual bool next_name(uint8_t* language, char* text, size_t size) = 0;
  // True when the item lies under the ancestor.
  virtual bool is_within(int32_t item, int32_t ancestor) = 0;
  // The item index of a code text; -1 when absent.
  virtual int32_t find(const char* code) = 0;
  // The code text of an item index into text; false when the item has none.
  virtual bool code(char* text, size_t size, int32_t item) = 0;

 protected:
  brz_guide_abs() = default;
};

#endif  // BRZ_MODEL_BRZ_GUIDE_ABS_H_
