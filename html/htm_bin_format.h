// The compiled template file ("<folder>/<name>.bin"), all integers 32-bit little-endian:
//   header, 48 bytes: char[32] signature (NUL-padded), offsets of the tag table, the element
//     block, the string block and the id index;
//   tag table at offset 48: last name index, then 256 names of char[32] (NUL-filled);
//   element block: a saved ExDataBlock of fixed 141-byte element records;
//   string block: a saved ExDataBlock of NUL-terminated texts;
//   id index: a saved ids_Array of 36-byte records {char[32] id, element index} sorted by id.
// Element record: kind (1 byte: 1 text, 2 tag, 3 directive), text position (-1 for tags),
// char[32] tag (end tags begin with "/"), char[32] id, 8 x {name index, value position},
// last attribute index (-1 none), index of the closing element (-1 none).
#ifndef BRZ_HTML_HTM_BIN_FORMAT_H_
#define BRZ_HTML_HTM_BIN_FORMAT_H_

#include <cstdint>

#include "storage/ex_data_block_array_div2.h"
#include "storage/file_functions.h"

inline constexpr char kHtmBinSignature[] = "html bin! V 1.0 2007...";
inline constexpr int32_t kHtmBinSignatureSize = 32;
inline constexpr int32_t kHtmBinHeaderSize = 48;

// Element kinds.
inline constexpr uint8_t kHtmText = 1;
inline constexpr uint8_t kHtmTag = 2;
inline constexpr uint8_t kHtmDirective = 3;

inline constexpr int32_t kHtmNameSize = 32;     // tag, id and tag-table names, NUL included
inline constexpr int32_t kHtmAttributes = 8;    // attributes kept per element
inline constexpr int32_t kHtmElementSize = 141;
inline constexpr int32_t kHtmTagNames = 256;
inline constexpr int32_t kHtmIdRecordSize = 36;

// The four offsets of the header.
struct HtmBinHeader {
  int32_t tags = 0;
  int32_t elements = 0;
  int32_t strings = 0;
  int32_t ids = 0;
};

// The 48 header bytes: the signature and the offsets.
void EncodeHtmBinHeader(const HtmBinHeader& header, unsigned char* out);
// The offsets of 48 header bytes (the signature is not looked at).
HtmBinHeader DecodeHtmBinHeader(const unsigned char* in);

struct HtmBinAttribute {
  int32_t name;   // index in the tag table
  int32_t value;  // position of the value in the string block (quotes kept)
};

// One element record as held in memory; tag and id are always NUL-terminated.
struct HtmBinElement {
  uint8_t kind = 0;
  int32_t text = -1;
  char tag[kHtmNameSize] = {};
  char id[kHtmNameSize] = {};
  HtmBinAttribute attributes[kHtmAttributes] = {};
  int32_t last_attribute = -1;
  int32_t end_tag = -1;

  // Back to an empty record (kind 0, no text, no attributes, no end tag).
  void clear();
  // True for a tag record whose tag is an end tag.
  bool is_end_tag() const { return kind == kHtmTag && tag[0] == '/'; }
};

// Byte offset of the end-tag field in a stored record.
inline constexpr int32_t kHtmEndTagOffset = 137;

// The 141 bytes of a record.
void EncodeHtmElement(const HtmBinElement& element, unsigned char* out);
// A record from 141 bytes; texts are cut to stay terminated and the last attribute index is kept
// within -1..7.
void DecodeHtmElement(const unsigned char* in, HtmBinElement* element);

// The table of tag and attribute names (lower case, at most 31 characters each, 256 names).
class OPERATOR_tags_collection {
 public:
  // Empty.
  OPERATOR_tags_collection();
  virtual ~OPERATOR_tags_collection() = default;

  // The index of the name compared in lower case (cut to 31 characters); an absent name is
  // appended. -1 for a null or empty name or when the table is full.
  int32_t index_of(const char* name);
  // The index of the name, or -1 when it is absent (nothing is appended).
  int32_t find(const char* name) const;
  // The name at the index; null outside the table.
  const char* name_at(int32_t index) const;
  // Index of the last name (-1 empty).
  int32_t last_name() const { return last_; }
  // Empties the table.
  void clear_tags();
  // Appends the last index and the 256 names at the end of the open file; gives their offset, or
  // -1 when writing fails.
  int32_t save(FileHandle file);
  // Reads them back from the offset; false (table empty) when they cannot be read or the last
  // index is outside -1..255.
  bool load(FileHandle file, int32_t offset);

 private:
  char names_[kHtmTagNames][kHtmNameSize];
  int32_t last_;
};

// The id index: 36-byte records {char[32] id, int32 element index}, equal ids kept in template
// order, sorted on save by the bytes of the id.
class ids_Array : public ExDataBlock_array_div2 {
 public:
  uint32_t item_size() override { return kHtmIdRecordSize; }
  bool unique_keys() override { return false; }
  int compare_items(const void* record, const void* other, int32_t extra) override;
  bool sort_on_save() override { return true; }

  // Appends {id, element}; false when the table refuses it.
  bool add(const char* id, int32_t element);
  // The element index of the first element (in template order) with the id; -1 when none.
  int32_t find_element(const char* id);
};

#endif  // BRZ_HTML_HTM_BIN_FORMAT_H_
