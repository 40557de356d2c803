// Windows (ANSI) codes to DOS (OEM) codes and back, per language, for characters and texts.
// A character is passed and returned in the low byte of a 32-bit value.
#ifndef BRZ_TEXT_CODE_PAGES_H_
#define BRZ_TEXT_CODE_PAGES_H_

#include <cstdint>

// Bytes below 128 unchanged; a letter of the language's alphabet as its DOS code; anything else
// unchanged.
int32_t ChrAnsiToOem(int32_t c, uint8_t language);

// Bytes below 128 unchanged; the first letter (in alphabet order) whose lower or upper DOS code is
// c gives that form's Windows code; anything else unchanged.
int32_t ChrOemToAnsi(int32_t c, uint8_t language);

// In place through ChrAnsiToOem / ChrOemToAnsi; give the number of characters (at most 32,767).
int16_t StrAnsiToOem(char* text, uint8_t language);
int16_t StrOemToAnsi(char* text, uint8_t language);

// In place for a text with runs of other languages: each run converted in its own language, the run
// markers kept (see StrConvertRuns in text/tagged_conversion.h). *overflow gets 1 when there were
// more than 32 parts.
void StrAnsiToOemExc(char* text, uint8_t language, int16_t* overflow);
void StrOemToAnsiExc(char* text, uint8_t language, int16_t* overflow);

#endif  // BRZ_TEXT_CODE_PAGES_H_
