// Plain-Latin substitutes of letters and transliteration of texts into Latin letters (with the
// Cyrillic transliteration of Russian and Bulgarian), and the way back from substitutes to letters.
// A character is passed and returned in the low byte of a 32-bit value.
#ifndef BRZ_TEXT_TRANSLIT_H_
#define BRZ_TEXT_TRANSLIT_H_

#include <cstdint>

// The longest output Transliterate assembles (bytes, NUL included); longer output is cut.
constexpr int32_t kTranslitBufferSize = 64000;

// Bytes below 128 unchanged (except in Serbian, 19, whose letters sit at 7-bit positions); else the
// plain Latin letter of the letter of the language's alphabet; anything else unchanged.
int32_t ChrGetSubst(int32_t c, uint8_t language);

// Units below 128 as their low byte; else the Latin substitute (ChrGetSubst) of the first letter
// form, over the languages 0..127 and their letters in order, whose UTF-16 unit is `unit`; "?" when
// none.
int32_t ChrGetSubstW(uint16_t unit);

// A letter of the language's alphabet unchanged; else the first letter whose lower or upper Latin
// substitute is c gives that form's Windows code; else unchanged.
int32_t ChrCheckGetNew(int32_t c, uint8_t language);

// In place through ChrCheckGetNew; gives the number of characters (at most 32,767).
int16_t StrCheckGetNew(char* text, uint8_t language);

// Writes the text in plain Latin letters into out (size bytes, NUL included; cut to size - 1 bytes
// and to kTranslitBufferSize - 1 bytes; nothing written when size <= 0). Without markers Russian
// (18) and Bulgarian (5) texts go through the Cyrillic transliteration and other languages byte by
// byte through ChrGetSubst (bytes that give 0 are dropped). With markers (non-zero) the text is
// split into at most 32 parts and each part is transliterated in its own language; a Unicode run
// gives the one byte ChrGetSubstW of its value. Gives 0 when the tagged text had more than 32 parts
// (the rest is left out), else 1. REQUIRES: out does not overlap text.
int32_t Transliterate(char* out, int32_t size, const char* text, uint8_t language, int32_t markers);

// As above. REQUIRES: out holds twice the text's length plus one bytes (the longest
// transliteration).
int32_t Transliterate(char* out, const char* text, uint8_t language, int32_t markers);

#endif  // BRZ_TEXT_TRANSLIT_H_
