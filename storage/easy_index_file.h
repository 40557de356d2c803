// EasyIndexFile: builds all the word indexes of a database file in one pass over its records
// (one build record per word, sorted and cut into EasyIndex sections), writes them with the index
// manager and a directory into the open file, and opens any one of them by index number and
// language.
//
// Index file (little-endian, offsets absolute in the file): a 48-byte header {label char[32]
// ("EasyIndexFile 1999\r\n", NUL-padded), i32 0, i32 offset of the manager section, i32 0, i32
// offset of the directory block}; the index sections, one per (index number, language), in build
// order; the manager section (easy_index_mgr.h); the directory, a saved block of 11-byte items
// {u16 index number, u8 language, i32 0, i32 offset of the index section} sorted by index number,
// then language.
#ifndef BRZ_STORAGE_EASY_INDEX_FILE_H_
#define BRZ_STORAGE_EASY_INDEX_FILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys_message.h"
#include "storage/easy_index_mgr.h"
#include "storage/file_functions.h"

class EasyIndex;
class ExDataBlock;
class ExDirManager;
class TextDivider;

inline constexpr char kEasyIndexFileLabel[] = "EasyIndexFile 1999\r\n";
inline constexpr int kEasyIndexFileHeaderSize = 48;
// Build records {i32 record id, u16 index number, u8 language, char[33] word}, in a work file only.
inline constexpr uint32_t kIndexBuildRecordSize = 40;
inline constexpr uint32_t kIndexBuildPage = 64000;
// The longest word a build record keeps; longer words are cut to it.
inline constexpr int kIndexMaxWord = 32;
inline constexpr uint32_t kIndexDirectoryItemSize = 11;
inline constexpr uint32_t kIndexDirectoryPage = 2048;
// Size of the word splitter's text block while building.
inline constexpr uint16_t kIndexDividerSize = 32768;
// Most index numbers one value can feed, plus one.
inline constexpr int kIndexListSize = 32;

class EasyIndexFile {
 public:
  // A manager without entries and two blocks without files.
  EasyIndexFile();
  ~EasyIndexFile();
  EasyIndexFile(const EasyIndexFile&) = delete;
  EasyIndexFile& operator=(const EasyIndexFile&) = delete;

  // Starts building into the open output file: makes the directory and build blocks with work
  // files in the temporary folder, Inits the manager (Init's *last_pass is the last pass to run)
  // and writes a placeholder header (label, -1 in the four numbers) at the end of the file.
  // Gives the header offset, or -1 when a step fails (nothing is written then).
  int32_t CreateNew(WindowHandle owner, FileHandle output, ExDirManager* directives, int32_t user_value,
                    BuildIKeysProc key_callback, int16_t how, int32_t* last_pass, const char* temp_folder);
  // Empties the build block for a new pass. Gives 1, or 0 when it cannot be emptied.
  int Start();
  // Adds the words of one record value to every index of the value's handler in this pass: through
  // the key callback when there is one, else the whole value (how 1) or its words (how 2), in the
  // record's language (language mode 1) or language 0 (mode 2). Gives 1, or 0 when a build record
  // could not be written.
  int AddRecord(int32_t pass, uint32_t record_id, int16_t handler, uint8_t language, const char* value,
                const char* separators);
  // Appends one build record, the word cut to kIndexMaxWord characters (the caller's text is not
  // changed). Gives 1; 0 for a null or empty word, record id kNoValue or index number kNoIndex
  // (nothing added); -1 when the build block refuses the record.
  int AddItem(uint32_t record_id, uint16_t index_number, uint8_t language, const char* word);
  // Splits the text into lower-case words (parts in other languages skipped) and adds each.
  // Gives 1, or 0 when a word could not be added.
  int AddLine(uint32_t record_id, uint16_t index_number, uint8_t language, const char* text,
              const char* separators);
  // Asks the key callback for the text to index of the value and adds its words as AddLine does.
  // Gives 1, or 0 when a word could not be added.
  int AddCustom(uint32_t record_id, int16_t handler, uint16_t index_number, uint8_t language, const char* value);
  // Sorts the build records (index number, language, word, record id) and writes one index
  // section per (index number, language) at the end of the output file, showing progress lines
  // in the progress window (none without one). Gives 1; -1 when there was nothing to index;
  // 0 when a step fails (the sections of this pass are then cut off the file again).
  int Stop(WindowHandle owner, WindowHandle progress);
  // Sorts the directory, writes the manager section and the directory at the end of the output
  // file and the final header at its place, and releases the building state. Gives the header
  // offset; 0 when a step of the build failed (then the file is cut back to where the index file
  // began), so callers put the index file behind data of their own.
  int32_t SaveAndFree(WindowHandle owner, WindowHandle progress);

  // Opens the index file whose header is at `offset` of the open file (the caller keeps the file).
  // Gives 1, or 0 when the label differs, the directory or manager cannot be read, or a build is
  // under way.
  int Connect(WindowHandle owner, ExDirManager* directives, FileHandle file, int32_t offset);
  // Forgets the directory and the manager's entries (nothing while building).
  void UnConnect();
  // The index number of the index with that name, or kNoIndex.
  uint16_t GetIndexHnd(const char* name) const;
  // Disconnects the word index and connects it to the section of (index number, language). Gives
  // 1, or 0 when the pair is not in the directory or the section cannot be connected.
  int RestoreIndex(WindowHandle owner, EasyIndex* index, uint16_t index_number, uint8_t language);

  const EasyIndexMgr& manager() const { return manager_; }

 private:
  // Appends the directory item of a built index; false when it cannot be saved or recorded.
  bool CloseIndex(EasyIndex* index, uint16_t index_number, uint8_t language);
  // Creates a scratch block of the page size in the temporary folder, showing its name.
  bool MakeScratch(ExDataBlock* block, WindowHandle owner, WindowHandle progress, uint32_t page_size,
                   const char* error);
  void ReleaseBuild();
  int AddWords(uint32_t record_id, uint16_t index_number, uint8_t language);

  EasyIndexMgr manager_;
  std::unique_ptr<ExDataBlock> build_;
  std::unique_ptr<ExDataBlock> directory_;
  std::unique_ptr<TextDivider> divider_;
  std::string folder_;
  int32_t header_offset_ = -1;
  FileHandle output_ = kNoFile;
  FileHandle connected_ = kNoFile;
  bool building_ = false;
  bool failed_ = false;  // a step of the build failed: the index file cannot be finished
};

#endif  // BRZ_STORAGE_EASY_INDEX_FILE_H_
