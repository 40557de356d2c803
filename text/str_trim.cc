// Shortening texts: cutting with dots, trimming and collapsing blanks.
#include "text/str_trim.h"

#include <cstdint>
#include <cstring>

// Shortens NUL-terminated texts byte by byte and keeps no state between calls. Cutting and
// trimming work in place, while collapsing writes to a destination that may be the source.
void StrCutWithDots(char* text, int32_t limit, uint8_t* cut_flag) {
  const size_t length = std::strlen(text);
  // The sign is tested first, because a negative limit cast to size_t would be huge and nothing
  // would be cut.
  const bool cut = limit < 0 || length > static_cast<size_t>(limit);
  if (cut) {
    if (limit >= 4) {
      // With limit 10 the dots take bytes 6 to 8 and the NUL byte 9, which leaves 9 characters.
      std::memcpy(text + limit - 4, "...", 3);
      text[limit - 1] = 0;
    } else {
      text[limit >= 1 ? limit - 1 : 0] = 0;
    }
  }
  if (cut_flag != nullptr) *cut_flag = cut ? 1 : 0;
}

void StrTrimBlanks(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == ' ') --length;
  text[length] = 0;
  size_t start = 0;
  while (start < length && text[start] == ' ') ++start;
  if (start > 0) std::memmove(text, text + start, length - start + 1);
}

bool StrCollapseBlanks(char* destination, size_t capacity, const char* source) {
  if (capacity == 0) return source == nullptr || *source == 0;
  const char* p = source == nullptr ? "" : source;
  size_t used = 0;
  bool fitted = true;
  bool pending_blank = false;
  for (; *p != 0; ++p) {
    if (*p == ' ' || *p == '\t') {
      pending_blank = used > 0;
      continue;
    }
    // A held-back blank is written only together with the character after it, so neither the end
    // of the source nor a cut can leave a trailing blank.
    const size_t need = pending_blank ? 2 : 1;
    if (used + need > capacity - 1) {
      fitted = false;
      break;
    }
    if (pending_blank) destination[used++] = ' ';
    destination[used++] = *p;  // used never passes p's offset, so writing over source itself is safe
    pending_blank = false;
  }
  destination[used] = 0;
  return fitted;
}

void StrCollapseBlanks(char* destination, const char* source) { StrCollapseBlanks(destination, SIZE_MAX, source); }
