// The editable settings file: PrivIniFile keeps the sections, keys and values of a file in a
// caller's ExDataBlock, changes them and writes the file back, optionally after copying the old
// file to a backup ("<name>$-bak"). A file is always rewritten whole under a temporary name
// beside it and renamed over the old one, so a failure never leaves half a file.
//
// Read: blanks, TABs, CR and LF before a line are skipped; a line starting with ';', '$' or '#'
// is a comment; "[" starts a section name that runs to the next "]" (even past line ends), and
// what follows the "]" is read as a new line; any other line is "key=value" up to CR or LF (no
// "=": empty value; blanks around "=" belong to key and value). Keys before the first section or
// in a section with an empty name are ignored; a section appears at its first key; sections of
// the same name merge; of a repeated key the first one holds. Names and keys compare exactly.
// Limits: section names 63 characters, keys 511, values 31999 and at most the block's page
// size - 1 (longer texts are cut), 4096 sections (the keys of further sections are ignored and
// logged).
// Written: "[name]" CRLF, then "key=value" CRLF for each live key in the order of first adding,
// then an empty line (CRLF), section by section; comments and blank lines are not kept.
#ifndef BRZ_STORAGE_PRIV_INI_FILE_H_
#define BRZ_STORAGE_PRIV_INI_FILE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/ex_data_block.h"
#include "storage/priv_ini_file_abs.h"

// Most sections a PrivIniFile holds.
inline constexpr int32_t kIniMaxSections = 4096;
// Longest value a PrivIniFile holds (a block with smaller pages holds page size - 1).
inline constexpr int32_t kIniMaxValue = 31999;
// Bytes of a file name (paths of up to 259 characters and the NUL).
inline constexpr size_t kIniFileNameSize = 260;

// One section: its name and the chain of its key entries in the block. A key entry is a
// 520-byte variable item: key[512] (NUL-terminated), i32 position of the value item (-1 = the key
// is deleted), i32 position of the next entry (-1 = last); little-endian. A value item holds the
// text and its NUL; a changed value gets a new item and the old one stays unreferenced.
class PrivIniSection {
 public:
  static constexpr int32_t kEntrySize = 520;

  // An empty section of that name (cut to 63 characters) over the block.
  PrivIniSection(ExDataBlock* block, const char* name);

  const char* name() const { return name_; }
  int32_t first_key() const { return first_key_; }

  // The position FindKey gives when a page of the chain could not be read.
  static constexpr int32_t kUnreadChain = -2;
  // Walks the chain: true and the entry's position when the key has an entry (deleted ones
  // included), else false and the position of the last entry (-1 when there is none,
  // kUnreadChain when the walk could not be ended).
  bool FindKey(const char* key, int32_t* position);
  // Sets the key's value (null: deletes it), updating its entry or appending a new one. The key
  // is cut to 511 characters and the value to ValueLimit(). Gives the entry's position, or -1
  // when the block cannot hold it.
  int32_t SetValue(const char* key, const char* value);
  // The value of a live key, or null. Valid until the next call on the block.
  const char* GetValue(const char* key);
  // Appends the section's text ("[name]", its live keys, an empty line; CRLF ends) to *text;
  // false when an entry or a value could not be read from the block.
  bool WriteTo(std::string* text);

  // Longest value the block holds: kIniMaxValue, or its page size - 1 when smaller.
  int32_t ValueLimit() const;

  // Reads the key entry at `position` of the block: copies its key (kIniKeySize bytes) when `key`
  // is given and gives the positions of its value and of the next entry. False when the block has
  // no item there.
  static bool ReadEntry(ExDataBlock* block, int32_t position, char* key, int32_t* value,
                        int32_t* next);

 private:
  ExDataBlock* block_;
  int32_t first_key_;
  char name_[kIniSectionSize];
};

class PrivIniFile : public PrivIniFile_abs {
 public:
  // Over the caller's writable block, which is reset for variable items. A null block gives a
  // file that loads and stores nothing.
  explicit PrivIniFile(ExDataBlock* block);
  ~PrivIniFile() override;
  PrivIniFile(const PrivIniFile&) = delete;
  PrivIniFile& operator=(const PrivIniFile&) = delete;

  // Forgets what was held and reads the file: 1 when read, or when it does not exist (empty
  // settings); 0 when it cannot be opened, its name is longer than 259 characters or the block
  // cannot hold it (then nothing is held and no name is kept, so Save cannot overwrite it).
  int32_t Load(const char* file_name);
  // Writes the file when modified (else gives 1 at once). With `backup`, an existing non-empty
  // file is first copied whole to "<name>$-bak" (a failed copy is skipped). Gives 1 when written,
  // 0 when it could not be (the old file stays whole). The modified flag stays set.
  int32_t Save(int32_t backup);
  // Save, then Free; gives Save's result.
  int32_t SaveAndFree(int32_t backup);
  // Forgets the name and all sections and resets the block.
  void Free();
  // Copies "<file_name>$-bak" over the file when the backup exists and is not empty; 1 when done.
  int32_t RestoreBackup(const char* file_name);
  // Removes the section (the following ones move up) and marks the file modified.
  void DeleteSection(const char* name);

  bool GetFirstSection(char* section) override;
  bool GetNextSection(char* section) override;
  bool GetFirstKey(const char* section, char* key, char* value, size_t value_size) override;
  bool GetNextKey(char* key, char* value, size_t value_size) override;
  // Marks the file modified and sets the key, creating the section at the end of the table when
  // new. Refuses (false, logged) texts that would change the file's lines when read back: CR or
  // LF anywhere, "]" or an empty name for the section, "=" in the key or a key starting with a
  // blank, TAB, '[' or a comment character; also a new section beyond kIniMaxSections.
  bool SetString(const char* section, const char* key, const char* value) override;
  int32_t GetString(const char* section, const char* key, char* buffer, size_t size,
                    const char* default_value) override;
  bool SetLong(const char* section, const char* key, int32_t number) override;
  int32_t GetLong(const char* section, const char* key, int32_t default_value) override;

  // A file that lives as long as a session (a temporary user's): Save replaces it whole without
  // waiting for the disc. Off by default.
  void SetSessionFile(bool on) { session_file_ = on; }
  // True after a change since the last Load.
  bool modified() const { return modified_; }
  // The name of the loaded file ("" when none).
  const char* file_name() const { return file_name_; }

 private:
  PrivIniSection* FindSection(const char* name);
  // The section of that name, created at the end of the table when absent; null when the table
  // is full or there is no block.
  PrivIniSection* FindOrAddSection(const char* name);
  // Reads the open file into the sections; false when the block could not hold it.
  bool ReadFrom(FileHandle file);

  ExDataBlock* block_;
  char file_name_[kIniFileNameSize];
  std::vector<std::unique_ptr<PrivIniSection>> sections_;
  size_t section_cursor_;
  int32_t key_cursor_;
  bool modified_;
  bool session_file_ = false;
};

#endif  // BRZ_STORAGE_PRIV_INI_FILE_H_
