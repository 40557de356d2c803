// Conversion in place of a tagged text, run by run.
#include "text/tagged_conversion.h"

#include <cstring>
#include <string>

#include "text/lang_text.h"

// Splits a private copy of the text into language runs and rebuilds the text from them, so that
// the rewriting cannot destroy its own input. *overflow is zeroed before the null check, so a null
// text reports 0 too.
void StrConvertRuns(char* text, uint8_t language, int32_t mode, int16_t* overflow) {
  if (overflow != nullptr) *overflow = 0;
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  std::string copy(text, length);
  char* parts[kMaxTextParts];
  uint8_t languages[kMaxTextParts];
  const int32_t last =
      StrDivByExceptions(copy.data(), language, parts, languages, kMaxTextParts, overflow);
  const size_t size = length + 1 > INT32_MAX ? INT32_MAX : length + 1;
  StrBuildLineExc(text, static_cast<int32_t>(size), language, parts, languages, last, mode);
}
