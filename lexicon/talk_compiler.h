// The talk table compiler: merging the entries of a source into the talk tables of a module, one
// table a language. An id already in a table keeps its text; new ids are added in id order.
#ifndef BRZ_LEXICON_TALK_COMPILER_H_
#define BRZ_LEXICON_TALK_COMPILER_H_

#include <cstdint>
#include <string>

#include "text/big_str.h"
#include "lexicon/talk3.h"

class ExDataBlock;
class ExDBSet;

// Sizes of the entry buffers of talk3_edit::next_entry.
inline constexpr int32_t kTalkEntryIdSize = kTalkIdSize;  // at most 63 characters
inline constexpr int32_t kTalkEntryTextSize = 4092;       // at most 4,091 characters

// The entries of one source, collected in two blocks borrowed from a pool (items of 69 bytes: the id
// in char[64], the i32 position of its text, a flag byte; and the texts) and walked in id order.
class talk3_TextIDs_Collector : public talk3_scan_abs {
 public:
  static constexpr uint32_t kItemSize = 69;

  // Borrows the two blocks; without a pool or a block is_ok() is false and nothing is collected.
  explicit talk3_TextIDs_Collector(ExDBSet* pool);
  // Gives both blocks back.
  ~talk3_TextIDs_Collector();
  talk3_TextIDs_Collector(const talk3_TextIDs_Collector&) = delete;
  talk3_TextIDs_Collector& operator=(const talk3_TextIDs_Collector&) = delete;

  bool is_ok() const { return ok; }
  // Appends an entry (an id cut to 63 characters; a null text: no text); false when it cannot be stored.
  bool add(const char* id, const char* text, uint8_t delete_flag);
  // The index of the last entry added; -1 when empty.
  int32_t last_index() const;

  // Sorts the entries by TalkIdCompare (keeping their order among equal ids) and gives the first;
  // false when there is none, and false with is_ok() false when the sort fails.
  bool first_item(const char** id, const char** text, uint8_t* flag) override;
  // The next entry; an id equal to the one given before is skipped, so the first of equal ids wins.
  bool next_item(const char** id, const char** text, uint8_t* flag) override;

 private:
  ExDBSet* pool;
  int32_t ids_index;
  int32_t texts_index;
  ExDataBlock* ids;
  ExDataBlock* texts;
  bool ok;
  int32_t scan_pos;
  char last_id[kTalkIdSize];
};

// The compiler over one module's talk folder. A derived class reads the source.
class talk3_edit {
 public:
  // Keeps the pool (not owned) and copies of the names. An empty temporary folder means the talk folder.
  talk3_edit(ExDBSet* pool, const char* talk_folder, const char* module_name, const char* temp_folder);
  virtual ~talk3_edit();
  talk3_edit(const talk3_edit&) = delete;
  talk3_edit& operator=(const talk3_edit&) = delete;

  // Goes back to the first entry of the source.
  virtual void rewind() = 0;
  // The next entry of the source: id (kTalkEntryIdSize bytes), text (kTalkEntryTextSize bytes), its
  // language (0: none) and the deletion flag; false at the end of the entries.
  virtual bool next_entry(char* id, char* text, uint8_t* language, uint8_t* delete_flag) = 0;

  // Appends the language to the list (at most 256) and writes an empty table for it when it has none.
  // 1 when the table exists or was written, 0 when it cannot be made.
  int32_t add_language(uint8_t language);
  // Opens the source read-only, not shared, and compiles it; false when it cannot be opened or a table
  // of a language with entries cannot be written (that table stays as it was).
  bool load_file(const char* source_name);
  // For every language of the list, merges the source's entries of that language into its table
  // (written beside it as "<module>_<code>.$$$" and renamed over it). False when one failed.
  bool compile();
  // Writes the table file `name` of a language from the old table and the collector (either may be
  // null), merged in id order; an id in both keeps the old text. 1 on success; 0 when the file or a
  // work block cannot be made or written (no file then stays).
  int32_t write_table(uint8_t language, const char* name, talk3_scan_abs* old_table,
                      talk3_scan_abs* collector);

  ExDBSet* pool;
  uint8_t languages[256];
  int32_t last_language;
  BigStr* talk_folder;
  BigStr* module_name;
  BigStr* temp_folder;
  uint8_t import_mode;  // 1: collect the source's entries of each table's language

 protected:
  // The source being compiled (kNoFile outside load_file).
  FileHandle source;

 private:
  // "<talk folder>/<module>_<code><extension>".
  std::string table_name(uint8_t language, const char* extension) const;
  // Merges the source's entries of one language into its table; true also when it has none.
  bool compile_language(uint8_t language);
  // Writes the table of a language to the ".$$$" name and puts it in place.
  bool replace_table(uint8_t language, talk3_scan_abs* old_table, talk3_scan_abs* collector);
  // Renames the ".$$$" table over the ".tlk" one (deleting it on failure). A table that another
  // object still reads is replaced too: that reader keeps the old table until it is closed.
  bool put_in_place(uint8_t language);
};

#endif  // BRZ_LEXICON_TALK_COMPILER_H_
