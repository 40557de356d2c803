// UTF-16 code units of single-byte texts and UTF-16 little-endian text files.
#include "lexicon/unicode_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "text/lang_text.h"
#include "text/letter_lookup.h"
#include "text/str_number.h"

// Turns single-byte text into UTF-16, to memory or to a file. Each byte goes through this
// function, which looks letters up by language; StrToUnicode applies it to a whole text or to the
// parts of a tagged one, and WriteTextToUnicodeFile encodes the resulting units low byte first. A
// file must come from OpenUnicodeTextFile, which writes the byte order mark before any text.
uint16_t ChrToUnicode(uint8_t c, uint8_t language) {
  if (c < 128) return c;
  const LetterForm* form = FindLetterForm(c, language);
  return form != nullptr ? form->utf16 : '?';
}

int32_t StrToUnicode(uint16_t* out, int32_t units, const char* text, uint8_t language,
                     int32_t tagged, int16_t* overflow) {
  if (overflow != nullptr) *overflow = 0;
  if (out == nullptr || units <= 0) return 0;
  if (text == nullptr) text = "";
  int32_t written = 0;
  auto put = [&](uint16_t unit) {
    // Holds back one unit, so the terminator written at the end has room even when the text is
    // cut.
    if (written >= units - 1) return false;
    out[written++] = unit;
    return true;
  };
  auto put_bytes = [&](const char* part, uint8_t part_language) {
    for (const char* p = part; *p != '\0'; ++p) {
      if (!put(ChrToUnicode(static_cast<uint8_t>(*p), part_language))) return;
    }
  };
  if (tagged == 0) {
    put_bytes(text, language);
  } else {
    // The splitter takes a writable buffer, so it gets a copy, which must live until the parts
    // have been converted.
    std::string copy(text);
    char* parts[kMaxTextParts];
    uint8_t languages[kMaxTextParts];
    const int32_t last =
        StrDivByExceptions(copy.data(), language, parts, languages, kMaxTextParts, overflow);
    for (int32_t i = 0; i <= last; ++i) {
      if (languages[i] == kLangUnicodeRun) {
        const int32_t value = text_to_long(parts[i]);
        // 0 is refused because it would read as the terminator, and values above 65535 do not fit
        // one unit. "1055" gives 0x041F.
        put(value >= 1 && value <= 0xFFFF ? static_cast<uint16_t>(value) : '?');
      } else {
        put_bytes(parts[i], languages[i]);
      }
    }
  }
  out[written] = 0;
  return 2 * written;
}

FileHandle OpenUnicodeTextFile(const char* name) {
  const FileHandle file = FileCreate(name);
  if (file == kNoFile) return kNoFile;
  static const uint8_t kByteOrderMark[2] = {0xFF, 0xFE};
  // On failure the file is closed here, since the caller gets no handle to close.
  if (FileWrite(file, kByteOrderMark, sizeof kByteOrderMark) != 2) {
    FileClose(file);
    return kNoFile;
  }
  return file;
}

int32_t WriteTextToUnicodeFile(FileHandle file, const char* text, uint8_t language, int32_t tagged,
                               int16_t* overflow) {
  if (overflow != nullptr) *overflow = 0;
  if (text == nullptr || *text == '\0') return 0;
  const size_t length = std::strlen(text);
  // Two bytes a unit must fit in an int32_t, and so must length + 1.
  if (length >= INT32_MAX / 2) return -1;
  // Untagged text gives one unit a byte, so length + 1 holds it uncut with the terminator.
  std::vector<uint16_t> units(length + 1);
  const int32_t bytes = StrToUnicode(units.data(), static_cast<int32_t>(length + 1), text, language,
                                     tagged, overflow);
  std::string encoded;
  encoded.reserve(bytes);
  for (int32_t i = 0; i < bytes / 2; ++i) PutFixed16(&encoded, units[i]);
  // A tagged text may give no units at all; nothing is written then and the result is still 1.
  if (!encoded.empty() &&
      FileWrite(file, encoded.data(), static_cast<uint32_t>(encoded.size())) < 0)
    return -1;
  return 1;
}

void CloseUnicodeTextFile(FileHandle file) {
  FileClose(file);
}
