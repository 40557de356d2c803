// The editable settings file: reading a file into sections held in a block, changing keys, and
// writing the file back whole (with an optional backup copy).
#include "storage/priv_ini_file.h"

#include <cstdio>
#include <cstring>

#include "platform/file_system.h"
#include "storage/buf_input.h"
#include "storage/coding.h"
#include "storage/file_functions.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/str_number.h"

namespace {

// Parses a settings file into an in-memory table and writes that table back as text. A load reads
// characters into lines, and each line names a section or adds a key to the current one. The table
// holds the section objects, while their keys and values live in the caller's block as items
// linked by position, so clearing the table and resetting the block go together. Pointers got from
// the block last only until the next call on it, which is why texts are copied out or appended at
// once. A load has to come before a save, as it supplies the file name.
constexpr size_t kMaxSectionName = kIniSectionSize - 1;
constexpr size_t kMaxKey = kIniKeySize - 1;
// Both fields follow the 512 key bytes and must agree with kEntrySize: 516 + 4 = 520.
constexpr int32_t kValueOffset = 512;  // i32 position of the value item in a key entry
constexpr int32_t kNextOffset = 516;   // i32 position of the next key entry

// The first `limit` characters of a text (null counts as empty).
std::string Cut(const char* text, size_t limit) {
  if (text == nullptr) return std::string();
  return std::string(text, strnlen(text, limit));
}

// REQUIRES: text is not null; the callers test for that first.
bool HasLineBreak(const char* text) { return std::strpbrk(text, "\r\n") != nullptr; }

// True when a section, key and value written by SetString read back as the same line.
bool ReadsBackAsWritten(const char* section, const char* key, const char* value) {
  if (section == nullptr || key == nullptr) return false;
  if (section[0] == '\0' || HasLineBreak(section) || std::strchr(section, ']') != nullptr) {
    return false;
  }
  if (HasLineBreak(key) || std::strchr(key, '=') != nullptr) return false;
  // The test for an empty key comes first because strchr also finds the terminating NUL, so an
  // empty key would count as a forbidden start. An empty key is allowed: "=x" reads back as an
  // empty key with the value x.
  if (key[0] != '\0' && std::strchr(" \t[", key[0]) != nullptr) return false;
  if (key[0] != '\0' && std::strchr(kIniCommentChars, key[0]) != nullptr) return false;
  return value == nullptr || !HasLineBreak(value);
}

void LogWithName(const char* text, const char* name) {
  std::string line = std::string(text) + (name != nullptr ? name : "");
  Brz_WriteToLogFile(line.c_str());
}

// Copies a whole non-empty file over `to` (written beside it and renamed); false when `from`
// is missing, empty or unreadable, or `to` cannot be written.
bool CopyWholeFile(const char* from, const std::string& to) {
  FileHandle in = FileOpenExisting(from, 1, 1);
  if (in == kNoFile) return false;
  uint32_t size = FileGetSize(in);
  std::string bytes(size, '\0');
  // An empty source is refused, so an empty backup cannot replace a file that has content. A short
  // read also fails, before anything is written.
  bool ok = size > 0 && FileSeek(in, 0) == 0 &&
            FileRead(in, bytes.data(), size) == static_cast<int32_t>(size);
  FileClose(in);
  return ok && brz::fs::ReplaceFileContents(to.c_str(), bytes.data(), bytes.size());
}

std::string BackupName(const char* file_name) { return std::string(file_name) + "$-bak"; }

enum IniLineKind { kIniEnd, kIniSection, kIniKey };

// Characters beyond the limit are dropped while the caller goes on consuming them, so the tail of
// a long line is not taken for a new line.
void Put(std::string* text, size_t limit, int32_t c) {
  if (text->size() < limit) text->push_back(static_cast<char>(c));
}

// Reads the next section name (into *name) or key and value; texts beyond their limits are cut.
IniLineKind IniReadLine(BufInput* in, std::string* name, std::string* value) {
  name->clear();
  value->clear();
  // Only a comment line starts another round; the other branches return.
  for (;;) {
    int32_t c = in->GetChar();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') c = in->GetChar();
    // Must precede the strchr below, which would find the string's NUL for c == 0 and treat the
    // end of input as a comment, looping without end.
    if (c == 0) return kIniEnd;
    if (std::strchr(kIniCommentChars, c) != nullptr) {
      while (c != 0 && c != '\r' && c != '\n') c = in->GetChar();
      continue;
    }
    if (c == '[') {
      for (c = in->GetChar(); c != 0 && c != ']'; c = in->GetChar()) Put(name, kMaxSectionName, c);
      return kIniSection;
    }
    bool in_value = false;
    for (; c != 0 && c != '\r' && c != '\n'; c = in->GetChar()) {
      // Only the first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
      if (!in_value && c == '=') {
        in_value = true;
      } else if (in_value) {
        Put(value, kIniMaxValue, c);
      } else {
        Put(name, kMaxKey, c);
      }
    }
    return kIniKey;
  }
}

}  // namespace

// --- PrivIniSection ---

PrivIniSection::PrivIniSection(ExDataBlock* block, const char* name)
    : block_(block), first_key_(-1), name_{} {
  // name_ is zero-filled and the cut leaves at most 63 characters, so the copy needs no terminator
  // of its own.
  std::string cut = Cut(name, kMaxSectionName);
  std::memcpy(name_, cut.data(), cut.size());
}

int32_t PrivIniSection::ValueLimit() const {
  int32_t page = static_cast<int32_t>(block_->GetPageSize());
  // One byte of the page is left for the NUL: a page size of 4096 gives 4095, one of 40000 gives
  // 31999. A page size of 0 gives -1, which SetValue refuses.
  return page - 1 < kIniMaxValue ? page - 1 : kIniMaxValue;
}

// Copies out all the caller needs, so the result stays valid when a later call on the block moves
// the page.
bool PrivIniSection::ReadEntry(ExDataBlock* block, int32_t position, char* key, int32_t* value,
                               int32_t* next) {
  const char* entry = position < 0 ? nullptr : block->JmpTo(position);
  if (entry == nullptr) return false;
  if (key != nullptr) {
    size_t length = strnlen(entry, kMaxKey);
    std::memcpy(key, entry, length);
    key[length] = '\0';
  }
  *value = DecodeInt32(entry + kValueOffset);
  *next = DecodeInt32(entry + kNextOffset);
  return true;
}

bool PrivIniSection::FindKey(const char* key, int32_t* position) {
  // Cut to the same limit as stored keys, so a key that is too long still finds its shortened
  // entry.
  std::string sought = Cut(key, kMaxKey);
  *position = -1;
  char entry_key[kIniKeySize];
  int32_t value = -1;
  int32_t next = -1;
  for (int32_t at = first_key_; at >= 0; at = next) {
    if (!ReadEntry(block_, at, entry_key, &value, &next)) {
      *position = kUnreadChain;
      return false;
    }
    *position = at;
    if (sought == entry_key) return true;
  }
  return false;
}

int32_t PrivIniSection::SetValue(const char* key, const char* value) {
  // Both texts are copied first: they may point into the block's page, which the next calls move.
  std::string entry_key = Cut(key, kMaxKey);
  // Stays -1 for a null value, which marks the entry as deleted.
  int32_t value_position = -1;
  if (value != nullptr) {
    int32_t limit = ValueLimit();
    if (limit < 0) return -1;
    std::string text = Cut(value, static_cast<size_t>(limit));
    // The new value is stored before the entry is touched, so when the block is full the key keeps
    // its old value. The extra byte is for the NUL: "12" takes 3 bytes.
    value_position = block_->GetMem(static_cast<uint32_t>(text.size()) + 1);
    char* item = value_position < 0 ? nullptr : block_->JmpTo(value_position);
    if (item == nullptr) return -1;
    std::memcpy(item, text.c_str(), text.size() + 1);
  }
  int32_t at = -1;
  // A deleted key still has its entry, so setting it again revives it at its old place in the
  // order.
  if (FindKey(entry_key.c_str(), &at)) {
    char* entry = block_->JmpTo(at);
    if (entry == nullptr) return -1;
    EncodeInt32(entry + kValueOffset, value_position);
    return at;
  }
  // An entry linked after a chain that could not be read to its end would cut the entries behind.
  if (at == kUnreadChain) return -1;
  // Here `at` is the last entry, or -1 for an empty chain.
  int32_t last = at;
  at = block_->GetMem(kEntrySize);
  char* entry = at < 0 ? nullptr : block_->JmpTo(at);
  if (entry == nullptr) return -1;
  // Clearing the entry also terminates the key, which fills at most 511 of its 512 bytes.
  std::memset(entry, 0, kEntrySize);
  std::memcpy(entry, entry_key.data(), entry_key.size());
  EncodeInt32(entry + kValueOffset, value_position);
  EncodeInt32(entry + kNextOffset, -1);
  if (last < 0) {
    first_key_ = at;
    return at;
  }
  // The link is written last, when the new entry is complete. The previous entry is looked up
  // afresh because getting the new item may have moved the page.
  char* previous = block_->JmpTo(last);
  if (previous == nullptr) return -1;
  EncodeInt32(previous + kNextOffset, at);
  return at;
}

const char* PrivIniSection::GetValue(const char* key) {
  int32_t at = -1;
  int32_t value = -1;
  int32_t next = -1;
  // A missing key, a deleted key and an unreadable entry all give null, so callers cannot tell
  // them apart.
  if (!FindKey(key, &at) || !ReadEntry(block_, at, nullptr, &value, &next)) return nullptr;
  if (value < 0) return nullptr;
  return block_->JmpTo(value);
}

bool PrivIniSection::WriteTo(std::string* text) {
  // The header is written even when no live key follows. Such a section is gone after the next
  // Load, which creates a section only at its first key.
  text->append("[").append(name_).append("]\r\n");
  char key[kIniKeySize];
  int32_t value = -1;
  int32_t next = -1;
  for (int32_t at = first_key_; at >= 0; at = next) {
    if (!ReadEntry(block_, at, key, &value, &next)) return false;
    if (value < 0) continue;
    // Key and next position were copied out above, since this call may move the page the entry was
    // on.
    const char* item = block_->JmpTo(value);
    if (item == nullptr) return false;
    text->append(key).append("=").append(item).append("\r\n");
  }
  text->append("\r\n");
  return true;
}

// --- PrivIniFile ---

PrivIniFile::PrivIniFile(ExDataBlock* block)
    : block_(block), file_name_{}, section_cursor_(0), key_cursor_(-1), modified_(false) {
  if (block_ != nullptr) block_->Reset(0);
}

// The destructor resets the block, so the block must outlive this object. Unsaved changes are
// dropped.
PrivIniFile::~PrivIniFile() { Free(); }

void PrivIniFile::Free() {
  file_name_[0] = '\0';
  // The sections hold positions into the block, which mean nothing once it is reset.
  sections_.clear();
  section_cursor_ = 0;
  key_cursor_ = -1;
  if (block_ != nullptr) block_->Reset(0);
}

// REQUIRES: file_name is not the pointer file_name() gives, because Free empties that buffer
// before the name is read.
int32_t PrivIniFile::Load(const char* file_name) {
  Free();
  modified_ = false;
  if (file_name == nullptr || block_ == nullptr) return 0;
  // 259 characters and the NUL fill the buffer exactly, which keeps the strcpy calls below within
  // bounds.
  if (std::strlen(file_name) >= kIniFileNameSize) {
    Brz_WriteToLogFile("PrivIniFile::Load -> file name longer than 259 characters");
    return 0;
  }
  // The name is kept for a missing file, so a later Save creates it.
  if (!FileExistsExact(file_name)) {
    std::strcpy(file_name_, file_name);
    return 1;
  }
  FileHandle file = FileOpenExisting(file_name, 1, 1);
  if (file == kNoFile) return 0;
  bool held = ReadFrom(file);
  FileClose(file);
  if (!held) {
    LogWithName("PrivIniFile::Load -> the work block cannot hold ", file_name);
    Free();
    return 0;
  }
  // Stored only after a complete read; Save refuses to write while the name is empty.
  std::strcpy(file_name_, file_name);
  return 1;
}

bool PrivIniFile::ReadFrom(FileHandle file) {
  BufInput in;
  in.SetFile(file, 0);
  std::string section;
  std::string name;
  std::string value;
  PrivIniSection* current = nullptr;
  bool looked_up = false;
  bool told_full = false;
  for (IniLineKind kind; (kind = IniReadLine(&in, &name, &value)) != kIniEnd;) {
    if (kind == kIniSection) {
      section = name;
      current = nullptr;
      looked_up = false;
      continue;
    }
    if (section.empty()) continue;
    // The section is looked up once, at its first key. If the table refuses it, `current` stays
    // null and its other keys are skipped without another search; told_full limits the log to one
    // line per load.
    if (!looked_up) {
      looked_up = true;
      current = FindOrAddSection(section.c_str());
      if (current == nullptr && !told_full) {
        told_full = true;
        Brz_WriteToLogFile("PrivIniFile::Load -> more than 4096 sections; the rest is ignored");
      }
    }
    if (current == nullptr) continue;
    int32_t at = -1;
    if (current->FindKey(name.c_str(), &at)) continue;  // the first of a repeated key holds
    if (current->SetValue(name.c_str(), value.c_str()) < 0) return false;
  }
  return true;
}

PrivIniSection* PrivIniFile::FindSection(const char* name) {
  if (name == nullptr) return nullptr;
  std::string sought = Cut(name, kMaxSectionName);
  for (auto& s : sections_) {
    if (sought == s->name()) return s.get();
  }
  return nullptr;
}

// The table holds pointers to the sections, so a returned section stays at its address when the
// table grows.
PrivIniSection* PrivIniFile::FindOrAddSection(const char* name) {
  if (block_ == nullptr) return nullptr;
  if (PrivIniSection* found = FindSection(name)) return found;
  if (sections_.size() >= static_cast<size_t>(kIniMaxSections)) return nullptr;
  sections_.push_back(std::make_unique<PrivIniSection>(block_, name));
  return sections_.back().get();
}

int32_t PrivIniFile::Save(int32_t backup) {
  if (!modified_) return 1;
  if (file_name_[0] == '\0') return 0;
  if (backup != 0) CopyWholeFile(file_name_, BackupName(file_name_));
  std::string text;
  // The whole text is built before the file is touched, so a failed read from the block leaves the
  // old file as it was.
  for (auto& s : sections_) {
    if (!s->WriteTo(&text)) {
      LogWithName("PrivIniFile::Save -> the settings could not be read back from the work block of ", file_name_);
      return 0;
    }
  }
  const bool written = session_file_ ? brz::fs::ReplaceSessionFileContents(file_name_, text.data(), text.size())
                                     : brz::fs::ReplaceFileContents(file_name_, text.data(), text.size());
  if (!written) {
    LogWithName("PrivIniFile::Save -> can't write ", file_name_);
    return 0;
  }
  return 1;
}

int32_t PrivIniFile::SaveAndFree(int32_t backup) {
  int32_t saved = Save(backup);
  Free();
  return saved;
}

// Works on the disc only: the sections held here do not change until the file is loaded again.
int32_t PrivIniFile::RestoreBackup(const char* file_name) {
  if (file_name == nullptr) return 0;
  return CopyWholeFile(BackupName(file_name).c_str(), file_name) ? 1 : 0;
}

void PrivIniFile::DeleteSection(const char* name) {
  PrivIniSection* section = FindSection(name);
  if (section == nullptr) return;
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (sections_[i].get() != section) continue;
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
    // The cursor is the index of the next section to give. With A, B, C and B just given it is 2;
    // deleting A moves C to index 1, so the cursor must become 1 or C would be skipped.
    if (i < section_cursor_) --section_cursor_;
    break;
  }
  modified_ = true;
}

bool PrivIniFile::GetFirstSection(char* section) {
  section_cursor_ = 0;
  return GetNextSection(section);
}

bool PrivIniFile::GetNextSection(char* section) {
  if (section_cursor_ >= sections_.size()) return false;
  if (section != nullptr) {
    StrCheckCopy(section, sections_[section_cursor_]->name(), kIniSectionSize);
  }
  ++section_cursor_;
  return true;
}

bool PrivIniFile::GetFirstKey(const char* section, char* key, char* value, size_t value_size) {
  PrivIniSection* found = FindSection(section);
  // Cleared before the check, so after a failed search GetNextKey gives false instead of
  // continuing an earlier walk.
  key_cursor_ = -1;
  if (found == nullptr) return false;
  key_cursor_ = found->first_key();
  return GetNextKey(key, value, value_size);
}

bool PrivIniFile::GetNextKey(char* key, char* value, size_t value_size) {
  if (block_ == nullptr) return false;
  char entry_key[kIniKeySize];
  int32_t item = -1;
  int32_t next = -1;
  while (key_cursor_ >= 0) {
    if (!PrivIniSection::ReadEntry(block_, key_cursor_, entry_key, &item, &next)) break;
    // Moved on before the entry is judged or copied, so deleted keys are passed over and the
    // caller may change or delete the key just given. A key appended after the last one was given
    // is not visited.
    key_cursor_ = next;
    if (item < 0) continue;
    if (key != nullptr) std::memcpy(key, entry_key, std::strlen(entry_key) + 1);
    if (value != nullptr) {
      const char* text = block_->JmpTo(item);
      StrCheckCopy(value, text != nullptr ? text : "", value_size);
    }
    return true;
  }
  key_cursor_ = -1;
  return false;
}

bool PrivIniFile::SetString(const char* section, const char* key, const char* value) {
  if (!ReadsBackAsWritten(section, key, value)) {
    Brz_WriteToLogFile("PrivIniFile::SetString -> refused a text that would change its lines");
    return false;
  }
  // Runs for a null value too, so deleting a key in an absent section creates that section.
  PrivIniSection* target = FindOrAddSection(section);
  if (target == nullptr) {
    Brz_WriteToLogFile("PrivIniFile::SetString -> no room for another section");
    return false;
  }
  // Set before the value is stored, so the file counts as modified even when the block refuses the
  // value.
  modified_ = true;
  return target->SetValue(key, value) >= 0;
}

int32_t PrivIniFile::GetString(const char* section, const char* key, char* buffer, size_t size,
                               const char* default_value) {
  if (buffer == nullptr) return 0;
  PrivIniSection* found = key != nullptr ? FindSection(section) : nullptr;
  const char* text = found != nullptr ? found->GetValue(key) : nullptr;
  if (text == nullptr) text = default_value != nullptr ? default_value : "";
  // `text` may point into the block's page, so it is copied before any other call on the block.
  return StrCheckCopy(buffer, text, size);
}

bool PrivIniFile::SetLong(const char* section, const char* key, int32_t number) {
  // The longest number, -2147483648, needs 12 bytes with its NUL.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(number));
  return SetString(section, key, text);
}

int32_t PrivIniFile::GetLong(const char* section, const char* key, int32_t default_value) {
  char fallback[16];
  // The default goes through text like a stored value, so both take the same path through
  // GetString and text_to_long. A stored value is cut to 31 characters before it is converted.
  std::snprintf(fallback, sizeof fallback, "%d", static_cast<int>(default_value));
  char text[32];
  GetString(section, key, text, sizeof text, fallback);
  return text_to_long(text);
}
