// UTF-16 code units of single-byte texts, and UTF-16 little-endian text files (with a byte order
// mark).
#ifndef BRZ_LEXICON_UNICODE_TEXT_H_
#define BRZ_LEXICON_UNICODE_TEXT_H_

#include <cstdint>

#include "storage/file_functions.h"

// Bytes below 128 as themselves; a letter of the language's alphabet as its UTF-16 unit; anything
// else "?".
uint16_t ChrToUnicode(uint8_t c, uint8_t language);

// Converts the text to UTF-16 units in out, which holds `units` units, the terminating 0 unit
// included; cut to units - 1 units (nothing written when units <= 0). Untagged: one ChrToUnicode
// unit a byte. Tagged: the text is split (at most 32 parts; *overflow gets 1 when there were more);
// a Unicode run gives the one unit whose decimal value it holds ("?" for a value outside 1..65535),
// every other part one unit a byte in its language. Gives the number of bytes written without the
// terminator (2 a unit).
int32_t StrToUnicode(uint16_t* out, int32_t units, const char* text, uint8_t language,
                     int32_t tagged, int16_t* overflow);

// Creates (or truncates) the file and writes the byte order mark FF FE; kNoFile when it cannot be
// created or the mark cannot be written.
FileHandle OpenUnicodeTextFile(const char* name);

// Appends the text's UTF-16 little-endian bytes (StrToUnicode, without the terminating unit). Gives
// 0, writing nothing, for an empty text; 1 when written; -1 when the write failed.
int32_t WriteTextToUnicodeFile(FileHandle file, const char* text, uint8_t language, int32_t tagged,
                               int16_t* overflow);

// Closes the file.
void CloseUnicodeTextFile(FileHandle file);

#endif  // BRZ_LEXICON_UNICODE_TEXT_H_
