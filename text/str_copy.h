// Bounded copying, joining, wrapping and quoting of texts.
// A capacity is the number of bytes of the destination, terminating NUL included. Forms that write a new text
// cut it to fit and say whether it fitted; forms that rewrite a text in place refuse and leave it unchanged.
// Null texts count as empty.
#ifndef BRZ_TEXT_STR_COPY_H_
#define BRZ_TEXT_STR_COPY_H_

#include <cstddef>
#include <cstdint>

// Copies at most size - 1 characters of text and terminates (nothing is written when size is 0).
// 1 when the whole text fitted, 0 when it was cut.
int32_t StrCheckCopy(char* destination, const char* text, size_t size);

// destination = a + b + c, cut to capacity - 1 characters; true when it all fitted.
bool JoinStrings(char* destination, size_t capacity, const char* a, const char* b, const char* c);
// destination = a + b + c. REQUIRES: destination holds the whole result.
void JoinStrings(char* destination, const char* a, const char* b, const char* c);

// Rewrites text as prefix + text + suffix; false (text unchanged) when that would not fit in capacity bytes.
bool StrWrap(char* text, size_t capacity, const char* prefix, const char* suffix);
// Rewrites text as prefix + text + suffix and returns it. REQUIRES: text's buffer holds the result.
char* StrWrap(char* text, const char* prefix, const char* suffix);

// Copies source replacing each double quote by "&#34;", cut before a character or reference that would not
// fit; true when it all fitted. REQUIRES: destination and source do not overlap.
bool StrQuoteToHtml(char* destination, size_t capacity, const char* source);
// As above. REQUIRES: destination holds the result (up to five bytes for each quote).
void StrQuoteToHtml(char* destination, const char* source);

#endif  // BRZ_TEXT_STR_COPY_H_
