// database_info_name: choosing a database name in a language, with English and then any language
// as fallbacks.
#include "text/database_info_name.h"

#include <cstring>

#include "text/lang_names.h"
#include "text/str_copy.h"

bool database_info_name::get_name(uint8_t* language, char* out, int32_t size) {
  if (language == nullptr || out == nullptr || size <= 0) return false;
  const size_t capacity = static_cast<size_t>(size);
  // Runs at most twice: the second pass has *language at 2, so it either returns or leaves at the
  // test for 2.
  for (;;) {
    char code[kLangShortNameSize];
    StrCheckCopy(out, GetLangShortName(*language, code), capacity);
    const int32_t index = Find(language, 1);
    // This also ends the second pass: when English has no slot the result is false with *language
    // already 2, and first_text is not tried.
    if (index < 0) {
      JoinStrings(out, capacity, code, " lng NOT found", nullptr);
      return false;
    }
    if (slots[index].text != nullptr) {
      StrCheckCopy(out, slots[index].text.get(), capacity);
      return true;
    }
    if (*language == 2) break;
    *language = 2;
  }
  uint8_t found = 0;
  // Reached only when the English slot exists but holds no text.
  if (const char* text = first_text(&found); text != nullptr) {
    *language = found;
    StrCheckCopy(out, text, capacity);
  }
  return out[0] != '\0';
}
