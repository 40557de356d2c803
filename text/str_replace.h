// Replacing occurrences of a text inside a buffer, in place.
// A null or empty search text occurs nowhere; a null replacement is the empty text.
#ifndef BRZ_TEXT_STR_REPLACE_H_
#define BRZ_TEXT_STR_REPLACE_H_

#include <cstddef>

// Replaces the first occurrence of search in buffer; false (buffer unchanged) when there is none or the result
// would not fit in capacity bytes.
bool StrReplaceFirst(char* buffer, size_t capacity, const char* search, const char* replacement);
// As above. REQUIRES: buffer holds the result.
bool StrReplaceFirst(char* buffer, const char* search, const char* replacement);

// Replaces occurrences of search until none is left, as repeated StrReplaceFirst would; a replacement at least as
// long as search is not searched again, so one that holds search (or makes a new occurrence with the text before
// it) ends the replacing instead of looping. False when it stopped at a replacement that would not fit (the ones
// before stay).
bool StrReplaceAll(char* buffer, size_t capacity, const char* search, const char* replacement);
// As above. REQUIRES: buffer holds the result.
void StrReplaceAll(char* buffer, const char* search, const char* replacement);

#endif  // BRZ_TEXT_STR_REPLACE_H_
