// BBXContainer: a text file of bracketed records turned into one binary database file (its
// directive table, a BRZContainer of the records in binary form, and once indexed a word index
// file), read back record by record, indexed, reordered in place and converted back to text.
//
// BBX file (little-endian, absolute offsets): a 56-byte header {char[32] "BBX Container 1999\r\n"
// NUL-padded, i32 0, i32 offset of the directive table, i32 0, i32 offset of the container
// section, i32 -1 until indexed then 0, i32 offset of the index file header or -1}; the user area
// (0 to 65,535 zero-filled bytes, its size is the table's offset less 56); the directive table
// (ExDirManager's binary form); the container; after indexing, the index file's sections.
// Records are in bbx_block.h's binary form; a record's block id is its top-level "GlobID" value
// (else the next of a counter from 0), its block flag the language of its top-level
// "DefLanguage" (else 2); the map entries' extra words are the records' order values.
#ifndef BRZ_STORAGE_BBX_CONTAINER_H_
#define BRZ_STORAGE_BBX_CONTAINER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/sys_message.h"
#include "storage/bbx_block.h"
#include "storage/brz_container.h"
#include "storage/easy_index_mgr.h"
#include "storage/file_functions.h"

class EasyIndexFile;
class ExBBEList;
class ExDataBlock;
class ExDirManager;

inline constexpr char kBBXLabel[] = "BBX Container 1999\r\n";
inline constexpr int kBBXLabelSize = 32;
inline constexpr int kBBXHeaderSize = 56;
inline constexpr uint32_t kBBXMaxUserArea = 65535;
// Records between two progress lines.
inline constexpr uint32_t kBBXProgressStep = 256;

class BBXContainer {
 public:
  // Not connected, no header.
  BBXContainer();
  ~BBXContainer();
  BBXContainer(const BBXContainer&) = delete;
  BBXContainer& operator=(const BBXContainer&) = delete;

  // Converts the text file (read with the directive file) into the BBX file, written beside it
  // and renamed over it only when complete. Gives 1; 0 (logged) when a file cannot be opened or
  // written, a record cannot be read or stored, or the table or container cannot be saved.
  int CreateFromBBE(WindowHandle owner, WindowHandle progress, const char* bbx_name, const char* text_name,
                    const char* directive_file, uint16_t user_size, uint16_t orders, const char* temp_folder);

  // Reads the header and user area at the offset of the open file (kept by the caller), connects
  // the container and restores the directive table; copies the user area (at most user_size
  // bytes) when a buffer is given. Gives 1, or 0 (nothing stays connected).
  int BBXConnect(WindowHandle owner, FileHandle file, int32_t offset, void* user, uint16_t user_size);
  // Drops the directive table, the header and the container.
  void BBXUnConnect();
  // Opens the file read-only (shared when the flag is non-zero), BBXConnects at 0 and, with an
  // index file and an indexed file, connects the index. Gives the handle, or -1 (logged).
  FileHandle BBXConnectToFile(WindowHandle owner, const char* file_name, EasyIndexFile* index, int shared, void* user,
                              uint16_t user_size);
  // Disconnects the index file (when given) and the container and closes the file.
  void BBXUnConnectFile(FileHandle file, EasyIndexFile* index);

  // Index of the last record (-1 none) and a record's block id (0xFFFFFFFF none).
  int32_t GetMaxBlock();
  uint32_t GetID(int32_t index);
  // Loads record `index` into the block; gives its root list, or null.
  BBXList* BlockConnect(BBXBlock* block, int32_t index);
  void BlockUnConnect(BBXBlock* block);
  // Handler number of the directive of that full name (kNoDirHandler: none).
  uint16_t GetDirHandler(const char* full_name) const;
  // Offers every value of the list and its sub-lists, depth first, to the index file's AddRecord.
  // Gives 1, or 0 when one could not be added.
  int IndexList(int32_t pass, uint32_t record_id, EasyIndexFile* index, const BBXList* list);

  // Appends a word index of every directive of id 1000 or more to the BBX file and records it in
  // the header. Gives 1; 0 (logged) when any step fails: the file is then cut back and its
  // header still says "not indexed".
  int BuildIndexes(WindowHandle owner, WindowHandle progress, const char* bbx_name, int32_t user_value,
                   BuildIKeysProc key_callback, int16_t how, const char* temp_folder,
                   const _ExBBXBlockCreateStru* create);
  // Writes every record of the BBX file as text into the text file (written beside and renamed)
  // and, with an export name, the directive export file. A record that cannot be loaded is left
  // out (logged). Gives 1, or 0 when the BBX file cannot be connected or a file written.
  int ConvertToBBE(WindowHandle owner, WindowHandle progress, const char* text_name, const char* bbx_name,
                   const char* export_name, const _ExBBXBlockCreateStru* create);
  // Copies `size` bytes into the start of the file's user area in place. Gives 1; 0 (logged)
  // when the file cannot be opened or connected, the data is missing, `size` exceeds the area, or
  // the write fails.
  int SetUserValue(WindowHandle owner, const char* bbx_name, const void* data, uint32_t size);

  // Order values, written in place. REQUIRES: connected through a handle open for writing.
  // StartOrderMode lets the map write its pages back; SetItemOrder stores a value in a record's
  // order word (counted from 0) and gives 1, or 0 for no such record or word, or a page that
  // could not be written back; StopOrderMode writes the current map page back and gives 1, or 0
  // when that fails.
  void StartOrderMode();
  int SetItemOrder(int32_t block_index, uint16_t order, int32_t value);
  int StopOrderMode();

  // For the ascending 4-byte ids of `ids`, appends to `out` (emptied first, 4-byte items) the
  // block index of every id that has a record; *missing is the number of ids without one. Gives
  // the index of the last item of `out` (-1 none); -1 also when `ids` is empty or there are no
  // records.
  int32_t ConvertToHandlers(ExDataBlock* out, ExDataBlock* ids, int32_t* missing);
  // Appends to `out` (4-byte items) the block id of each 4-byte block index of `indexes`
  // (0xFFFFFFFF for an index without a record). Gives the index of the last item of `out`;
  // -1 when `indexes` is empty or an item cannot be appended.
  int32_t ConvertToID(ExDataBlock* out, ExDataBlock* indexes);

 private:
  // Writes a record: the list in binary form at the end of the file. With the outputs, its block
  // id and flag. False when the list cannot be read or written.
  bool SaveList(FileHandle file, ExBBEList* list, uint32_t* id, uint8_t* flag);
  // Appends the list's binary form (sub-lists to kBBEListMaxDepth levels); false when it cannot be read.
  bool EncodeList(ExBBEList* list, uint32_t* id, uint8_t* flag, int depth, std::string* out);
  bool WriteHeader(FileHandle file, bool with_user_area) const;
  void FreeHeader();

  bool connected_ = false;
  bool order_mode_ = false;
  int32_t reserved_a_ = -1;
  int32_t directive_table_ = -1;
  int32_t reserved_b_ = -1;
  int32_t container_offset_ = -1;
  int32_t indexed_ = -1;
  int32_t index_header_ = -1;
  int32_t base_ = 0;  // offset of the header in its file
  std::vector<unsigned char> user_area_;
  BRZContainer container_;
  ExDirManager* directives_ = nullptr;
  std::unique_ptr<ExDirManager> own_directives_;
  uint32_t auto_id_ = 0;
  FileHandle file_ = kNoFile;
};

#endif  // BRZ_STORAGE_BBX_CONTAINER_H_
