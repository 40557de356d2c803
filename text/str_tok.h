// Cutting a text into tokens at a separator that is a whole string (not a set of characters).
// The text is cut in place: a NUL is written over the first byte of each separator found.
#ifndef BRZ_TEXT_STR_TOK_H_
#define BRZ_TEXT_STR_TOK_H_

#include <cstdint>

// The tokenizer's position in the text; the caller owns it.
struct StrTokState {
  char* rest;      // the part not yet cut
  char* token;     // the token last returned
  int32_t length;  // length of the separator that ended the last token, or of the token when none followed
};

// Starts cutting text and returns its first token, or null when there is none.
char* StrTokFirst(StrTokState* state, char* text, const char* separator);

// The next token, or null at the end. "a,,b" cut at "," yields "a", "", "b"; "a," yields "a"; "," yields nothing.
// A null or empty separator finds nothing: the rest of the text is one token.
char* StrTokNext(StrTokState* state, const char* separator);

#endif  // BRZ_TEXT_STR_TOK_H_
