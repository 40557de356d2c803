// Talk tables: the compiled tables of a module's localised texts, one file a language
// ("<talk folder>/<module>_<code>.tlk"), and their lookup by text id with English as the fallback.
//
// Table file (little-endian): a 105-byte header: bytes 0..31 "talk table! V1 January 2004!" padded
// with NULs, byte 32 the language id, i32 at 33 the offset of the index block, i32 at 37 the offset of
// the string block, zeros to byte 104. Then two saved ExDataBlocks: the index (page 107,520 bytes,
// fixed items of 105 bytes: the id NUL-terminated in bytes 0..63, i32 at 64 the position of its text in
// the string block, byte 68 a flag 0, zeros to 104), sorted by TalkIdCompare and free of duplicate ids;
// and the strings (page 8,192 bytes, variable items, each a NUL-terminated text).
#ifndef BRZ_LEXICON_TALK3_H_
#define BRZ_LEXICON_TALK3_H_

#include <cstdint>
#include <memory>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "text/big_str.h"
#include "text/brz_div2.h"

inline constexpr char kTalkTableLabel[] = "talk table! V1 January 2004!";
inline constexpr int32_t kTalkLabelSize = 32;
inline constexpr int32_t kTalkHeaderSize = 105;
inline constexpr int32_t kTalkLanguageAt = 32;
inline constexpr int32_t kTalkIndexOffsetAt = 33;
inline constexpr int32_t kTalkStringOffsetAt = 37;
inline constexpr uint32_t kTalkIndexPageSize = 107520;
inline constexpr uint32_t kTalkIndexItemSize = 105;
inline constexpr uint32_t kTalkStringPageSize = 8192;
inline constexpr int32_t kTalkIdSize = 64;  // an id holds at most 63 characters
inline constexpr int32_t kTalkTextAt = 64;
inline constexpr int32_t kTalkFlagAt = 68;

// The order of text ids: byte by byte as signed bytes (0x80 and above before ASCII), a text that is
// the start of the other first. -1, 0 or 1.
int16_t TalkIdCompare(const char* a, const char* b);

// A walk over entries in id order (the compiler merges two of them).
class talk3_scan_abs {
 public:
  // Starts at the first entry and gives it as next_item does.
  virtual bool first_item(const char** id, const char** text, uint8_t* flag) = 0;
  // The id, text and flag of the next entry and true; null, null, 0 and false after the last one.
  // The pointers stay valid until the next call into the same object. A text is null when the
  // entry has none.
  virtual bool next_item(const char** id, const char** text, uint8_t* flag) = 0;

 protected:
  virtual ~talk3_scan_abs() = default;
};

// One opened table of one language, read-only. A missing or unsound file is logged once ("can't open"
// and the file name) and behaves as an empty table.
class talk3_one_lang : public BrzDiv2, public talk3_scan_abs {
 public:
  // Opens "<talk folder>/<module>_<code of language>.tlk" read-only, shared, and joins its two blocks.
  talk3_one_lang(const char* talk_folder, const char* module_name, uint8_t language);
  ~talk3_one_lang();
  talk3_one_lang(const talk3_one_lang&) = delete;
  talk3_one_lang& operator=(const talk3_one_lang&) = delete;

  // True when the file was opened and found sound.
  bool is_open() const { return file != kNoFile; }

  // BrzDiv2 over the index: an item is a 105-byte index item, a key an id.
  int32_t LastIndex() override;
  void* GetItem(int32_t index) override;
  int16_t Compare(const void* item, const void* key) override;

  // Copies the text of id into buffer (capacity bytes, cut to fit; nothing written when capacity <= 0).
  // True when the id is found with a non-empty text; with a null buffer true when the id is found.
  bool copy_text(const char* id, char* buffer, int16_t capacity);
  // The stored text of id (valid until the next call into this table); null when missing or empty.
  const char* text_of(const char* id);

  bool first_item(const char** id, const char** text, uint8_t* flag) override;
  bool next_item(const char** id, const char** text, uint8_t* flag) override;

  char talk_folder[32];  // the names given, cut to 31 characters; not read after construction
  char module_name[32];
  uint8_t language;
  FileHandle file;
  ExDataBlock index_block;
  ExDataBlock string_block;
  int32_t scan_pos;

 private:
  // Checks the header and joins both blocks; false when the file is not a sound table.
  bool join_blocks();
  // Finds id: true when found, with *text its text (null when unreadable).
  bool find_entry(const char* id, const char** text);
  // The NUL-terminated text at a string block position; null when there is none there.
  const char* text_at(int32_t position);
};

// The talk tables of one module; each language's table opens on its first lookup and stays open.
class talk3 {
 public:
  // Keeps copies of both names; opens nothing.
  talk3(const char* talk_folder, const char* module_name);
  ~talk3();
  talk3(const talk3&) = delete;
  talk3& operator=(const talk3&) = delete;

  // Copies the text of id in *language, else in English (2), into buffer (capacity bytes, cut to
  // fit) and gives 1 with *language the language it was found in. Missing (or an empty text in both):
  // "Tlk.err. <id>" cut to fit, *language = 2, result 0.
  uint8_t get_text_plain(const char* id, uint8_t* language, char* buffer, int32_t capacity);
  // As get_text_plain, but gives the stored text (valid until the next lookup in that table); when
  // missing sets *missing (if given) to 1 and gives error_text holding "Tlk.err. <id>".
  const char* find_text_plain(const char* id, uint8_t* language, uint8_t* missing);

  std::unique_ptr<talk3_one_lang> tables[256];
  BigStr* talk_folder;
  BigStr* module_name;
  char error_text[128];

 private:
  uint8_t get_text(const char* id, uint8_t* language, char* buffer, int32_t capacity);
  const char* find_text(const char* id, uint8_t* language, uint8_t* missing);
  // The table of a language, opened when it is first asked for.
  talk3_one_lang* table(uint8_t language);
};

#endif  // BRZ_LEXICON_TALK3_H_
