// Bracketed records in memory: BBEListMemMgr, a paged store of 26-byte nodes in a work file, and
// ExBBEList, a handle on one list of it (items carry a directive id, a language and either a text
// or a nested list); the list's text form, and the escaper of values written in that form.
//
// Node (26 bytes, little-endian): u8 kind (0 free, 1 string piece, 2 list head, 3 value item,
// 4 sub-list item), u8 language (254 for heads and sub-list items); a string piece then holds 24
// text bytes; the other kinds i32 directive id @2, i32 link @6 (head: first item; value: first
// string piece; sub-list: the sub-list's head; -1 none), i32 next item @10 (-1 none), i32 the
// node's own number @14, 8 unused bytes. A text of length L fills ceil((L + 1) / 24) consecutive
// pieces, its NUL inside the last one.
//
// Text form written by ExBBEList::WriteToFile: (Tag:(Tag[LANG]: value)...). The pretty form puts
// each item on its own line after CR LF and two more blanks per level.
#ifndef BRZ_STORAGE_EX_BBE_LIST_H_
#define BRZ_STORAGE_EX_BBE_LIST_H_

#include <cstdint>
#include <string>

#include "platform/sys_message.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

class ExDirManager;

// Node kinds.
inline constexpr uint8_t kExNodeFree = 0;
inline constexpr uint8_t kExNodeString = 1;
inline constexpr uint8_t kExNodeHead = 2;
inline constexpr uint8_t kExNodeValue = 3;
inline constexpr uint8_t kExNodeSubList = 4;
inline constexpr uint8_t kExNodeInvalid = 255;
// The language of list heads and sub-list items.
inline constexpr uint8_t kBBEListLanguage = 254;

inline constexpr uint32_t kExNodeSize = 26;
inline constexpr int kExNodeTextSize = 24;
// Page of the node store: 2,048 nodes.
inline constexpr uint32_t kBBEListPageSize = 53248;
// Size of the buffer a value is read into when a list is written (values are cut to 31,999 bytes).
inline constexpr int kBBEListValueBuffer = 32000;
// Deepest nesting of sub-lists the walks over a list follow (freeing, writing, copying); deeper
// parts are left alone and the operation gives 0.
inline constexpr int kBBEListMaxDepth = 64;

// One node in memory. For kind 1 only `language` and `text` mean anything.
struct _ExNode {
  uint8_t node_kind = kExNodeInvalid;
  uint8_t language = 0;
  int32_t directive_id = 0;
  int32_t link = -1;
  int32_t next = -1;
  int32_t self_index = -1;
  char text[kExNodeTextSize] = {};

  // Writes the node's 26 bytes.
  void Encode(void* dst) const;
  // Reads a node from 26 bytes.
  static _ExNode Decode(const void* src);
};

// Appends a value in the text form: a tab as a blank; LF, CR, "(" and ")" as "<10>", "<13>",
// "<40>", "<41>"; a "<" that would otherwise read back as an escape (followed by up to three
// digits and ">") as "<60>"; every other byte unchanged.
void AppendBBEValue(std::string* out, const char* text);

class BBEListMemMgr : public ExDataBlock {
 public:
  // Not open.
  BBEListMemMgr() = default;
  // The block and its work file go with the base.
  ~BBEListMemMgr() = default;

  // Frees an open store, creates the work file under a temporary name in the folder and Clears.
  // Gives 1, or 0 when the file cannot be made (the block shows its message).
  int Init(WindowHandle owner, const char* folder);
  // Empties the store (no nodes, none free).
  void Clear();
  // Releases the block and deletes its work file.
  void Free();
  bool IsOpen() const { return open_; }

  // Copies node `number` out / in; gives 1, or 0 when there is no such node. SetNode sets the
  // node's self_index to the number for every kind but 1.
  int GetNode(int32_t number, _ExNode* out);
  int SetNode(int32_t number, const _ExNode& node);
  // The first of `count` consecutive nodes ready for use: a run of free nodes found from node 0
  // when enough are free, else `count` new nodes at the end (free nodes there stay free). -1 when
  // the store is not open or cannot grow.
  int32_t GetFreeNodes(int32_t count);
  // Frees a node; when every node is then free the store is Cleared. A free node stays as it is.
  void FreeNode(int32_t number);
  // Number of free nodes minus one (-1: none).
  int32_t GetFreeCount() const { return free_count_; }

  // Stores the text in consecutive string pieces of that language; gives the first piece's
  // number, or -1 (null text, no room).
  int32_t SaveString(const char* text, uint8_t language);
  // Copies the text starting at piece `number` into the buffer (cut to size - 1 bytes); gives 1,
  // or 0 when the node is not a string piece or the buffer is missing.
  int GetString(int32_t number, char* buffer, int32_t size);
  int GetString(int32_t number, char* buffer, uint8_t* language, int32_t size);
  // Length of the text at piece `number`; 0 when the node is not a string piece.
  int32_t GetStringLength(int32_t number);
  // Language of the text at piece `number`; 0 when the node is not a string piece.
  uint8_t GetStringLang(int32_t number);
  // Frees the pieces of the text at `number`, up to the one holding its NUL.
  void DeleteString(int32_t number);

  // Writes every node as a text line into a new file (an empty store: "List Memory manager is
  // empty!"). Gives 1; 0 after the file name as a message to the owner when it cannot be written.
  int Dump(WindowHandle owner, const char* file_name);

 private:
  bool open_ = false;
  int32_t free_count_ = -1;
};

class ExBBEList {
 public:
  // Invalid: no store, head -1, item kind 255, no manager, indent 0.
  ExBBEList() = default;
  void Invalidate();
  bool Valid() const { return head_ != -1; }

  // Binds the handle to the list whose head is node `head` (store and manager not owned) and
  // loads the head as the current item. Gives the head, or -1 (invalid) when there is no such node.
  int32_t Define(BBEListMemMgr* store, ExDirManager* directives, int32_t head);
  int32_t GetHead() const { return head_; }

  // Number of the first item, made current; -1 when there is none or the head is not a list head.
  int32_t GetFirst();
  // Number of the item after the current one, made current; -1 at the end.
  int32_t GetNext();
  // First item with that directive id (and language), made current; -1 when there is none.
  int32_t Find(int32_t id);
  int32_t Find(int32_t id, uint8_t language);

  // The head's directive id; -1 when invalid.
  int32_t GetListDirID();
  // The current item: a sub-list item?, its id and language.
  bool IsList() const { return item_.node_kind == kExNodeSubList; }
  int32_t GetDirID() const { return item_.directive_id; }
  uint8_t GetLang() const { return item_.language; }
  // Binds `other` to the current sub-list item's list; gives its head, -1 for a value.
  int32_t GetSubList(ExBBEList* other) const;
  // Length of the current value (0 for a sub-list).
  int32_t GetValueLength() const;
  // Copies the current value (cut to size - 1 bytes); 1, or 0 for anything but a value item.
  int GetValue(char* buffer, int32_t size) const;
  int GetValue(char* buffer, int32_t size, uint8_t* language) const;

  // Appends a value item; 1, or 0 for a null or empty text, an invalid handle or no room.
  int AddValue(int32_t id, const char* text, uint8_t language);
  // Appends a sub-list item for the other list (same store; it becomes part of this list);
  // 1, or 0 when the other is not valid, is this list or lives in another store.
  int AddList(const ExBBEList* other);
  // As AddValue / AddList, but in front of the current item (appended when the list has no items);
  // 0 when the current item is the first of the list or there is no current item (nothing is
  // allocated then).
  int InsertValue(int32_t id, const char* text, uint8_t language);
  int InsertList(const ExBBEList* other);
  // Unlinks the current item and frees it with its text or its whole sub-list; the item before
  // it becomes current. 0 when the current item is the first of the list or not an item.
  int DeleteNode();
  // Replaces the current value item's text (and id); 0 for anything but a value item, or for a
  // null or empty text.
  int ChangeValue(const char* text, uint8_t language);
  int ChangeValue(int32_t id, const char* text, uint8_t language);
  // Frees every item (sub-lists too) and the head; the handle becomes invalid. An item that is
  // neither a value nor a sub-list ends the freeing of its list there.
  void Free();

  // Appends the list in text form at the end of the open file (pretty: one item a line). Gives 1,
  // or 0 when the handle is invalid, the list nests deeper than kBBEListMaxDepth or the write fails.
  int WriteToFile(FileHandle file, int pretty);
  // Texts are kept in their own code page: nothing to convert.
  void OemToCharA() {}
  void CharToOemA() {}

 private:
  // The number of the item before `number`, or -1.
  int32_t FindPrevious(int32_t number);
  // Links a new item node at the end of the list.
  bool Append(int32_t node);
  // Links a new item node in front of the current item (which is not the first).
  bool InsertBeforeCurrent(_ExNode node);
  // Reloads the current item (or the head) after a change of the store.
  void Reload();
  bool WriteList(int32_t head, bool pretty, int depth, std::string* out);

  BBEListMemMgr* store_ = nullptr;
  int32_t head_ = -1;
  int32_t current_ = -1;  // number of the current item; -1 while the head is current
  _ExNode item_;
  ExDirManager* dir_manager_ = nullptr;
  int32_t indent_ = 0;
};

#endif  // BRZ_STORAGE_EX_BBE_LIST_H_
