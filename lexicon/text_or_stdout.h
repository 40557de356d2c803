// Writing a text to an open file or, without a file, to standard output (the module start-up error
// report).
#ifndef BRZ_LEXICON_TEXT_OR_STDOUT_H_
#define BRZ_LEXICON_TEXT_OR_STDOUT_H_

#include "storage/file_functions.h"

// Writes the text's bytes (without the NUL) to the open file, or to standard output when the handle
// is kNoFile. A null text writes nothing.
void WriteTextOrStdout(FileHandle file, const char* text);

#endif  // BRZ_LEXICON_TEXT_OR_STDOUT_H_
