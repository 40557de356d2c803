// list_prms: the 1,050-byte header of a list file and its copy in memory, with the titles and
// notes of the list in several languages.
//
// Header (little-endian, packed): 0 signature char[32] "list! V. of 2004, proto 1993!"; 32 kind
// char[32]; 64 i32 number; 68 name char[10]; 78 i32 item size; 82 32 reserved; 114 32 title
// entries of 11 bytes; 466 i32 last title index (-1 none); 470 32 note entries; 822 i32 last
// note index; 826 owner char[32]; 858 u16 year, month, day, hour, minute, second (UTC); 870 44
// reserved; 914 i32 offset of an order block in the list file (-1 none); 918 i32 offset of the
// item block (-1 none); 922 128 bytes of the list kind's own data.
// Entry: i16 text length (without terminator), i32 file offset of the text (-1 until written),
// u8 language, 4 bytes written as 0 and not read. The texts follow the header, each
// zero-terminated, titles first, in entry order.
#ifndef BRZ_USERS_LIST_PRMS_H_
#define BRZ_USERS_LIST_PRMS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "storage/file_functions.h"

inline constexpr char kListSignature[] = "list! V. of 2004, proto 1993!";
inline constexpr char kListUnnamed[] = "UNNAMED";
inline constexpr int32_t kListHeaderSize = 1050;
inline constexpr int32_t kListFieldSize = 32;  // signature, kind and owner
inline constexpr int32_t kListNameSize = 10;
inline constexpr int32_t kListMaxTexts = 32;
inline constexpr int32_t kListKindDataSize = 128;
// Longest title or note (its length is a signed 16-bit field); longer texts are cut.
inline constexpr int32_t kListTextMax = 32767;
// Largest item size accepted from a file.
inline constexpr int32_t kListMaxItemSize = 4096;

// A title or a note.
struct list_text {
  uint8_t language = 0;
  int32_t offset = -1;
  std::string text;
};

class list_prms {
 public:
  // An empty header (see clear) with item size 0.
  list_prms();

  // Sets the signature, the owner (cut to 31 characters) and the current UTC time, writes the
  // header at the end of the file and then every title and note text with its terminator,
  // recording each text's offset. Gives the header's offset, -1 when writing fails.
  int32_t write_header(FileHandle file, const char* owner);
  // Writes the header again at the offset; false when writing fails.
  bool rewrite_header(FileHandle file, int32_t offset);
  // Reads the header at the offset with its texts. False, the header emptied, when the kind text
  // differs from `kind` or the header does not hold: an item size of 1..4096, a zero-terminated
  // name, last indexes within -1..31, every text and block offset inside the file.
  bool read_header(FileHandle file, int32_t offset, const char* kind);
  // Empties signature, kind and name; number and both block offsets -1; no titles, no notes.
  void clear();

  // False when the list has 32 already. A null text counts as empty.
  bool add_title(uint8_t language, const char* text);
  bool add_note(uint8_t language, const char* text);
  // The title of the language; else of language 2; else the first title, its language given
  // out; "UNNAMED" (language 2) without titles. REQUIRES: language is not null.
  const char* title_for_language(uint8_t* language) const;
  // The same for the notes; null when the list has none.
  const char* note_for_language(uint8_t* language) const;

  // Opens the list file read-only and shared, reads its header with the kind text and copies the
  // title for the language (cut to size - 1 characters; the language given out) and whether the
  // file carries an order block. 1, or 0 when the file cannot be opened or read with that kind.
  int read_title(const char* path, uint8_t* language, char* title, size_t size, bool* has_order,
                 const char* kind);

  const char* signature() const { return signature_; }
  const char* kind() const { return kind_; }
  void set_kind(const char* kind);
  int32_t number() const { return number_; }
  void set_number(int32_t number) { number_ = number; }
  const char* name() const { return name_; }
  // False (name unchanged) for a null name or one longer than 9 characters.
  bool set_name(const char* name);
  int32_t item_size() const { return item_size_; }
  void set_item_size(int32_t size) { item_size_ = size; }
  const char* owner() const { return owner_; }
  // Year, month, day, hour, minute, second of the last writing.
  const uint16_t* written_time() const { return time_; }
  int32_t order_offset() const { return order_offset_; }
  void set_order_offset(int32_t offset) { order_offset_ = offset; }
  int32_t items_offset() const { return items_offset_; }
  void set_items_offset(int32_t offset) { items_offset_ = offset; }
  // The 128 bytes that the list kind reads and writes.
  uint8_t* kind_data() { return kind_data_; }
  const uint8_t* kind_data() const { return kind_data_; }
  int32_t last_title() const { return last_title_; }
  int32_t last_note() const { return last_note_; }
  // Entry i; null outside 0..last.
  const list_text* title(int32_t i) const;
  const list_text* note(int32_t i) const;

 private:
  void encode(uint8_t* bytes) const;
  // Takes the fields of a header read from a file of `file_size` bytes; false when unsound.
  bool decode(const uint8_t* bytes, int64_t file_size);
  bool load_texts(FileHandle file, list_text* entries, int32_t last);

  char signature_[kListFieldSize] = {};
  char kind_[kListFieldSize] = {};
  int32_t number_ = -1;
  char name_[kListNameSize] = {};
  int32_t item_size_ = 0;
  uint8_t reserved_[32] = {};
  list_text titles_[kListMaxTexts];
  int32_t last_title_ = -1;
  list_text notes_[kListMaxTexts];
  int32_t last_note_ = -1;
  char owner_[kListFieldSize] = {};
  uint16_t time_[6] = {};
  uint8_t reserved2_[44] = {};
  int32_t order_offset_ = -1;
  int32_t items_offset_ = -1;
  uint8_t kind_data_[kListKindDataSize] = {};
};

#endif  // BRZ_USERS_LIST_PRMS_H_
