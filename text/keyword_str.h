// Small text helpers of keyword generation: recognising phone texts, keeping only the digits of a
// text and copying a range of a text.
#ifndef BRZ_TEXT_KEYWORD_STR_H_
#define BRZ_TEXT_KEYWORD_STR_H_

#include <cstddef>
#include <cstdint>

// True when every character is a digit, a blank, "(", ")", "+", "-" or "." (the empty text
// included); false for a null text.
bool StrIsPhoneText(const char* text);
// Copies only the digits of text into out, cut to capacity - 1 digits, and terminates it (nothing
// is written when capacity is 0). True when out holds any digit.
bool StrDigitsOnly(char* out, size_t capacity, const char* text);
// Copies text[start..end] (both inclusive, end clipped to the text's end) into out, cut to
// capacity - 1 characters, and terminates it; gives the number of characters copied. A start of
// -1 (or any start below 0, beyond the text or beyond end) copies nothing and leaves out as it is.
int32_t StrCopyRange(char* out, size_t capacity, const char* text, int32_t start, int32_t end);

#endif  // BRZ_TEXT_KEYWORD_STR_H_
