// Well-formed UTF-8 (see utf8_form.h).
#include "text/utf8_form.h"

#include <cstddef>
#include <cstdint>

namespace {

bool IsContinuation(uint8_t b) { return (b & 0xC0) == 0x80; }

// The length of the well-formed sequence at p (0 when none starts there). The second byte's range
// rules out overlong forms, surrogates and codes above U+10FFFF.
size_t SequenceAt(const uint8_t* p) {
  const uint8_t lead = p[0];
  if (lead < 0x80) return 1;
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (p[1] < low || p[1] > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (!IsContinuation(p[i])) return 0;
  }
  return length;
}

}  // namespace

std::string WellFormedUtf8(const char* text) {
  std::string out;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(text != nullptr ? text : "");
  while (*p != 0) {
    const size_t length = SequenceAt(p);
    if (length == 0) {
      out += '?';
      ++p;
      continue;
    }
    out.append(reinterpret_cast<const char*>(p), length);
    p += length;
  }
  return out;
}
