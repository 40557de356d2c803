// Built-in texts: the Windows-1251 bytes of the Russian defaults and their lookup after the talk tables.
#include "lexicon/built_in_texts.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "text/code_page_converter.h"
#include "text/log_file.h"
#include "text/str_copy.h"
#include "lexicon/talk3.h"

namespace {

// Serves the engine's texts from the talk tables, with a converted Russian default behind them.
// LookUpBuiltInText asks the tables first and falls back on BuiltInTextDefault, which goes through
// converted(). That function converts a default on first use and returns the cached bytes
// afterwards, along with the flag that BuiltInTextFits reports.
constexpr uint8_t kRussian = 18;

struct ConvertedText {
  std::string bytes;
  bool fits;
};

// Converts a UTF-8 default into Windows-1251 bytes.
ConvertedText convert(const char* russian) {
  static LangManager converter;
  const char* source = russian != nullptr ? russian : "";
  // The UTF-8 length is room enough, since a two-byte Russian letter shrinks to one: five letters
  // take 10 bytes, the buffer 11.
  std::vector<char> out(std::strlen(source) + 1);
  const bool fits = converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), source, kRussian);
  return {std::string(out.data()), fits};
}

// The converted defaults, by the address of their UTF-8 text.
const ConvertedText& converted(const BuiltInText& text) {
  static std::mutex mutex;
  static std::unordered_map<const char*, ConvertedText> cache;
  // Guards the map and also the shared converter, which is used only under this lock.
  std::lock_guard<std::mutex> lock(mutex);
  auto found = cache.find(text.russian);
  if (found == cache.end()) {
    // Map elements stay put when the table grows, so pointers handed out earlier remain valid.
    found = cache.emplace(text.russian, convert(text.russian)).first;
    if (!found->second.fits) {
      Brz_WriteToLogFile("built-in text outside Windows-1251:");
      Brz_WriteToLogFile(text.id != nullptr ? text.id : "");
    }
  }
  return found->second;
}

}  // namespace

const char* BuiltInTextDefault(const BuiltInText& text) { return converted(text).bytes.c_str(); }

bool BuiltInTextFits(const BuiltInText& text) { return converted(text).fits; }

uint8_t LookUpBuiltInText(talk3* tables, const BuiltInText& text, uint8_t* language, char* buffer,
                          int32_t capacity) {
  // Works on a copy, so *language changes only once the outcome is known.
  uint8_t found_in = language != nullptr ? *language : 2;
  if (tables != nullptr && tables->get_text_plain(text.id, &found_in, buffer, capacity) == 1) {
    if (language != nullptr) *language = found_in;
    return 1;
  }
  if (buffer != nullptr && capacity > 0) StrCheckCopy(buffer, BuiltInTextDefault(text), static_cast<size_t>(capacity));
  if (language != nullptr) *language = kRussian;
  return 0;
}
