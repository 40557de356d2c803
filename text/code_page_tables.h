// The single-byte code pages the code-page converter builds its letter tables from (Windows, DOS,
// KOI8 and ISO pages), and the lookup of a code point's byte in one of them.
#ifndef BRZ_TEXT_CODE_PAGE_TABLES_H_
#define BRZ_TEXT_CODE_PAGE_TABLES_H_

#include <cstdint>

// One single-byte code page: bytes below 0x80 are ASCII; high[b - 0x80] is the code point of byte b
// (0 = the byte is unused). A null high table is plain ASCII.
struct SingleBytePage {
  const char* name;
  const uint16_t* high;
};

extern const SingleBytePage kCp1250;     // Windows-1250 (Central European)
extern const SingleBytePage kCp1251;     // Windows-1251 (Cyrillic)
extern const SingleBytePage kCp1252;     // Windows-1252 (Western)
extern const SingleBytePage kCp1257;     // Windows-1257 (Baltic)
extern const SingleBytePage kCp866;      // DOS Cyrillic
extern const SingleBytePage kCp852;      // DOS Central European
extern const SingleBytePage kCp775;      // DOS Baltic
extern const SingleBytePage kKoi8R;      // KOI8-R (Unix Cyrillic)
extern const SingleBytePage kIso8859_5;  // ISO 8859-5 (Cyrillic)
extern const SingleBytePage kIso8859_1;  // ISO 8859-1 (Latin-1)
extern const SingleBytePage kBulgarianDos;  // DOS Bulgarian: А..Я at 0x80..0x9F, а..я at 0xA0..0xBF
extern const SingleBytePage kAscii;         // 7-bit ASCII only

// The byte of a code point in the page; 0 when the page has no such character (and for code point
// 0).
uint8_t PageByte(const SingleBytePage& page, uint32_t code_point);

#endif  // BRZ_TEXT_CODE_PAGE_TABLES_H_
