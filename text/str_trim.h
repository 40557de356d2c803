// Shortening texts: cutting with dots, trimming and collapsing blanks.
#ifndef BRZ_TEXT_STR_TRIM_H_
#define BRZ_TEXT_STR_TRIM_H_

#include <cstddef>
#include <cstdint>

// When length(text) > limit, cuts text to limit - 1 characters ending in "..." and sets *cut_flag (if given) to 1;
// otherwise leaves it and sets 0. A limit below 4 leaves no room for the dots: the text is cut to limit - 1
// characters (none when limit < 1) without them.
void StrCutWithDots(char* text, int32_t limit, uint8_t* cut_flag);

// Removes leading and trailing blanks (character 32 only) in place.
void StrTrimBlanks(char* text);

// Copies source without leading blanks and tabs, every run of blanks and tabs made one blank and no trailing
// blank, cut to capacity - 1 characters; true when it all fitted. destination may be source itself.
bool StrCollapseBlanks(char* destination, size_t capacity, const char* source);
// As above. REQUIRES: destination holds length(source) + 1 bytes.
void StrCollapseBlanks(char* destination, const char* source);

#endif  // BRZ_TEXT_STR_TRIM_H_
