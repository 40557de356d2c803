// Alphabetic sort keys: a character's key by its place in the language's alphabet, and the key of a
// text (blanks collapsed, separators as blanks, leading numbers zero-padded so that they sort by
// value). A character is passed and returned in the low byte of a 32-bit value.
#ifndef BRZ_TEXT_ALPHA_KEY_H_
#define BRZ_TEXT_ALPHA_KEY_H_

#include <cstdint>

// c <= 32 unchanged; a letter of the language's alphabet gives its entry index + 128 (the same for
// both cases); any other character ChrToUpper(c, English).
int32_t ChrGetABCKey(int32_t c, uint8_t language);

// Builds into out (size bytes, all zeroed first) the sort key of the text, at most size - 1
// characters: substitutions (a NUL-terminated list of byte pairs from, to; may be null) applied in
// list order, every separator (null: CR LF tab . , : ; ! ? ' " \ / ( ) { } [ ] < > -) made a blank,
// leading blanks skipped, a blank kept only after a non-blank and not as the text's last character,
// every kept character through ChrGetABCKey. Without number_key gives 0. With number_key: 0 when
// the key does not start with a digit; non-zero, key unchanged, when it starts with five or more
// digits; else the leading digits are rewritten as four zero-padded digits ("12 Main" -> "0012
// ...", cut to size - 1) and the result is 1.
int32_t BuildAlpaKey(char* out, int16_t size, const char* text, uint8_t language,
                     const char* separators, const char* substitutions, int32_t number_key);

#endif  // BRZ_TEXT_ALPHA_KEY_H_
