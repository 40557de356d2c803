// Upper and lower case of the single-byte texts of a language, and the lower-case letters of an
// alphabet. A character is passed and returned in the low byte of a 32-bit value.
#ifndef BRZ_TEXT_CASE_CONVERSION_H_
#define BRZ_TEXT_CASE_CONVERSION_H_

#include <cstdint>

// Bytes below 128: a-z become A-Z. Else the upper-case form of the letter of the language's
// alphabet; a byte that is no letter is unchanged, except that Russian (18) ё 0xB8 becomes Ё 0xA8.
int32_t ChrToUpper(int32_t c, uint8_t language);

// Bytes below 128: A-Z become a-z. Else the lower-case form of the letter; a byte that is no letter
// is unchanged, except that Russian (18) Ё 0xA8 becomes ё 0xB8.
int32_t ChrToLower(int32_t c, uint8_t language);

// In place through ChrToUpper / ChrToLower; give the number of characters (at most 32,767).
int16_t StrToUpper(char* text, uint8_t language);
int16_t StrToLower(char* text, uint8_t language);

// In place for a text with runs of other languages: each run is converted in its own language and
// the run markers stay. *overflow (when not null) is 1 when the text had more than 32 parts (the
// rest is left out), else 0. The rewritten text never grows past the original text's length.
void StrToUpperExc(char* text, uint8_t language, int16_t* overflow);
void StrToLowerExc(char* text, uint8_t language, int16_t* overflow);

// Writes the lower-case Windows codes of the language's letters in alphabet order, NUL-terminated,
// cut to size - 1 letters; gives the number written (0 and the empty text without an alphabet;
// nothing written when size <= 0).
int32_t GetAlphabetLo(uint8_t language, char* out, int32_t size);

#endif  // BRZ_TEXT_CASE_CONVERSION_H_
