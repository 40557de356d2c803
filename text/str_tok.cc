// Cutting a text into tokens at a whole-string separator.
#include "text/str_tok.h"

#include <cstring>

// Cuts the text in place, with StrTokState carrying the position between calls. The tokens point
// into the caller's text, which must be writable and outlive them.
char* StrTokFirst(StrTokState* state, char* text, const char* separator) {
  state->rest = text;
  return StrTokNext(state, separator);
}

char* StrTokNext(StrTokState* state, const char* separator) {
  if (state->rest == nullptr || *state->rest == 0) return nullptr;
  state->token = state->rest;
  char* found = (separator == nullptr || *separator == 0) ? nullptr : std::strstr(state->rest, separator);
  if (found != nullptr) {
    const size_t length = std::strlen(separator);
    *found = 0;
    state->length = static_cast<int32_t>(length);
    state->rest = found + length;
  } else {
    const size_t length = std::strlen(state->rest);
    state->length = static_cast<int32_t>(length);
    state->rest += length;
  }
  // An empty token at the very end is not reported: "," leaves both token and rest empty and gives
  // null.
  if (*state->token == 0 && *state->rest == 0) return nullptr;
  return state->token;
}
