// ExDirManager: the table of directives (dotted tag paths such as "Setup.Version" with their
// numeric ids) kept in ascending byte order of the path, with the stack of enclosing tags, a
// language filter and a handler object per directive; its text directive file, its binary form
// and its export file.
//
// Binary form (little-endian, packed, at any offset of a file; a ".dex" file holds it at 0):
// char[32] "Dir. Manager 06-1999\r\n" NUL-padded; i16 n = index of the last directive; n + 1
// entries {i32 id, u16 length of the full name, u16 length of the short name}; then for each
// directive in table order its full name and its short name, each with its NUL.
// Text directive file: LF-separated lines "full name = id" (CR and blanks are ignored); only ids
// above 1000 are taken. Export file: per directive of id 1000 or more, the full name padded with
// blanks to 80 characters, " = ", the id, CR LF.
#ifndef BRZ_STORAGE_EX_DIR_MANAGER_H_
#define BRZ_STORAGE_EX_DIR_MANAGER_H_

#include <cstdint>
#include <vector>

#include "platform/sys_message.h"
#include "storage/file_functions.h"

class BBEExDirProcess;

inline constexpr char kExDirManagerLabel[] = "Dir. Manager 06-1999\r\n";
inline constexpr int kExDirManagerLabelSize = 32;
inline constexpr int kExDirManagerHeaderSize = 34;
inline constexpr int kExDirManagerEntrySize = 8;
// Room of the table.
inline constexpr int kMaxDirectives = 590;
// Text sizes with their NUL: full names (79 characters), short names and tags (23), the filter
// (31), a directive line after removing CR and blanks (255).
inline constexpr int kDirFullNameSize = 80;
inline constexpr int kDirShortNameSize = 24;
inline constexpr int kDirFilterSize = 32;
inline constexpr int kDirLineSize = 256;
// Depth of the tag stack.
inline constexpr int kDirStackSize = 32;
// Handler number of no directive.
inline constexpr uint16_t kNoDirHandler = 0xFFFF;
// Ids from a directive file must lie above this.
inline constexpr int32_t kMinFileDirectiveId = 1000;

// One directive. Its position in the table is its handler number.
struct ExDirEntry {
  int32_t id = 0;
  char short_name[kDirShortNameSize] = {};  // the text after the last "." of the full name
  char full_name[kDirFullNameSize] = {};
  BBEExDirProcess* dir_proc = nullptr;  // not owned
};

// The shell's wait cursor while a directive file loads: `show` shows the module's cursor of that
// name and gives the cursor shown before, `restore` shows that one again. Without hooks: nothing.
struct ExDirCursorHooks {
  void* (*show)(const char* cursor_name) = nullptr;
  void (*restore)(void* previous) = nullptr;
};
// Installs the hooks process-wide (all null: none).
void SetExDirCursorHooks(const ExDirCursorHooks& hooks);

class ExDirManager {
 public:
  // An empty table with room for kMaxDirectives, an empty stack and filter.
  ExDirManager();
  ~ExDirManager() = default;
  ExDirManager(const ExDirManager&) = delete;
  ExDirManager& operator=(const ExDirManager&) = delete;

  // Clears the filter and the table and adds the 16 built-in directives; gives 1.
  int SetDefaults();
  // Adds the directive behind any of the same full name, keeping the table in order. Gives 1;
  // 0 (logged) when the table is full, or the name is missing, empty, longer than 79 characters
  // or has a short name longer than 23.
  int AddDirective(int32_t id, const char* full_name);
  // Takes one "name = id" line (CR and blanks ignored). Gives 1 for an empty line, a line without
  // a name or an added directive; 0 after a message when the table is full ("Dir.Mgr. - Too many
  // Directives"), the id is 1000 or below, or the name cannot be added; 0 (logged) for a line
  // longer than 255 characters.
  int DecodeDirective(const char* line);
  // Reads a text directive file whole and decodes its lines (the text after the last LF too),
  // stopping at the first that fails; the directives added before it stay. The wait cursor
  // "BbeWaitCur" is shown meanwhile and the previous one restored. Gives 1, or 0 (an unopenable
  // file shows its name).
  int LoadDirectives(const char* file_name);

  // Id of the directive with that full name, or -1 (binary search).
  int32_t GetDirID(const char* full_name) const;
  // GetDirID of the path: every stacked tag followed by ".", then the name; -1 when the path is
  // longer than a full name or the stack holds a tag it could not keep.
  int32_t GetDirIDEx(const char* name) const;
  // Handler number of the directive with that full name, or kNoDirHandler (binary search).
  uint16_t GetDirHand(const char* full_name) const;
  // Handler number of the first directive with that id, or kNoDirHandler.
  uint16_t GetDirHandler(int32_t id) const;
  // Copies the names of the first directive with that id; gives 1, or 0 when there is none.
  // REQUIRES: full_name is null or holds kDirFullNameSize bytes; short_name null or kDirShortNameSize.
  int GetDirName(int32_t id, char* full_name, char* short_name) const;
  // Id of the directive with that handler number; -1 for kNoDirHandler or beyond the table.
  int32_t GetDirIDByHandler(uint16_t handler) const;
  // Empties the outputs, then copies the names of that directive; gives 1, or 0 for
  // kNoDirHandler or beyond the table. REQUIRES: as for GetDirName.
  int GetDirNameByHandler(uint16_t handler, char* full_name, char* short_name) const;
  // Index of the last directive; -1 when empty.
  int16_t GetMaxDirective() const { return static_cast<int16_t>(static_cast<int>(directives_.size()) - 1); }

  // Pushes a tag on the path stack. A tag longer than 23 characters, or one beyond kDirStackSize,
  // is counted (so that Pop stays paired) but makes paths unbuildable until popped (logged).
  void Push(const char* tag);
  // Removes the top tag (nothing when the stack is empty).
  void Pop();
  // Sets the language filter, cut to 31 characters (null or empty: none).
  void SetParamFilter(const char* text);
  // The language filter; "" when none is set.
  const char* GetParamFilter() const { return language_filter_; }

  // Attaches the handler (not owned) to the directive of that full name; nothing when absent.
  void SetDirProc(const char* full_name, BBEExDirProcess* handler);
  // The handler of the directive of that full name; null when none or absent.
  BBEExDirProcess* GetDirProc(const char* full_name) const;
  // GetDirProc of the path built as for GetDirIDEx.
  BBEExDirProcess* GetDirProcEx(const char* name) const;

  // Appends the binary form to the end of the open file; gives its offset, or -1 when it cannot
  // be written whole (the file is then cut back to its old end).
  int32_t Save(FileHandle file) const;
  // Replaces the table with the binary form at `offset` of the open file; stack, filter and
  // handlers are cleared. Gives 1; 0 after "DirManager::Restore NO Label in defined position!"
  // (no label there) or "Err. restoring Dir.Manager!" (a last index below 0 or of 590 or more,
  // or entries and names that do not fit the file or the table), shown to the owner, and the
  // manager is then empty.
  int Restore(WindowHandle owner, FileHandle file, int32_t offset);
  // Writes the export file (beside it first, then renamed over it). Gives 1, or 0 after the file
  // name as a message to the owner when it cannot be written.
  int Export(WindowHandle owner, const char* file_name) const;

 private:
  // Index of the directive with that full name, or -1.
  int32_t Find(const char* full_name) const;
  // Builds the stacked path with the name into out (kDirFullNameSize bytes); false when it
  // cannot be built.
  bool BuildPath(const char* name, char* out) const;
  void Clear();

  std::vector<ExDirEntry> directives_;
  char path_stack_[kDirStackSize][kDirShortNameSize];
  bool stack_unusable_[kDirStackSize];
  int16_t stack_top_;
  char language_filter_[kDirFilterSize];
};

#endif  // BRZ_STORAGE_EX_DIR_MANAGER_H_
