// The node store of bracketed records and the list handle: nodes, strings, list edits, the text
// form and the dump.
#include "storage/ex_bbe_list.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "storage/coding.h"
#include "storage/ex_dir_manager.h"
#include "text/case_conversion.h"
#include "text/lang_names.h"
#include "text/temp_files.h"

namespace {

// A node number for a dump line: "%.8d" with its leading zeros as "_", -1 right-aligned.
std::string DumpNumber(int32_t value) {
  char text[16];
  if (value < 0) {
    std::snprintf(text, sizeof text, "%8ld", static_cast<long>(value));
    return text;
  }
  std::snprintf(text, sizeof text, "%.8ld", static_cast<long>(value));
  // Stops before the last digit: 42 becomes "______42" and 0 becomes "_______0", so the columns
  // keep their width.
  for (int i = 0; text[i] == '0' && text[i + 1] != '\0'; ++i) text[i] = '_';
  return text;
}

char KindLetter(uint8_t kind) {
  switch (kind) {
    case kExNodeFree: return 'F';
    case kExNodeString: return 'B';
    case kExNodeHead: return 'R';
    case kExNodeValue: return 'V';
    case kExNodeSubList: return 'L';
    default: return '?';
  }
}

// True when the "<" at text[0] would be read back as an escape: up to three digits, then ">".
bool LooksLikeEscape(const char* text) {
  // i ends on the first non-digit or after three digits: "<13>" matches, "<1234>" stops at the 4
  // and does not. "<>" matches with no digits. A NUL is not a digit, so the scan does not pass the
  // end of the text.
  int i = 1;
  while (i <= 3 && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return text[i] == '>';
}

// The short name of a directive id for the text form; "" when there is none.
std::string TagOf(const ExDirManager* directives, int32_t id) {
  char short_name[kDirShortNameSize] = {};
  if (directives != nullptr) directives->GetDirName(id, nullptr, short_name);
  return short_name;
}

// The upper-case short code of a language.
std::string UpperCode(uint8_t language) {
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  StrToUpper(code, 2);
  return code;
}

void FreeList(BBEListMemMgr* store, int32_t head, int depth) {
  _ExNode node;
  // The depth limit ends the recursion even if damaged links make a list contain itself. A node
  // that is not a list head is left alone.
  if (depth > kBBEListMaxDepth || store->GetNode(head, &node) != 1 || node.node_kind != kExNodeHead) return;
  for (int32_t n = node.link; n != -1;) {
    _ExNode item;
    if (store->GetNode(n, &item) != 1) break;
    // What an item owns goes before the item itself: the string of a value, or the whole sub-list
    // with its head.
    if (item.node_kind == kExNodeValue) store->DeleteString(item.link);
    else if (item.node_kind == kExNodeSubList) FreeList(store, item.link, depth + 1);
    else break;
    store->FreeNode(n);
    // The link comes from the decoded copy, because FreeNode has already wiped the stored node.
    n = item.next;
  }
  store->FreeNode(head);
}

}  // namespace

void _ExNode::Encode(void* dst) const {
  unsigned char* b = static_cast<unsigned char*>(dst);
  std::memset(b, 0, kExNodeSize);
  EncodeFixed8(b, node_kind);
  EncodeFixed8(b + 1, language);
  // A string node uses the bytes from 2 on for text, where other kinds keep directive id, link,
  // next and own number. The kind byte therefore decides the layout, both here and in Decode.
  if (node_kind == kExNodeString) {
    std::memcpy(b + 2, text, kExNodeTextSize);
    return;
  }
  EncodeInt32(b + 2, directive_id);
  EncodeInt32(b + 6, link);
  EncodeInt32(b + 10, next);
  EncodeInt32(b + 14, self_index);
}

_ExNode _ExNode::Decode(const void* src) {
  const unsigned char* b = static_cast<const unsigned char*>(src);
  _ExNode node;
  node.node_kind = DecodeFixed8(b);
  node.language = DecodeFixed8(b + 1);
  // A string node has no stored link fields, so those members keep their defaults.
  if (node.node_kind == kExNodeString) {
    std::memcpy(node.text, b + 2, kExNodeTextSize);
    return node;
  }
  node.directive_id = DecodeInt32(b + 2);
  node.link = DecodeInt32(b + 6);
  node.next = DecodeInt32(b + 10);
  node.self_index = DecodeInt32(b + 14);
  return node;
}

void AppendBBEValue(std::string* out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    switch (*p) {
      case '\t': *out += ' '; break;
      case '\n': *out += "<10>"; break;
      case '\r': *out += "<13>"; break;
      // Brackets delimit the text form, so those inside a value are written as their decimal
      // character codes, as are line feed and carriage return. A tab becomes a space and cannot be
      // recovered.
      case '(': *out += "<40>"; break;
      case ')': *out += "<41>"; break;
      case '<':
        // Only a "<" that would be taken for an escape is replaced: "a<b" stays as it is, while
        // "<13>" becomes "<60>13>".
        if (LooksLikeEscape(p)) *out += "<60>";
        else *out += '<';
        break;
      default: *out += *p;
    }
  }
}

// --- BBEListMemMgr ---

int BBEListMemMgr::Init(WindowHandle owner, const char* folder) {
  if (open_) Free();
  char name[kTmpNameSize];
  if (folder == nullptr || Brz_GetTmpFileName(name, folder)[0] == '\0' ||
      Create(owner, kBBEListPageSize, kExNodeSize, name) != 1) {
    return 0;
  }
  open_ = true;
  // Must follow open_ = true, because Clear resets the block only when the store is open.
  Clear();
  return 1;
}

void BBEListMemMgr::Clear() {
  if (open_) Reset(kExNodeSize);
  // free_count_ holds the number of free nodes minus one: -1 means none, 2 means three.
  free_count_ = -1;
}

void BBEListMemMgr::Free() {
  FreeAndCloseAll(1);
  open_ = false;
  free_count_ = -1;
}

// Gives a decoded copy; a change to it reaches the store only through SetNode.
int BBEListMemMgr::GetNode(int32_t number, _ExNode* out) {
  const char* p = open_ ? FixJumpTo(number) : nullptr;
  if (p == nullptr || out == nullptr) return 0;
  *out = _ExNode::Decode(p);
  return 1;
}

int BBEListMemMgr::SetNode(int32_t number, const _ExNode& node) {
  char* p = open_ ? FixJumpTo(number) : nullptr;
  if (p == nullptr) return 0;
  _ExNode copy = node;
  // Stamps the node with its own number. String nodes are left out because their text occupies
  // those bytes.
  if (copy.node_kind != kExNodeString) copy.self_index = number;
  copy.Encode(p);
  return 1;
}

// Gives the first of count consecutive nodes. They must be consecutive because the pieces of a
// string carry no links and are found by number alone. A reused node stays marked free until the
// caller writes it with SetNode, so that has to happen before the next request.
int32_t BBEListMemMgr::GetFreeNodes(int32_t count) {
  if (!open_ || count <= 0) return -1;
  const int32_t last = FixGetMaxUsedNum();
  // Scans only when there are enough free nodes in total; they may still be scattered, and then
  // new ones are appended.
  if (free_count_ >= count - 1 && last >= 0) {
    int32_t run = 0;
    for (int32_t n = 0; n <= last; ++n) {
      const char* p = FixJumpTo(n);
      if (p == nullptr) return -1;
      // With count 2 and nodes free, used, free, free, run goes 1, 0, 1, 2. It is reached at n =
      // 3, and 3 - 2 + 1 gives node 2.
      run = DecodeFixed8(p) == kExNodeFree ? run + 1 : 0;
      if (run == count) {
        free_count_ -= count;
        return n - count + 1;
      }
    }
  }
  // Appended nodes go straight to the caller, so free_count_ does not change on this path unless
  // an append fails.
  int32_t first = -1;
  for (int32_t i = 0; i < count; ++i) {
    char* p = FixGetMem();
    if (p == nullptr) {
      free_count_ += i;  // the nodes appended so far stay free
      return -1;
    }
    std::memset(p, 0, kExNodeSize);
    if (i == 0) first = FixGetMaxUsedNum();
  }
  return first;
}

void BBEListMemMgr::FreeNode(int32_t number) {
  char* p = open_ ? FixJumpTo(number) : nullptr;
  // A node that is already free is skipped, or it would be counted twice.
  if (p == nullptr || DecodeFixed8(p) == kExNodeFree) return;
  ++free_count_;
  // True once no node is in use: with four nodes the last number is 3, and the fourth freeing
  // lifts free_count_ to 3. The block is then emptied and numbering starts afresh, so node numbers
  // held from before mean nothing.
  if (free_count_ >= FixGetMaxUsedNum()) {
    Clear();
    return;
  }
  std::memset(p, 0, kExNodeSize);
}

int32_t BBEListMemMgr::SaveString(const char* text, uint8_t language) {
  if (text == nullptr) return -1;
  const size_t length = std::strlen(text);
  // Rounds up the length including the NUL. A text that exactly fills its pieces gets one more,
  // holding just the NUL, so that readers find an end.
  const size_t pieces = (length + 1 + kExNodeTextSize - 1) / kExNodeTextSize;
  if (pieces > static_cast<size_t>(INT32_MAX)) return -1;
  const int32_t first = GetFreeNodes(static_cast<int32_t>(pieces));
  if (first < 0) return -1;
  for (size_t i = 0; i < pieces; ++i) {
    _ExNode piece;
    piece.node_kind = kExNodeString;
    piece.language = language;
    const size_t at = i * kExNodeTextSize;
    // at does not exceed length, so the subtraction cannot wrap; n is 0 for a last piece that
    // holds only the NUL.
    const size_t n = length - at < static_cast<size_t>(kExNodeTextSize) ? length - at : kExNodeTextSize;
    std::memcpy(piece.text, text + at, n);
    if (SetNode(first + static_cast<int32_t>(i), piece) != 1) return -1;
  }
  return first;
}

int BBEListMemMgr::GetString(int32_t number, char* buffer, int32_t size) {
  uint8_t language = 0;
  return GetString(number, buffer, &language, size);
}

int BBEListMemMgr::GetString(int32_t number, char* buffer, uint8_t* language, int32_t size) {
  _ExNode piece;
  if (buffer == nullptr || size <= 0 || GetNode(number, &piece) != 1 || piece.node_kind != kExNodeString)
    return 0;
  if (language != nullptr) *language = piece.language;
  int32_t length = 0;
  // Walks the pieces by rising node number until one holds the NUL, the buffer is full, or a node
  // of another kind turns up.
  for (int32_t n = number;; ++n) {
    if (n != number && (GetNode(n, &piece) != 1 || piece.node_kind != kExNodeString)) break;
    const void* nul = std::memchr(piece.text, '\0', kExNodeTextSize);
    const int32_t bytes = nul != nullptr ? static_cast<int32_t>(static_cast<const char*>(nul) - piece.text)
                                         : kExNodeTextSize;
    // Keeps one byte for the NUL: a size of 10 takes at most 9 characters. A longer text is cut
    // and the result is still 1, so callers that need it whole should size the buffer by
    // GetStringLength.
    const int32_t take = bytes < size - 1 - length ? bytes : size - 1 - length;
    std::memcpy(buffer + length, piece.text, static_cast<size_t>(take));
    length += take;
    if (nul != nullptr || length == size - 1) break;
  }
  buffer[length] = '\0';
  return 1;
}

int32_t BBEListMemMgr::GetStringLength(int32_t number) {
  _ExNode piece;
  int32_t length = 0;
  for (int32_t n = number;; ++n) {
    if (GetNode(n, &piece) != 1 || piece.node_kind != kExNodeString) break;
    const void* nul = std::memchr(piece.text, '\0', kExNodeTextSize);
    // Counts the full pieces before this one plus the bytes ahead of the NUL; the NUL itself is
    // not counted.
    if (nul != nullptr) return length + static_cast<int32_t>(static_cast<const char*>(nul) - piece.text);
    length += kExNodeTextSize;
  }
  return length;
}

uint8_t BBEListMemMgr::GetStringLang(int32_t number) {
  _ExNode piece;
  return GetNode(number, &piece) == 1 && piece.node_kind == kExNodeString ? piece.language : 0;
}

void BBEListMemMgr::DeleteString(int32_t number) {
  for (int32_t n = number;; ++n) {
    _ExNode piece;
    if (GetNode(n, &piece) != 1 || piece.node_kind != kExNodeString) return;
    FreeNode(n);
    // Tests the copy, since FreeNode wipes the stored text. Without this stop the loop would run
    // on into a string stored right behind this one.
    if (std::memchr(piece.text, '\0', kExNodeTextSize) != nullptr) return;
  }
}

int BBEListMemMgr::Dump(WindowHandle owner, const char* file_name) {
  FileHandle file = file_name != nullptr ? FileCreate(file_name) : kNoFile;
  if (file == kNoFile) {
    current_SysMessage()->StopMessage(owner, file_name != nullptr ? file_name : "");
    return 0;
  }
  std::string text;
  bool ok = true;
  // A closed store is dumped like an empty one, with the message as the only text.
  const int32_t last = open_ ? FixGetMaxUsedNum() : -1;
  if (last < 0) text = "List Memory manager is empty!";
  for (int32_t n = 0; ok && n <= last; ++n) {
    _ExNode node;
    if (GetNode(n, &node) != 1) {
      ok = false;
      break;
    }
    char head[32];
    std::snprintf(head, sizeof head, "\r\n%.8lu - %c ", static_cast<unsigned long>(n), KindLetter(node.node_kind));
    text += head;
    if (node.language == 0) {
      text += "0  ";
    } else if (node.language == kBBEListLanguage) {
      text += "NOL";
    } else {
      char code[kLangShortNameSize];
      text += GetLangShortName(node.language, code);
      text += ' ';
    }
    text += ' ';
    if (node.node_kind == kExNodeString) {
      bool after_nul = false;
      for (char c : node.text) {
        // From the first NUL on, each byte is shown as a dot, so string lines have the same length
        // and the bytes behind the NUL do not show.
        after_nul = after_nul || c == '\0';
        text += after_nul ? '.' : c;
      }
    } else {
      text += DumpNumber(node.directive_id) + ' ' + DumpNumber(node.link) + ' ' + DumpNumber(node.next) + ' ' +
              DumpNumber(node.self_index);
    }
    // Writes out in portions so that a large store is not held in memory as one text.
    if (text.size() >= 65536) {
      ok = FileWrite(file, text.data(), static_cast<uint32_t>(text.size())) >= 0;
      text.clear();
    }
  }
  if (ok && !text.empty()) ok = FileWrite(file, text.data(), static_cast<uint32_t>(text.size())) >= 0;
  FileClose(file);
  if (!ok) current_SysMessage()->StopMessage(owner, file_name);
  return ok ? 1 : 0;
}

// --- ExBBEList ---

void ExBBEList::Invalidate() {
  // Only lets go of the list; its nodes stay in the store. Free is the call that releases them.
  store_ = nullptr;
  head_ = -1;
  current_ = -1;
  item_ = _ExNode();
  dir_manager_ = nullptr;
  indent_ = 0;
}

int32_t ExBBEList::Define(BBEListMemMgr* store, ExDirManager* directives, int32_t head) {
  Invalidate();
  _ExNode node;
  if (store == nullptr || store->GetNode(head, &node) != 1) return -1;
  store_ = store;
  dir_manager_ = directives;
  head_ = head;
  // While current_ is -1, item_ mirrors the head node; GetFirst moves both to the first item.
  item_ = node;
  return head;
}

int32_t ExBBEList::GetFirst() {
  _ExNode head;
  // Reads the head from the store again, because another handle on the same list may have changed
  // its link.
  if (!Valid() || store_->GetNode(head_, &head) != 1 || head.node_kind != kExNodeHead || head.link == -1)
    return -1;
  // Read into a local first, so a failure leaves the position where it was.
  _ExNode first;
  if (store_->GetNode(head.link, &first) != 1) return -1;
  current_ = head.link;
  item_ = first;
  return current_;
}

int32_t ExBBEList::GetNext() {
  // At the end the position stays on the last item, so repeated calls keep giving -1.
  if (!Valid() || current_ == -1 || item_.next == -1) return -1;
  _ExNode next;
  if (store_->GetNode(item_.next, &next) != 1) return -1;
  current_ = item_.next;
  item_ = next;
  return current_;
}

int32_t ExBBEList::Find(int32_t id) {
  // Starts from the first item whatever the position was, and moves it: to the match, or to the
  // last item reached when there is none.
  for (int32_t n = GetFirst(); n != -1; n = GetNext())
    if (item_.directive_id == id) return n;
  return -1;
}

int32_t ExBBEList::Find(int32_t id, uint8_t language) {
  for (int32_t n = GetFirst(); n != -1; n = GetNext())
    if (item_.directive_id == id && item_.language == language) return n;
  return -1;
}

int32_t ExBBEList::GetListDirID() {
  _ExNode head;
  return Valid() && store_->GetNode(head_, &head) == 1 ? head.directive_id : -1;
}

int32_t ExBBEList::GetSubList(ExBBEList* other) const {
  if (other == nullptr || !Valid() || current_ == -1 || item_.node_kind != kExNodeSubList) return -1;
  // Define takes its arguments by value, so other may be this very handle, which then steps down
  // into the sub-list.
  return other->Define(store_, dir_manager_, item_.link);
}

int32_t ExBBEList::GetValueLength() const {
  if (!Valid() || current_ == -1 || item_.node_kind != kExNodeValue) return 0;
  return store_->GetStringLength(item_.link);
}

int ExBBEList::GetValue(char* buffer, int32_t size) const {
  uint8_t language = 0;
  return GetValue(buffer, size, &language);
}

int ExBBEList::GetValue(char* buffer, int32_t size, uint8_t* language) const {
  if (!Valid() || current_ == -1 || item_.node_kind != kExNodeValue) return 0;
  return store_->GetString(item_.link, buffer, language, size);
}

void ExBBEList::Reload() {
  _ExNode node;
  // item_ is a copy, and Append may have changed the link of the node it mirrors. Without this,
  // GetNext would still see the old end of the list.
  if (store_->GetNode(current_ == -1 ? head_ : current_, &node) == 1) item_ = node;
}

bool ExBBEList::Append(int32_t node) {
  _ExNode head;
  if (store_->GetNode(head_, &head) != 1 || head.node_kind != kExNodeHead) return false;
  // An empty list takes the node as the head's link; otherwise it is hung on the last item.
  if (head.link == -1) {
    head.link = node;
    if (store_->SetNode(head_, head) != 1) return false;
  } else {
    // At most as many steps as there are nodes, so that a damaged chain cannot hold us.
    const int32_t steps = store_->FixGetMaxUsedNum() + 1;
    int32_t n = head.link;
    _ExNode last;
    for (int32_t i = 0;; ++i) {
      if (i > steps || store_->GetNode(n, &last) != 1) return false;
      if (last.next == -1) break;
      n = last.next;
    }
    last.next = node;
    if (store_->SetNode(n, last) != 1) return false;
  }
  Reload();
  return true;
}

int32_t ExBBEList::FindPrevious(int32_t number) {
  _ExNode node;
  if (store_->GetNode(head_, &node) != 1) return -1;
  const int32_t steps = store_->FixGetMaxUsedNum() + 1;
  // Starts at the head's link and compares the next fields, so the head is not returned and the
  // first item has no previous: the result for it is -1. DeleteNode therefore refuses the first
  // item, as do the insert methods. Callers rule out -1 as the number, which would match the last
  // item.
  for (int32_t n = node.link, i = 0; n != -1 && i <= steps; n = node.next, ++i) {
    if (store_->GetNode(n, &node) != 1) return -1;
    if (node.next == number) return n;
  }
  return -1;
}

int ExBBEList::AddValue(int32_t id, const char* text, uint8_t language) {
  if (!Valid() || text == nullptr || text[0] == '\0') return 0;
  // The string is saved first because the item needs its node number; if a later step fails it is
  // deleted again. The handle's position does not move.
  const int32_t piece = store_->SaveString(text, language);
  if (piece < 0) return 0;
  const int32_t node = store_->GetFreeNodes(1);
  _ExNode item;
  item.node_kind = kExNodeValue;
  item.language = language;
  item.directive_id = id;
  item.link = piece;
  item.next = -1;
  if (node < 0 || store_->SetNode(node, item) != 1 || !Append(node)) {
    if (node >= 0) store_->FreeNode(node);
    store_->DeleteString(piece);
    return 0;
  }
  return 1;
}

int ExBBEList::AddList(const ExBBEList* other) {
  // Node numbers have meaning only within one store, so both lists must share it. A list cannot be
  // added directly to itself.
  if (!Valid() || other == nullptr || !other->Valid() || other->store_ != store_ || other->head_ == head_) return 0;
  _ExNode sub;
  if (store_->GetNode(other->head_, &sub) != 1 || sub.node_kind != kExNodeHead) return 0;
  const int32_t node = store_->GetFreeNodes(1);
  _ExNode item;
  item.node_kind = kExNodeSubList;
  item.language = kBBEListLanguage;
  item.directive_id = sub.directive_id;
  // Links to the other list's own head, not to a copy. Edits through other show up here, and
  // freeing this list or deleting the item frees those nodes too.
  item.link = other->head_;
  item.next = -1;
  if (node < 0 || store_->SetNode(node, item) != 1 || !Append(node)) {
    if (node >= 0) store_->FreeNode(node);
    return 0;
  }
  return 1;
}

bool ExBBEList::InsertBeforeCurrent(_ExNode item) {
  const int32_t previous = FindPrevious(current_);
  _ExNode before;
  if (previous < 0 || store_->GetNode(previous, &before) != 1) return false;
  const int32_t node = store_->GetFreeNodes(1);
  // The new node is written complete with its link before the previous one points to it, so a
  // failed write leaves the chain as it was. current_ stays on the same item, now one place
  // further on.
  item.next = current_;
  if (node < 0 || store_->SetNode(node, item) != 1) {
    if (node >= 0) store_->FreeNode(node);
    return false;
  }
  before.next = node;
  return store_->SetNode(previous, before) == 1;
}

int ExBBEList::InsertValue(int32_t id, const char* text, uint8_t language) {
  _ExNode head;
  if (!Valid() || text == nullptr || text[0] == '\0' || store_->GetNode(head_, &head) != 1) return 0;
  // An empty list has no position to insert before, so the value is simply added.
  if (head.link == -1) return AddValue(id, text, language);
  // Tested before the string is saved, so a position that cannot take an insert costs no nodes.
  if (current_ == -1 || current_ == head.link || FindPrevious(current_) < 0) return 0;
  const int32_t piece = store_->SaveString(text, language);
  if (piece < 0) return 0;
  _ExNode item;
  item.node_kind = kExNodeValue;
  item.language = language;
  item.directive_id = id;
  item.link = piece;
  if (!InsertBeforeCurrent(item)) {
    store_->DeleteString(piece);
    return 0;
  }
  return 1;
}

int ExBBEList::InsertList(const ExBBEList* other) {
  _ExNode head;
  if (!Valid() || other == nullptr || !other->Valid() || other->store_ != store_ || other->head_ == head_ ||
      store_->GetNode(head_, &head) != 1)
    return 0;
  if (head.link == -1) return AddList(other);
  _ExNode sub;
  if (current_ == -1 || current_ == head.link || FindPrevious(current_) < 0 ||
      store_->GetNode(other->head_, &sub) != 1 || sub.node_kind != kExNodeHead)
    return 0;
  _ExNode item;
  item.node_kind = kExNodeSubList;
  item.language = kBBEListLanguage;
  // The item carries the sub-list's directive id, which lets Find locate it like a value.
  item.directive_id = sub.directive_id;
  item.link = other->head_;
  return InsertBeforeCurrent(item) ? 1 : 0;
}

int ExBBEList::DeleteNode() {
  if (!Valid() || current_ == -1 || (item_.node_kind != kExNodeValue && item_.node_kind != kExNodeSubList))
    return 0;
  const int32_t previous = FindPrevious(current_);
  _ExNode before;
  if (previous < 0 || store_->GetNode(previous, &before) != 1) return 0;
  before.next = item_.next;
  // The item is unlinked before anything is freed, so the chain does not lead to freed nodes.
  if (store_->SetNode(previous, before) != 1) return 0;
  if (item_.node_kind == kExNodeValue) store_->DeleteString(item_.link);
  else FreeList(store_, item_.link, 1);
  store_->FreeNode(current_);
  // Steps back to the previous item with its new link: deleting B from A, B, C leaves the handle
  // on A, and GetNext gives C.
  current_ = previous;
  item_ = before;
  return 1;
}

int ExBBEList::ChangeValue(const char* text, uint8_t language) {
  return ChangeValue(item_.directive_id, text, language);
}

int ExBBEList::ChangeValue(int32_t id, const char* text, uint8_t language) {
  if (!Valid() || current_ == -1 || item_.node_kind != kExNodeValue || text == nullptr || text[0] == '\0') return 0;
  // The new string is saved before the old one is deleted, so a failure keeps the old value.
  const int32_t piece = store_->SaveString(text, language);
  if (piece < 0) return 0;
  _ExNode changed = item_;
  changed.directive_id = id;
  changed.language = language;
  changed.link = piece;
  if (store_->SetNode(current_, changed) != 1) {
    store_->DeleteString(piece);
    return 0;
  }
  // item_ still holds the old link here; it is replaced only after that string is gone.
  store_->DeleteString(item_.link);
  item_ = changed;
  // SetNode stamps the number into its own copy, so the mirror has to be brought level by hand.
  item_.self_index = current_;
  return 1;
}

void ExBBEList::Free() {
  // Sub-lists are freed with the list, so other handles on them must not be used afterwards.
  if (Valid()) FreeList(store_, head_, 0);
  Invalidate();
}

bool ExBBEList::WriteList(int32_t head, bool pretty, int depth, std::string* out) {
  _ExNode list;
  if (depth > kBBEListMaxDepth || store_->GetNode(head, &list) != 1 || list.node_kind != kExNodeHead) return false;
  if (pretty) {
    *out += "\r\n" + std::string(static_cast<size_t>(indent_ > 0 ? indent_ : 0), ' ');
    // indent_ is a member, so nested calls continue from this depth; it is taken back before the
    // closing bracket, which then lines up with the opening one.
    indent_ += 2;
  }
  *out += "(" + TagOf(dir_manager_, list.directive_id) + ":";
  std::unique_ptr<char[]> value(new char[kBBEListValueBuffer]);
  bool ok = true;
  const int32_t steps = store_->FixGetMaxUsedNum() + 1;
  _ExNode item;
  for (int32_t n = list.link, i = 0; ok && n != -1; n = item.next, ++i) {
    // More steps than there are nodes means that the chain loops; the write then fails instead of
    // running on.
    if (i > steps || store_->GetNode(n, &item) != 1) {
      ok = false;
    } else if (item.node_kind == kExNodeValue) {
      if (pretty) *out += "\r\n" + std::string(static_cast<size_t>(indent_ > 0 ? indent_ : 0), ' ');
      *out += "(" + TagOf(dir_manager_, item.directive_id);
      // Language 0 is written without a code: a list tagged Rec with one value tagged Ttl reads
      // "(Rec:(Ttl: text))", or "(Rec:(Ttl[EN]: text))" when the language code is EN.
      if (item.language != 0) *out += "[" + UpperCode(item.language) + "]";
      *out += ": ";
      // A string that cannot be read is written as an empty value and does not fail the list. One
      // longer than the buffer is cut to fit.
      if (store_->GetString(item.link, value.get(), kBBEListValueBuffer) != 1) value[0] = '\0';
      AppendBBEValue(out, value.get());
      *out += ")";
    } else if (item.node_kind == kExNodeSubList) {
      ok = WriteList(item.link, pretty, depth + 1, out);
    } else {
      break;
    }
  }
  if (pretty) {
    indent_ -= 2;
    *out += "\r\n" + std::string(static_cast<size_t>(indent_ > 0 ? indent_ : 0), ' ');
  }
  *out += ")";
  return ok;
}

int ExBBEList::WriteToFile(FileHandle file, int pretty) {
  if (!Valid() || file == kNoFile) return 0;
  std::string out;
  const int32_t indent = indent_;
  // The whole text is composed in memory first, so a damaged or too deeply nested list leaves the
  // file untouched.
  const bool ok = WriteList(head_, pretty != 0, 0, &out);
  indent_ = indent;
  if (!ok || FileSeekEnd(file) < 0) return 0;
  return FileWrite(file, out.data(), static_cast<uint32_t>(out.size())) >= 0 ? 1 : 0;
}
