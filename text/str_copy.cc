// Bounded copying, joining, wrapping and quoting of texts.
#include "text/str_copy.h"

#include <cstdint>
#include <cstring>

namespace {

// Builds texts in caller-owned buffers. Copying and joining go through Append, which tracks the
// bytes used while its caller writes the NUL; wrapping shifts the text in place, and quoting
// expands it character by character. The forms without a capacity pass this value, so that no
// length check stops them.
constexpr size_t kUnbounded = SIZE_MAX;

size_t Length(const char* text) { return text == nullptr ? 0 : std::strlen(text); }

// Appends text at destination[*used], keeping room for the NUL within capacity; false when it was cut.
bool Append(char* destination, size_t capacity, size_t* used, const char* text) {
  const size_t length = Length(text);
  // Needs a capacity of at least 1 and *used below it, or the subtraction wraps; callers handle
  // capacity 0 first. Capacity 5 with 3 used leaves room for 1 character.
  const size_t room = capacity - 1 - *used;
  const size_t take = length < room ? length : room;
  if (take > 0) std::memmove(destination + *used, text, take);
  *used += take;
  return take == length;
}

}  // namespace

int32_t StrCheckCopy(char* destination, const char* text, size_t size) {
  if (size == 0) return Length(text) == 0 ? 1 : 0;
  size_t used = 0;
  const bool fitted = Append(destination, size, &used, text);
  destination[used] = 0;
  return fitted ? 1 : 0;
}

bool JoinStrings(char* destination, size_t capacity, const char* a, const char* b, const char* c) {
  if (capacity == 0) return Length(a) + Length(b) + Length(c) == 0;
  size_t used = 0;
  // The && stops at the first piece that was cut, so no later piece is joined to a truncated one.
  const bool fitted = Append(destination, capacity, &used, a) && Append(destination, capacity, &used, b) &&
                      Append(destination, capacity, &used, c);
  destination[used] = 0;
  return fitted;
}

void JoinStrings(char* destination, const char* a, const char* b, const char* c) {
  JoinStrings(destination, kUnbounded, a, b, c);
}

bool StrWrap(char* text, size_t capacity, const char* prefix, const char* suffix) {
  const size_t length = std::strlen(text);
  const size_t prefix_length = Length(prefix);
  const size_t suffix_length = Length(suffix);
  // Equality is refused too, because the NUL needs a byte: lengths 2 + 3 + 2 need a capacity of 8.
  if (prefix_length + length + suffix_length >= capacity) return false;
  // Moved before the prefix is written over its old place; the ranges may overlap, hence memmove.
  // The NUL is not moved along and is written last.
  std::memmove(text + prefix_length, text, length);
  if (prefix_length > 0) std::memcpy(text, prefix, prefix_length);
  if (suffix_length > 0) std::memcpy(text + prefix_length + length, suffix, suffix_length);
  text[prefix_length + length + suffix_length] = 0;
  return true;
}

char* StrWrap(char* text, const char* prefix, const char* suffix) {
  StrWrap(text, kUnbounded, prefix, suffix);
  return text;
}

bool StrQuoteToHtml(char* destination, size_t capacity, const char* source) {
  static const char kQuote[] = "&#34;";
  const size_t quote_length = sizeof(kQuote) - 1;
  if (capacity == 0) return Length(source) == 0;
  size_t used = 0;
  bool fitted = true;
  for (const char* p = source == nullptr ? "" : source; *p != 0; ++p) {
    const size_t need = *p == '"' ? quote_length : 1;
    // A reference goes in whole or not at all: with capacity 7, a"b gives a&#34; and stops before
    // the b.
    if (used + need > capacity - 1) {
      fitted = false;
      break;
    }
    if (*p == '"') {
      std::memcpy(destination + used, kQuote, quote_length);
    } else {
      destination[used] = *p;
    }
    used += need;
  }
  destination[used] = 0;
  return fitted;
}

void StrQuoteToHtml(char* destination, const char* source) { StrQuoteToHtml(destination, kUnbounded, source); }
