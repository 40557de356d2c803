// Talk sources: cleaning physical lines into logical lines and reading entries from them.
#include "lexicon/talk_source.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "text/lang_names.h"
#include "text/str_copy.h"

namespace {

// Copies text without its blanks into id (kTalkEntryIdSize bytes), cut to 63 characters.
void copy_without_blanks(char* id, const char* text) {
  size_t length = 0;
  // The room test counts stored characters, not those read, so blanks do not use up the 63.
  for (; *text != '\0' && length + 1 < static_cast<size_t>(kTalkEntryIdSize); ++text) {
    if (*text != ' ') id[length++] = *text;
  }
  id[length] = '\0';
}

}  // namespace

bool TalkAppendCleanLine(char* logical, size_t capacity, const char* physical) {
  if (capacity == 0) return false;
  std::string cleaned;
  // Starting as if a blank had been seen drops leading blanks by the same test that shrinks runs
  // of them to one.
  char last = ' ';
  bool held = false;
  for (const char* p = physical != nullptr ? physical : ""; *p != '\0'; ++p) {
    const char c = *p == '\t' ? ' ' : *p;
    // A slash is held back until the next character shows what it is: a second one starts a
    // comment and drops both and the rest of the line, while in a/b the slash is added just before
    // b.
    if (c == '/') {
      if (held) {
        held = false;
        break;
      }
      held = true;
      continue;
    }
    if (held) {
      cleaned += '/';
      last = '/';
      held = false;
    }
    if (c != ' ' || last != ' ') {
      cleaned += c;
      last = c;
    }
  }
  if (held) cleaned += '/';
  if (!cleaned.empty() && cleaned.back() == ' ') cleaned.pop_back();
  const bool goes_on = !cleaned.empty() && cleaned.back() == '\\';
  if (goes_on) cleaned.pop_back();
  const size_t length = strnlen(logical, capacity - 1);
  const size_t room = capacity - 1 - length;
  const size_t count = cleaned.size() < room ? cleaned.size() : room;
  std::memcpy(logical + length, cleaned.data(), count);
  size_t end = length + count;
  if (!goes_on && end > 0 && logical[end - 1] == ' ') --end;  // a continued line may end in a blank
  logical[end] = '\0';
  return goes_on;
}

talk3_TextFile_Loader::talk3_TextFile_Loader(ExDBSet* pool, const char* talk_folder, const char* module_name,
                                             const char* temp_folder)
    : talk3_edit(pool, talk_folder, module_name, temp_folder), stopped(false) {}

talk3_TextFile_Loader::~talk3_TextFile_Loader() = default;

void talk3_TextFile_Loader::rewind() {
  reader.SetFile(source, 0);
  stopped = false;
}

void talk3_TextFile_Loader::report(const char* message) {
  std::printf("%s", message);
  std::fflush(stdout);
}

bool talk3_TextFile_Loader::next_logical_line(char* line) {
  char physical[kTalkPhysicalLineSize];
  for (;;) {
    line[0] = '\0';
    // Separates the end of the source from a line that cleans to nothing: the first ends the
    // entries, the second is skipped by another turn of the loop.
    bool any = false;
    while (reader.ReadLineAll(physical, sizeof physical)) {
      any = true;
      if (!TalkAppendCleanLine(line, kTalkLogicalLineSize, physical)) break;
    }
    if (!any) return false;
    if (line[0] != '\0') return true;
  }
}

bool talk3_TextFile_Loader::next_entry(char* id, char* text, uint8_t* language, uint8_t* delete_flag) {
  id[0] = '\0';
  text[0] = '\0';
  *language = 0;
  *delete_flag = 0;
  char line[kTalkLogicalLineSize];
  if (stopped || !next_logical_line(line)) return false;
  char* mark = std::strstr(line, " [");
  if (mark == nullptr) {
    copy_without_blanks(id, line);
    return true;
  }
  *mark = '\0';
  const char* rest = mark + 2;
  copy_without_blanks(id, line);
  if (std::strncmp(rest, "DELETE", 6) == 0 && id[0] != '\0') {
    *delete_flag = 1;
    return true;
  }
  const uint8_t code = GetLangIDByName(rest);
  const char* close = code != 0 ? std::strchr(rest + 2, ']') : nullptr;
  if (code == 0 || close == nullptr) {
    report(code == 0 ? "Invalid language!" : "Invalid format (']' - expected)!");
    // From here next_entry gives false, as at the end of the source, until rewind() clears the
    // flag.
    stopped = true;
    return false;
  }
  if (id[0] == '\0') {
    *mark = ' ';
    // The blank is back in place of the NUL, so the second report prints the whole line rather
    // than the part before the bracket.
    report("Invalid marker!");
    report(line);
    stopped = true;
    return false;
  }
  const char* start = close + 1;
  while (*start == ' ') ++start;
  StrCheckCopy(text, start, kTalkEntryTextSize);
  *language = code;
  return true;
}
