// Byte forms of the compiled template file: header, element records, the tag table and the id
// index.
#include "html/htm_bin_format.h"

#include <cstring>
#include <vector>

#include "storage/coding.h"
#include "text/case_conversion.h"
#include "text/str_compare.h"

namespace {

// Turns the parts of a compiled template into fixed byte layouts and back, field by field, so the
// stored form does not depend on struct padding. Encoders fill whole records, while decoders
// terminate names and clamp the attribute index so that later loops stay in range. The tag table
// hands out small numbers that element records store in place of attribute names, and the id index
// leads from an id to an element number through the lookup of its base class.
constexpr int32_t kKindAt = 0;
constexpr int32_t kTextAt = 1;
constexpr int32_t kTagAt = 5;
constexpr int32_t kIdAt = 37;
constexpr int32_t kAttributesAt = 69;
constexpr int32_t kLastAttributeAt = 133;
// The fields lie back to back: eight slots of 8 bytes from 69 end at 133, and the end-tag field at
// 137 plus its 4 bytes gives 141. Moving a field must keep both sums.
static_assert(kHtmEndTagOffset + 4 == kHtmElementSize, "element record is 141 bytes");
static_assert(kAttributesAt + kHtmAttributes * 8 == kLastAttributeAt, "attribute slots");

// Rules for lower-casing names.
constexpr uint8_t kNameLanguage = 2;

// Copies a name field of 32 bytes, always terminated.
void CopyName(char* dst, const unsigned char* src) {
  // Reads all 32 source bytes whatever the name's length; a field without a NUL loses its last
  // byte to the terminator.
  std::memcpy(dst, src, kHtmNameSize);
  dst[kHtmNameSize - 1] = '\0';
}

// The name cut to 31 characters and lower-cased, in buffer.
void LowerName(const char* name, char* buffer) {
  // The buffer needs kHtmNameSize bytes: at most 31 characters plus the terminator.
  size_t n = strnlen(name, kHtmNameSize - 1);
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  StrToLower(buffer, kNameLanguage);
}

}  // namespace

void EncodeHtmBinHeader(const HtmBinHeader& header, unsigned char* out) {
  std::memset(out, 0, kHtmBinHeaderSize);
  // The literal's own NUL is left out; the bytes cleared above pad the rest of the 32-byte field.
  std::memcpy(out, kHtmBinSignature, sizeof kHtmBinSignature - 1);
  EncodeInt32(out + 32, header.tags);
  EncodeInt32(out + 36, header.elements);
  EncodeInt32(out + 40, header.strings);
  EncodeInt32(out + 44, header.ids);
}

HtmBinHeader DecodeHtmBinHeader(const unsigned char* in) {
  HtmBinHeader header;
  header.tags = DecodeInt32(in + 32);
  header.elements = DecodeInt32(in + 36);
  header.strings = DecodeInt32(in + 40);
  header.ids = DecodeInt32(in + 44);
  return header;
}

void HtmBinElement::clear() { *this = HtmBinElement(); }

void EncodeHtmElement(const HtmBinElement& element, unsigned char* out) {
  std::memset(out, 0, kHtmElementSize);
  EncodeFixed8(out + kKindAt, element.kind);
  EncodeInt32(out + kTextAt, element.text);
  std::memcpy(out + kTagAt, element.tag, kHtmNameSize);
  std::memcpy(out + kIdAt, element.id, kHtmNameSize);
  for (int i = 0; i < kHtmAttributes; ++i) {
    // Slot 7, the last, puts its name at 69 + 56 = 125 and its value at 129, ending where the last
    // attribute index begins.
    EncodeInt32(out + kAttributesAt + 8 * i, element.attributes[i].name);
    EncodeInt32(out + kAttributesAt + 8 * i + 4, element.attributes[i].value);
  }
  EncodeInt32(out + kLastAttributeAt, element.last_attribute);
  EncodeInt32(out + kHtmEndTagOffset, element.end_tag);
}

void DecodeHtmElement(const unsigned char* in, HtmBinElement* element) {
  element->kind = DecodeFixed8(in + kKindAt);
  element->text = DecodeInt32(in + kTextAt);
  CopyName(element->tag, in + kTagAt);
  CopyName(element->id, in + kIdAt);
  for (int i = 0; i < kHtmAttributes; ++i) {
    element->attributes[i].name = DecodeInt32(in + kAttributesAt + 8 * i);
    element->attributes[i].value = DecodeInt32(in + kAttributesAt + 8 * i + 4);
  }
  int32_t last = DecodeInt32(in + kLastAttributeAt);
  // Loops over attributes run from 0 to this value, so it must fit the eight slots: a stored 200
  // becomes 7 and a stored -5 becomes -1.
  element->last_attribute = last < -1 ? -1 : last >= kHtmAttributes ? kHtmAttributes - 1 : last;
  element->end_tag = DecodeInt32(in + kHtmEndTagOffset);
}

OPERATOR_tags_collection::OPERATOR_tags_collection() { clear_tags(); }

void OPERATOR_tags_collection::clear_tags() {
  std::memset(names_, 0, sizeof names_);
  last_ = -1;
}

int32_t OPERATOR_tags_collection::find(const char* name) const {
  if (name == nullptr || name[0] == '\0') return -1;
  char lower[kHtmNameSize];
  LowerName(name, lower);
  // Stored names are already cut and lower-cased, so a plain comparison is enough. Two names alike
  // in their first 31 characters share an index.
  for (int32_t i = 0; i <= last_; ++i)
    if (std::strcmp(names_[i], lower) == 0) return i;
  return -1;
}

int32_t OPERATOR_tags_collection::index_of(const char* name) {
  int32_t found = find(name);
  if (found >= 0 || name == nullptr || name[0] == '\0') return found;
  // With last_ at 255 the table is full. Known names still get their index then, because the
  // search comes first.
  if (last_ + 1 >= kHtmTagNames) return -1;
  ++last_;
  LowerName(name, names_[last_]);
  return last_;
}

const char* OPERATOR_tags_collection::name_at(int32_t index) const {
  return index >= 0 && index <= last_ ? names_[index] : nullptr;
}

int32_t OPERATOR_tags_collection::save(FileHandle file) {
  // The whole table goes out, 4 + 256 * 32 = 8196 bytes, however few names are used; load() reads
  // the same fixed size.
  std::vector<unsigned char> bytes(4 + sizeof names_);
  EncodeInt32(bytes.data(), last_);
  std::memcpy(bytes.data() + 4, names_, sizeof names_);
  int32_t at = FileSeekEnd(file);
  if (at < 0) return -1;
  if (FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size())) !=
      static_cast<int32_t>(bytes.size()))
    return -1;
  return at;
}

bool OPERATOR_tags_collection::load(FileHandle file, int32_t offset) {
  clear_tags();
  std::vector<unsigned char> bytes(4 + sizeof names_);
  if (offset < 0 || FileSeek(file, offset) != offset ||
      FileRead(file, bytes.data(), static_cast<uint32_t>(bytes.size())) !=
          static_cast<int32_t>(bytes.size()))
    return false;
  int32_t last = DecodeInt32(bytes.data());
  // Checked before a name is copied, so a refused index leaves the table as empty as clear_tags()
  // made it.
  if (last < -1 || last >= kHtmTagNames) return false;
  for (int i = 0; i < kHtmTagNames; ++i) CopyName(names_[i], bytes.data() + 4 + i * kHtmNameSize);
  last_ = last;
  return true;
}

// The element number behind the id is ignored, so records with equal ids are compared by id alone
// and find_element can search with a key whose number is zero.
int ids_Array::compare_items(const void* record, const void* other, int32_t /*extra*/) {
  char a[kHtmNameSize];
  char b[kHtmNameSize];
  CopyName(a, static_cast<const unsigned char*>(record));
  CopyName(b, static_cast<const unsigned char*>(other));
  return StrCompareEx(a, b, 0);
}

bool ids_Array::add(const char* id, int32_t element) {
  // Zeroed first, so the id is terminated and padded with NULs whatever its length.
  unsigned char record[kHtmIdRecordSize] = {};
  std::memcpy(record, id, strnlen(id, kHtmNameSize - 1));
  EncodeInt32(record + kHtmNameSize, element);
  return append(record) >= 0;
}

int32_t ids_Array::find_element(const char* id) {
  unsigned char key[kHtmIdRecordSize] = {};
  std::memcpy(key, id, strnlen(id, kHtmNameSize - 1));
  int32_t index = -1;
  const void* found = find_item(key, &index, 0);
  if (found == nullptr) return -1;
  return DecodeInt32(static_cast<const unsigned char*>(found) + kHtmNameSize);
}
