// The directive table: defaults, directive files, lookups, the tag stack, the binary form and the
// export file.
#include "storage/ex_dir_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/small_files.h"
#include "text/log_file.h"

namespace {

// Maps dotted directive names to numeric ids in a vector kept sorted by full name. Entries come
// from the built-in defaults, from text files of "name = id" lines, or from the binary form that
// Save appends to a file and Restore reads back. Find does a binary search on the names, and the
// lookups by name rest on it; the Ex lookups first put the pushed tags in front of the name. A
// handler is simply a position in the vector, so adding a directive can change which entry it
// means.
const char kTooMany[] = "Dir.Mgr. - Too many Directives";
const char kLowId[] = "Directive ID can NOT be lover then 1000!\nFull Command: %s\nID: %ld";
const char kNameTooLong[] = "Dir.Mgr. - Directive name too long!\nFull Command: %s";
const char kNoLabel[] = "DirManager::Restore NO Label in defined position!";
const char kRestoreError[] = "Err. restoring Dir.Manager!";
const char kWaitCursor[] = "BbeWaitCur";

ExDirCursorHooks g_cursor_hooks;

struct Default {
  int32_t id;
  const char* name;
};

// The order here does not matter, as AddDirective sorts. These ids go in directly, without the
// lower limit that DecodeDirective applies to ids from files.
const Default kDefaults[] = {
    {997, "SetupLoaded"},       {998, "StartProc"},          {999, "StopProc"},
    {11, "Setup"},              {12, "Setup.Version"},       {13, "Setup.Message"},
    {14, "Setup.Date"},         {15, "Setup.CreateBy"},      {16, "Setup.Check"},
    {17, "Setup.MaxBlock"},     {18, "Setup.ProcName"},      {19, "Setup.StartLabel"},
    {20, "Setup.StopLabel"},    {21, "Setup.Define"},        {22, "Setup.Define.FullKey"},
    {23, "Setup.Define.ID"},
};

void Log(const char* text) {
  char line[160];
  std::snprintf(line, sizeof line, "ExDirManager: %s", text);
  Brz_WriteToLogFile(line);
}

// A decimal number with an optional sign; reading stops at the first non-digit; no digits give
// 0; the value is held to the 32-bit range.
int32_t ReadId(const char* text) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  int64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // Holding the value at 2^31 keeps a long run of digits from overflowing 64 bits, yet still
    // lets -2147483648 through. The clamp then turns +2147483648 into 2147483647.
    if (value > 0x80000000LL) value = 0x80000000LL;
  }
  if (negative) value = -value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Copies a text known to fit, when the output is given.
void CopyOut(char* out, const char* text) {
  if (out != nullptr) std::memcpy(out, text, std::strlen(text) + 1);
}

}  // namespace

void SetExDirCursorHooks(const ExDirCursorHooks& hooks) { g_cursor_hooks = hooks; }

// An empty tag stack has its top at -1. Reserving the full capacity spares the vector from moving
// its entries as it grows to the limit.
ExDirManager::ExDirManager() : stack_top_(-1) {
  directives_.reserve(kMaxDirectives);
  std::memset(path_stack_, 0, sizeof path_stack_);
  std::memset(stack_unusable_, 0, sizeof stack_unusable_);
  std::memset(language_filter_, 0, sizeof language_filter_);
}

void ExDirManager::Clear() {
  directives_.clear();
  stack_top_ = -1;
  language_filter_[0] = '\0';
}

// Replaces the table and clears the filter but, unlike Clear, leaves the tag stack as it is.
int ExDirManager::SetDefaults() {
  language_filter_[0] = '\0';
  directives_.clear();
  for (const Default& d : kDefaults) AddDirective(d.id, d.name);
  return 1;
}

// Splits off the part after the last dot as the short name, so "Setup.Define.ID" gives "ID" and a
// name without a dot is its own short name. Gives 0 and leaves the table unchanged when it is full
// or a name has an unusable length. The same full name may be added twice.
int ExDirManager::AddDirective(int32_t id, const char* full_name) {
  if (static_cast<int>(directives_.size()) >= kMaxDirectives) {
    Log("the table is full; a directive is not added");
    return 0;
  }
  const size_t length = full_name != nullptr ? std::strlen(full_name) : 0;
  if (length == 0 || length >= static_cast<size_t>(kDirFullNameSize)) {
    Log("a directive name is empty or longer than 79 characters; not added");
    return 0;
  }
  const char* dot = std::strrchr(full_name, '.');
  const char* short_name = dot != nullptr ? dot + 1 : full_name;
  if (std::strlen(short_name) >= static_cast<size_t>(kDirShortNameSize)) {
    Log("a directive's last name is longer than 23 characters; not added");
    return 0;
  }
  ExDirEntry entry;
  entry.id = id;
  CopyOut(entry.full_name, full_name);
  CopyOut(entry.short_name, short_name);
  directives_.push_back(entry);
  // A stable sort gives the order of repeated exchanges of neighbours: equal names keep theirs.
  std::stable_sort(directives_.begin(), directives_.end(), [](const ExDirEntry& a, const ExDirEntry& b) {
    return std::strcmp(a.full_name, b.full_name) < 0;
  });
  return 1;
}

// Handles one line of a directive file: 1 means go on, also for a blank line or one without a
// name, and 0 stops the load. Blanks are dropped wherever they stand, so "My Dir = 1 500" defines
// "MyDir" with id 1500.
int ExDirManager::DecodeDirective(const char* line) {
  if (line == nullptr) return 1;
  // Name and id without CR and blanks; equals signs after the first are dropped.
  char name[kDirLineSize];
  char number[kDirLineSize];
  size_t kept = 0;
  size_t name_length = 0;
  size_t number_length = 0;
  bool in_number = false;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == '\r' || *p == ' ') continue;
    // Counts the kept characters of both parts, equals signs included. Neither part can therefore
    // fill its buffer, and the terminators written below always have room.
    if (++kept >= static_cast<size_t>(kDirLineSize)) {
      Log("a directive line is longer than 255 characters; the load stops");
      return 0;
    }
    if (*p == '=') {
      in_number = true;
      continue;
    }
    if (in_number) number[number_length++] = *p;
    else name[name_length++] = *p;
  }
  name[name_length] = '\0';
  number[number_length] = '\0';
  // Comes before the check for a full table, so trailing blank lines do not fail a load that
  // exactly filled it.
  if (kept == 0) return 1;
  if (static_cast<int>(directives_.size()) >= kMaxDirectives) {
    current_SysMessage()->StopMessage(nullptr, kTooMany);
    return 0;
  }
  if (name_length == 0) return 1;
  const int32_t id = ReadId(number);
  char message[kDirLineSize + 128];
  // The limit itself is refused too; an id must be greater.
  if (id <= kMinFileDirectiveId) {
    std::snprintf(message, sizeof message, kLowId, name, static_cast<long>(id));
    current_SysMessage()->StopMessage(nullptr, message);
    return 0;
  }
  // A full table and an empty name were ruled out above, so the cause left is a full or short name
  // that is too long, as the message says.
  if (AddDirective(id, name) != 1) {
    std::snprintf(message, sizeof message, kNameTooLong, name);
    current_SysMessage()->StopMessage(nullptr, message);
    return 0;
  }
  return 1;
}

// Adds the file's directives to those already in the table. Entries from lines before a failing
// one stay in it. A file that cannot be loaded gives 0 before the cursor is touched.
int ExDirManager::LoadDirectives(const char* file_name) {
  FastSmallFile file;
  if (file.Load(file_name) != 1) return 0;
  void* previous = g_cursor_hooks.show != nullptr ? g_cursor_hooks.show(kWaitCursor) : nullptr;
  std::string line;
  int result = 1;
  while (!file.AtEnd()) {
    const char c = file.GetChar();
    if (c == '\0') {
      Log("a directive file holds a NUL byte; the text after it is ignored");
      break;
    }
    if (c != '\n') {
      line += c;
      continue;
    }
    if (DecodeDirective(line.c_str()) != 1) {
      result = 0;
      break;
    }
    line.clear();
  }
  // The last line may lack a newline, so whatever was collected is decoded here. After a failure
  // it is skipped.
  if (result == 1) result = DecodeDirective(line.c_str());
  // Both ways out of the loop pass here, so a failed load also gets its cursor back.
  if (g_cursor_hooks.show != nullptr && g_cursor_hooks.restore != nullptr) g_cursor_hooks.restore(previous);
  return result;
}

// Gives a position in the table or -1. With only the defaults loaded, "Setup.Date" is compared
// with entry 7, "Setup.MaxBlock", then the range shrinks to 0..6 and entry 3 matches.
int32_t ExDirManager::Find(const char* full_name) const {
  if (full_name == nullptr) return -1;
  int32_t low = 0;
  int32_t high = static_cast<int32_t>(directives_.size()) - 1;
  while (low <= high) {
    const int32_t probe = (low + high) / 2;
    const int order = std::strcmp(full_name, directives_[probe].full_name);
    if (order == 0) return probe;
    if (order > 0) low = probe + 1;
    else high = probe - 1;
  }
  return -1;
}

// Joins the pushed tags and the name with dots: tags "Setup" and "Define" with name "ID" give
// "Setup.Define.ID". `out` must hold kDirFullNameSize bytes. On false it may be partly written
// without a terminator, so callers must not read it.
bool ExDirManager::BuildPath(const char* name, char* out) const {
  if (name == nullptr || stack_top_ >= kDirStackSize) return false;
  size_t length = 0;
  for (int i = 0; i <= stack_top_; ++i) {
    if (stack_unusable_[i]) return false;
    const size_t tag = std::strlen(path_stack_[i]);
    // Counts the dot as well and leaves at least one byte for the terminator.
    if (length + tag + 1 >= static_cast<size_t>(kDirFullNameSize)) return false;
    std::memcpy(out + length, path_stack_[i], tag);
    length += tag;
    out[length++] = '.';
  }
  const size_t rest = std::strlen(name);
  if (length + rest >= static_cast<size_t>(kDirFullNameSize)) return false;
  std::memcpy(out + length, name, rest + 1);
  return true;
}

int32_t ExDirManager::GetDirID(const char* full_name) const {
  const int32_t i = Find(full_name);
  return i < 0 ? -1 : directives_[i].id;
}

int32_t ExDirManager::GetDirIDEx(const char* name) const {
  char path[kDirFullNameSize];
  return BuildPath(name, path) ? GetDirID(path) : -1;
}

uint16_t ExDirManager::GetDirHand(const char* full_name) const {
  const int32_t i = Find(full_name);
  return i < 0 ? kNoDirHandler : static_cast<uint16_t>(i);
}

// The table is ordered by name, not by id, so this scans from the start; if an id occurs twice,
// the lower position wins.
uint16_t ExDirManager::GetDirHandler(int32_t id) const {
  for (size_t i = 0; i < directives_.size(); ++i)
    if (directives_[i].id == id) return static_cast<uint16_t>(i);
  return kNoDirHandler;
}

int ExDirManager::GetDirName(int32_t id, char* full_name, char* short_name) const {
  // An unknown id passes on as kNoDirHandler, which must never be a valid position; the call then
  // empties both texts and gives 0.
  return GetDirNameByHandler(GetDirHandler(id), full_name, short_name);
}

int32_t ExDirManager::GetDirIDByHandler(uint16_t handler) const {
  return handler < directives_.size() ? directives_[handler].id : -1;
}

int ExDirManager::GetDirNameByHandler(uint16_t handler, char* full_name, char* short_name) const {
  // Emptied first, so a failed lookup does not leave old text in the caller's buffers. Either
  // output may be null.
  CopyOut(full_name, "");
  CopyOut(short_name, "");
  if (handler >= directives_.size()) return 0;
  CopyOut(full_name, directives_[handler].full_name);
  CopyOut(short_name, directives_[handler].short_name);
  return 1;
}

// Takes a level even for a tag it cannot store, so that each Pop still matches its Push. Such a
// level makes BuildPath fail until it is popped.
void ExDirManager::Push(const char* tag) {
  if (stack_top_ == INT16_MAX) {
    Log("the tag stack cannot count deeper; a tag is not pushed");
    return;
  }
  ++stack_top_;
  // Counted but not stored: the 33rd push sets the top to 32, past the arrays, and one Pop brings
  // it back to 31, where paths work again.
  if (stack_top_ >= kDirStackSize) {
    Log("more than 32 tags pushed; paths cannot be built until they are popped");
    return;
  }
  const bool fits = tag != nullptr && std::strlen(tag) < static_cast<size_t>(kDirShortNameSize);
  // Written at each push, because an earlier tag at this level may have left the mark set.
  stack_unusable_[stack_top_] = !fits;
  if (fits) CopyOut(path_stack_[stack_top_], tag);
  else {
    path_stack_[stack_top_][0] = '\0';
    Log("a pushed tag is longer than 23 characters; paths cannot be built until it is popped");
  }
}

void ExDirManager::Pop() {
  if (stack_top_ >= 0) --stack_top_;
}

// Text that is too long is cut to kDirFilterSize - 1 characters; null clears the filter.
void ExDirManager::SetParamFilter(const char* text) {
  language_filter_[0] = '\0';
  if (text == nullptr) return;
  const size_t length = std::min(std::strlen(text), static_cast<size_t>(kDirFilterSize - 1));
  std::memcpy(language_filter_, text, length);
  language_filter_[length] = '\0';
}

// The handler is stored in the entry itself, so it moves along when the table is sorted. An
// unknown name is ignored. Save does not write handlers, so they have to be set again after
// Restore.
void ExDirManager::SetDirProc(const char* full_name, BBEExDirProcess* handler) {
  const int32_t i = Find(full_name);
  if (i >= 0) directives_[i].dir_proc = handler;
}

BBEExDirProcess* ExDirManager::GetDirProc(const char* full_name) const {
  const int32_t i = Find(full_name);
  return i < 0 ? nullptr : directives_[i].dir_proc;
}

BBEExDirProcess* ExDirManager::GetDirProcEx(const char* name) const {
  char path[kDirFullNameSize];
  return BuildPath(name, path) ? GetDirProc(path) : nullptr;
}

// Appends the table at the end of the file and gives its start, the offset Restore needs, or -1.
// The layout is the label padded with zeros, a 16-bit last index, then 8 bytes per entry (id and
// two name lengths), then the names.
int32_t ExDirManager::Save(FileHandle file) const {
  std::string bytes(kExDirManagerLabelSize, '\0');
  std::memcpy(bytes.data(), kExDirManagerLabel, sizeof kExDirManagerLabel - 1);
  PutFixed16(&bytes, static_cast<uint16_t>(GetMaxDirective()));
  for (const ExDirEntry& d : directives_) {
    PutFixed32(&bytes, static_cast<uint32_t>(d.id));
    PutFixed16(&bytes, static_cast<uint16_t>(std::strlen(d.full_name)));
    PutFixed16(&bytes, static_cast<uint16_t>(std::strlen(d.short_name)));
  }
  for (const ExDirEntry& d : directives_) {
    // The stored lengths leave out the NUL, but the NUL is written: "Setup.Date" has lengths 10
    // and 4 and takes 11 + 5 = 16 bytes here.
    bytes.append(d.full_name, std::strlen(d.full_name) + 1);
    bytes.append(d.short_name, std::strlen(d.short_name) + 1);
  }
  const int32_t start = FileSeekEnd(file);
  if (start < 0) return -1;
  if (FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size())) != static_cast<int32_t>(bytes.size())) {
    brz::fs::Truncate(file, start);  // no half-written table stays behind
    Log("the directive table could not be written");
    return -1;
  }
  return start;
}

int ExDirManager::Restore(WindowHandle owner, FileHandle file, int32_t offset) {
  // Runs before any check, so a failed restore leaves an empty table. The tag stack and the filter
  // are lost as well.
  Clear();
  const int64_t size = FileGetSize(file);
  unsigned char header[kExDirManagerHeaderSize];
  // The sum is taken in 64 bits, so a large offset cannot wrap round and seem to fit. The label is
  // compared with its NUL, so a longer text that merely begins with it is refused.
  if (file == kNoFile || offset < 0 || offset + static_cast<int64_t>(kExDirManagerHeaderSize) > size ||
      FileSeek(file, offset) != offset || FileRead(file, header, sizeof header) != kExDirManagerHeaderSize ||
      std::memcmp(header, kExDirManagerLabel, sizeof kExDirManagerLabel) != 0) {
    Log("Restore: no label at the offset");
    current_SysMessage()->StopMessage(owner, kNoLabel);
    return 0;
  }
  auto fail = [&](const char* why) {
    Log(why);
    // Entries may already have been added when a later name fails, and a partial table must not
    // remain.
    directives_.clear();
    current_SysMessage()->StopMessage(owner, kRestoreError);
    return 0;
  };
  const int16_t last = DecodeInt16(header + 32);
  if (last < 0 || last >= kMaxDirectives) return fail("Restore: the count of directives is out of range");
  // The file stores the last index, so 0 means one entry.
  const size_t count = static_cast<size_t>(last) + 1;
  const int64_t entries_at = static_cast<int64_t>(offset) + kExDirManagerHeaderSize;
  std::string entries(count * kExDirManagerEntrySize, '\0');
  if (entries_at + static_cast<int64_t>(entries.size()) > size ||
      FileRead(file, entries.data(), static_cast<uint32_t>(entries.size())) != static_cast<int32_t>(entries.size()))
    return fail("Restore: the entries do not fit the file");
  // First pass over the entries: it checks each length and adds up the size of the names. The
  // limits checked here are what let CopyOut fill the fixed buffers of an entry below. A short
  // name may be empty, since a full name ending in a dot gives one.
  size_t names_size = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* e = entries.data() + i * kExDirManagerEntrySize;
    const uint16_t full = DecodeFixed16(e + 4);
    const uint16_t short_length = DecodeFixed16(e + 6);
    if (full == 0 || full >= kDirFullNameSize || short_length >= kDirShortNameSize)
      return fail("Restore: a name length is out of range");
    names_size += full + 1u + short_length + 1u;
  }
  std::string names(names_size, '\0');
  if (entries_at + static_cast<int64_t>(entries.size() + names_size) > size ||
      FileRead(file, names.data(), static_cast<uint32_t>(names_size)) != static_cast<int32_t>(names_size))
    return fail("Restore: the names do not fit the file");
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const char* e = entries.data() + i * kExDirManagerEntrySize;
    const uint16_t full = DecodeFixed16(e + 4);
    const uint16_t short_length = DecodeFixed16(e + 6);
    const char* full_name = names.data() + at;
    const char* short_name = full_name + full + 1;
    // The terminator must stand exactly where the length says, otherwise the names after it would
    // be read from the wrong place.
    if (std::strlen(full_name) != full || std::strlen(short_name) != short_length)
      return fail("Restore: a name does not have its stored length");
    ExDirEntry entry;
    entry.id = DecodeInt32(e);
    CopyOut(entry.full_name, full_name);
    CopyOut(entry.short_name, short_name);
    // Kept in stored order without sorting: Save wrote the table sorted by name, which is what
    // Find needs.
    directives_.push_back(entry);
    at += full + 1u + short_length + 1u;
  }
  return 1;
}

// Writes the table as text that DecodeDirective can read, since it drops the padding blanks and
// the CR. Gives 0 after a message when there is no file name or the file cannot be written.
int ExDirManager::Export(WindowHandle owner, const char* file_name) const {
  std::string text;
  for (const ExDirEntry& d : directives_) {
    // A directive file cannot define ids this low, so they are left out.
    if (d.id < kMinFileDirectiveId) continue;
    char line[kDirFullNameSize + 32];
    std::snprintf(line, sizeof line, "%-80s = %ld\r\n", d.full_name, static_cast<long>(d.id));
    text += line;
  }
  if (file_name == nullptr || !brz::fs::ReplaceFileContents(file_name, text.data(), text.size())) {
    current_SysMessage()->StopMessage(owner, file_name != nullptr ? file_name : "");
    return 0;
  }
  return 1;
}
