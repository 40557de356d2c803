// ExBBEProcess: the reader of text files of bracketed records, one top-level element (record) at
// a time, either into a list of its node store or by calling the handler objects
// (BBEExDirProcess) attached to directive paths; and the functions that map a file's records to
// their offsets and copy items between lists.
//
// Text read: bytes before the first "(" are skipped; 0x1A or NUL ends the input; tab, CR and LF
// read as blanks. element = "(" tag ["[" parameter "]"] ":" (value | element...) ")". Every tag
// path (the enclosing list tags joined by ".") must be a directive of the reader's table; an empty
// list tag reads as "next". Values lose repeated and trailing blanks; "<ddd>" (one to three digits)
// stands for that byte, "<>" ends the value. Elements tagged "Rem", and elements whose parameter
// differs from the language filter, are skipped. At most 32 lists nest in a record.
#ifndef BRZ_STORAGE_EX_BBE_PROCESS_H_
#define BRZ_STORAGE_EX_BBE_PROCESS_H_

#include <cstdint>
#include <memory>

#include "platform/sys_message.h"
#include "storage/ex_bbe_list.h"
#include "storage/ex_dir_manager.h"
#include "storage/file_functions.h"

// Size of one read of the input.
inline constexpr uint32_t kBBEReadPiece = 4096;
// Size of the value buffer: values hold at most 31,999 bytes.
inline constexpr int kBBEValueBuffer = 32000;
// Tags and parameters hold at most 31 characters.
inline constexpr int kBBETagSize = 32;
// Deepest nesting of lists in one record (the depth of the directive path stack).
inline constexpr int kBBEMaxNesting = kDirStackSize;

// Receives the elements of one directive path in handler mode. Every call gets the reader's
// directive manager and its error flag, which the handler sets (non-zero) to stop the reading.
class BBEExDirProcess {
 public:
  virtual ~BBEExDirProcess() = default;
  // A list with this tag begins; gives the value that stands for it (-1: none).
  virtual int32_t open_list(const char* tag, int32_t* error, ExDirManager* directives) = 0;
  // A nested element of the list gave this value (never -1).
  virtual void add_item(int32_t item, int32_t* error, ExDirManager* directives) = 0;
  // The list that open_list answered `list` for ends.
  virtual void close_list(int32_t list, int32_t* error, ExDirManager* directives) = 0;
  // A value; gives the value that stands for it (-1: none). The text lives until the call ends.
  virtual int32_t on_value(const char* tag, uint8_t language, const char* text, int32_t* error,
                           ExDirManager* directives) = 0;
};

// Attaches handlers in handler mode (ExDirManager::SetDirProc).
using BBERegisterProc = void (*)(intptr_t user_value, ExDirManager* directives);
// Called for each record offset by ExMapBBEFile (and -1 at the end); 0 stops the walk.
using BBEMapProc = int (*)(int32_t offset);
// May change a copied value in place (never lengthening it).
using BBECopyTextProc = void (*)(char* text, uint8_t language, intptr_t user_value);

class ExBBEProcess {
 public:
  // Its node store (not open) and its directive table (empty); no files.
  ExBBEProcess();
  // Closes the files and releases the store.
  ~ExBBEProcess();
  ExBBEProcess(const ExBBEProcess&) = delete;
  ExBBEProcess& operator=(const ExBBEProcess&) = delete;

  // Opens the node store in the folder (BBEListMemMgr::Init); Off releases it; ClearMem empties it.
  int On(WindowHandle owner, const char* folder);
  void Off();
  void ClearMem();
  ExDirManager* GetDirMgr() { return &directives_; }

  // SetDefaults, then the directive file (1, or 0 after its name as a message).
  int LoadDirectives(const char* file_name);
  int LoadDefDirectives();
  int AddDirective(int32_t id, const char* name);
  // Saves the table into / restores it from the ".dex" file beside the named file (the name's
  // extension replaced). Gives 1; 0 when the name has no extension, the file cannot be written
  // or read, or the restore fails.
  int DMgrSaveBinary(const char* file_name);
  int DMgrLoadBinary(const char* file_name);

  // Frees the handle's list; with a directive file loads defaults and the file (0 on failure);
  // with an output name creates that file (0 on failure); without an input name gives whether an
  // output file is open. Else opens the input (0 on failure), sets the language filter when
  // given, starts at offset 0 and, with a handle, reads the first record into it and gives that
  // result.
  int Connect(ExBBEList* handle, const char* input_name, const char* directive_file, const char* output_name,
              const char* filter);
  // Continues reading at that file offset with an empty buffer (lines counted from there).
  void SetInputToPos(int32_t offset);
  // Reads the next record into the node store and binds the handle to its head. Gives 1; an
  // element that gives no list (skipped, empty or a lone value) leaves the handle invalid and
  // gives 1 too. 0 at the end of the input, and 0 after an error (RecordFailed() tells which).
  int DecodeNextBlock(ExBBEList* handle);
  // Frees the handle's list, then DecodeNextBlock.
  int GetNextBlock(ExBBEList* handle);
  // True when the last record read stopped on an error (a message was shown).
  bool RecordFailed() const { return failed_; }
  // Frees the list, reopens the input as the named file and reads the record at 0 / at offset.
  int ReConnect(ExBBEList* handle, const char* file_name);
  int ReConnect(ExBBEList* handle, int32_t offset, const char* file_name);
  // Closes the output and creates the named one (null: none). Gives 1, or 0 when it cannot be made.
  int ReOpenOutput(const char* file_name);
  // The output file of Connect or ReOpenOutput (kNoFile: none).
  FileHandle GetOutputFile() const { return output_; }
  // Appends the header (a copy, "(" and ")" written as "/") and then the handle's list in pretty
  // text form at the end of the file; gives the offset where the list starts. -1 for kNoFile,
  // without a valid handle, or when a write fails.
  int32_t PrintOut(WindowHandle owner, FileHandle file, ExBBEList* handle, const char* header);
  // Closes input and output and empties the node store.
  void UnConnect();
  // Binds the handle to a new empty list of that id / of the directive of that full name (no path
  // stack). Gives 1; 0 when no node can be had or the name is not a directive.
  int CreateList(ExBBEList* handle, int32_t id);
  int CreateListEx(ExBBEList* handle, const char* name);

  // Handler mode. With a directive file, restores its ".dex" form or else loads defaults and the
  // file (0 on failure) and saves the ".dex" form; calls `registration`; then opens the input (0
  // on failure) at offset 0 (no input name: 1).
  int extrn_Connect(const char* input_name, const char* directive_file, intptr_t user_value,
                    BBERegisterProc registration);
  int extrn_ReConnect(const char* file_name);
  // Reads the next record through the handlers: 1 when it was read without error; 0 at the end or
  // after an error (RecordFailed() tells which).
  int extrn_GetNextBlock();
  int extrn_GetNextBlockEx(int32_t offset);
  void extrn_UnConnect();

 private:
  struct Element;
  // The next byte of the input (tab, CR, LF as blanks); 0 at the end.
  int ReadByte();
  // The next byte that is not a blank; 0 at the end.
  int SkipBlanks();
  // Reads a value starting with `first` into value_; false at the end of the input or when the
  // value is too long (the message is in `error`).
  bool ReadValue(int first, const char** error);
  // Reads one element after its "("; false after an error.
  bool Decode(bool handlers, Element* out);
  bool DecodeList(bool handlers, const char* tag, Element* out);
  // Reads on to the end of a skipped element.
  bool SkipElement(int depth);
  // Reports an error of the record: a message in list mode, the error flag in handler mode.
  bool Fail(bool handlers, const char* format, const char* text);
  bool FindRecordStart();
  bool OpenInput(const char* file_name);
  void CloseInput();

  BBEListMemMgr store_;
  ExDirManager directives_;
  FileHandle input_ = kNoFile;
  FileHandle output_ = kNoFile;
  std::unique_ptr<unsigned char[]> buffer_;
  int32_t buffer_offset_ = 0;  // file offset of buffer_[0]
  int32_t buffer_length_ = 0;
  int32_t buffer_pos_ = 0;
  bool input_ended_ = false;
  int32_t line_ = 1;
  std::unique_ptr<char[]> value_;
  int nesting_ = 0;
  bool failed_ = false;
  int32_t extrn_error_ = 0;
};

// Stores the file offset of every "(" at bracket depth 0 (at most `capacity`); gives the index
// of the last one stored, -1 when the file cannot be opened or holds no record.
int32_t MapBBEFile(int32_t* offsets, int32_t capacity, const char* file_name);
// Calls the callback with the offset of every "(" at depth 0 until it answers 0; at the end of
// the file, and when the file cannot be opened, calls it with -1.
void ExMapBBEFile(BBEMapProc callback, const char* file_name);
// Copies the source's current item to the end of the destination list (which lives in the
// process's store): a sub-list as a new list of the same id filled item by item, a value through
// the callback (when given). Gives 1, or 0 when something could not be copied.
int ExBBECopyItem(ExBBEProcess* process, ExBBEList* destination, ExBBEList* source, intptr_t user_value,
                  BBECopyTextProc callback);
int BBECopyItem(ExBBEProcess* process, ExBBEList* destination, ExBBEList* source);

#endif  // BRZ_STORAGE_EX_BBE_PROCESS_H_
