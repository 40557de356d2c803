// The fast read-only settings file: loading the lines and answering from the table.
#include "storage/fa_priv_ini_file.h"

#include <cstring>
#include <memory>

#include "storage/buf_input.h"
#include "storage/file_functions.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "text/str_number.h"

// Loads a settings file into one flat list of section and key lines in file order and answers
// lookups by walking that list. A key belongs to the nearest section line above it, so the order
// of the lines is the whole structure. Load may run for several files in turn and appends their
// lines. Section and key walks keep separate cursors, which Free sets back along with the lines;
// the setters store nothing.
fa_PrivIniFile::fa_PrivIniFile(int32_t section_limit)
    : section_limit_(section_limit), section_cursor_(0), key_cursor_(0) {}

fa_PrivIniFile::~fa_PrivIniFile() { Free(); }

void fa_PrivIniFile::Free() {
  lines_.clear();
  section_cursor_ = 0;
  key_cursor_ = 0;
}

int32_t fa_PrivIniFile::Load(const char* file_name) {
  FileHandle file = file_name != nullptr ? FileOpenExisting(file_name, 1, 1) : kNoFile;
  if (file == kNoFile) return 0;
  BufInput in;
  in.SetFile(file, 0);
  // Each line read ends with its NUL: the room is not cleared first, so only the pages the longest
  // line fills are touched.
  const std::unique_ptr<char[]> buffer(new char[kLineSize]);
  int32_t section_index = -1;
  while (in.ReadLineAll(buffer.get(), kLineSize)) {
    const char* line = buffer.get();
    while (*line == ' ') ++line;
    while (*line == '\t') ++line;
    if (*line == '\0' || std::strchr(kIniCommentChars, *line) != nullptr) continue;
    fa_IniLine entry;
    if (*line == '[') {
      ++section_index;
      // The index starts at -1 for each Load, so a limit of 0 reads the keys before the first
      // section and section 0, then stops at the second section line, whose index is 1.
      if (section_limit_ >= 0 && section_index > section_limit_) break;
      const char* end = std::strchr(line, ']');
      if (end == nullptr) continue;
      entry = fa_IniLine{true, std::string(line + 1, end), std::string()};
    } else {
      const char* equals = std::strchr(line, '=');
      if (equals == nullptr) continue;
      // Splits at the first '=' and trims nothing: "Path = a=b" gives the key "Path " and the
      // value " a=b", so a lookup must include the blank.
      entry = fa_IniLine{false, std::string(line, equals), std::string(equals + 1)};
    }
    if (lines_.size() >= kMaxLines) {
      std::string note = std::string("fa_PrivIniFile::Load -> more than 1024 lines; the rest of ") +
                         file_name + " is not read";
      Brz_WriteToLogFile(note.c_str());
      break;
    }
    lines_.push_back(std::move(entry));
  }
  FileClose(file);
  return 1;
}

bool fa_PrivIniFile::TakeLines(fa_PrivIniFile* from) {
  if (from == nullptr || from == this || !lines_.empty() || from->lines_.empty() ||
      from->section_limit_ != section_limit_) {
    return false;
  }
  // This table is empty here, so the swap leaves the other one with no lines and Free then resets
  // its cursors.
  lines_.swap(from->lines_);
  from->Free();
  section_cursor_ = 0;
  key_cursor_ = 0;
  return true;
}

bool fa_PrivIniFile::GetFirstSection(char* section) {
  section_cursor_ = 0;
  return GetNextSection(section);
}

bool fa_PrivIniFile::GetNextSection(char* section) {
  for (; section_cursor_ < lines_.size(); ++section_cursor_) {
    const fa_IniLine& line = lines_[section_cursor_];
    if (!line.section) continue;
    if (section != nullptr) StrCheckCopy(section, line.name.c_str(), kIniSectionSize);
    ++section_cursor_;
    return true;
  }
  return false;
}

bool fa_PrivIniFile::GetFirstKey(const char* section, char* key, char* value, size_t value_size) {
  if (section == nullptr) return false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].section || lines_[i].name != section) continue;
    key_cursor_ = i + 1;
    return GetNextKey(key, value, value_size);
  }
  return false;
}

bool fa_PrivIniFile::GetNextKey(char* key, char* value, size_t value_size) {
  // The cursor stays on the section line that ends the walk, so further calls keep giving false
  // until the cursor is moved.
  if (key_cursor_ >= lines_.size() || lines_[key_cursor_].section) return false;
  const fa_IniLine& line = lines_[key_cursor_++];
  if (key != nullptr) StrCheckCopy(key, line.name.c_str(), kIniKeySize);
  if (value != nullptr) StrCheckCopy(value, line.value.c_str(), value_size);
  return true;
}

const std::string* fa_PrivIniFile::Find(const char* section, const char* key) const {
  if (section == nullptr || key == nullptr) return nullptr;
  static const std::string kNoSection;
  const std::string* current = &kNoSection;
  // Scans from the top and goes on into later sections of the same name, unlike a walk from
  // GetFirstKey, which ends at the next section line. Both comparisons respect case.
  for (const fa_IniLine& line : lines_) {
    if (line.section) {
      current = &line.name;
    } else if (*current == section && line.name == key) {
      return &line.value;
    }
  }
  return nullptr;
}

bool fa_PrivIniFile::SetString(const char*, const char*, const char*) { return false; }

int32_t fa_PrivIniFile::GetString(const char* section, const char* key, char* buffer, size_t size,
                                  const char* default_value) {
  if (buffer == nullptr) return 0;
  const std::string* found = Find(section, key);
  const char* text = found != nullptr ? found->c_str() : default_value;
  return StrCheckCopy(buffer, text != nullptr ? text : "", size);
}

bool fa_PrivIniFile::SetLong(const char*, const char*, int32_t) { return false; }

int32_t fa_PrivIniFile::GetLong(const char* section, const char* key, int32_t default_value) {
  const std::string* found = Find(section, key);
  // The default is for an absent key; a key with nothing after its '=' is still converted.
  return found != nullptr ? text_to_long(found->c_str()) : default_value;
}
