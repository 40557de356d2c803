// A text of any bytes (tagged with its language runs or not, and in the language the first byte
// gives) turned into UTF-16 as the exports write their UTF-16 text files: into buffers of several
// sizes, which it must not pass, and into a UTF-16 file, which must hold the mark and the units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "lexicon/unicode_text.h"
#include "storage/file_functions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const std::string& folder = brz_fuzz::Folder("unicode_text");
  const uint8_t language = data[0];
  const int32_t tagged = data[1] & 1;
  const std::string text = brz_fuzz::Text(data + 2, size - 2);
  int32_t full = 0;
  for (int32_t units : {0, 1, 2, 7, 64, static_cast<int32_t>(text.size()) + 1}) {
    // One more unit after the buffer, which must stay as it is.
    std::vector<uint16_t> out(static_cast<size_t>(units) + 1, 0xABCD);
    int16_t overflow = 0;
    const int32_t bytes = StrToUnicode(out.data(), units, text.c_str(), language, tagged, &overflow);
    if (out[static_cast<size_t>(units)] != 0xABCD) std::abort();
    if (bytes < 0 || (units > 0 && bytes > 2 * (units - 1))) std::abort();
    if (units > 0 && out[static_cast<size_t>(bytes / 2)] != 0) std::abort();
    full = bytes;
  }
  const std::string path = folder + "/export.txt";
  FileHandle file = OpenUnicodeTextFile(path.c_str());
  if (file == kNoFile) std::abort();
  int16_t overflow = 0;
  const int32_t written = WriteTextToUnicodeFile(file, text.c_str(), language, tagged, &overflow);
  CloseUnicodeTextFile(file);
  if (written < 0) std::abort();
  FileHandle back = FileOpenExisting(path.c_str(), 1, 1);
  const uint32_t length = FileGetSize(back);
  FileClose(back);
  if (written == 1 && length != 2u + static_cast<uint32_t>(full)) std::abort();
  return 0;
}
