// Writing a text to an open file or to standard output.
#include "lexicon/text_or_stdout.h"

#include <cstdio>
#include <cstring>

void WriteTextOrStdout(FileHandle file, const char* text) {
  if (text == nullptr) return;
  const size_t length = std::strlen(text);
  if (file == kNoFile) {
    std::fwrite(text, 1, length, stdout);
    std::fflush(stdout);
    return;
  }
  FileWrite(file, text, static_cast<uint32_t>(length));
}
