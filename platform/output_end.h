// The end of a one-answer process's standard output: once its answer is written, the process lets
// its output streams go, so that whoever reads them (a web server's gateway) has the whole answer
// then, not only when the process has been taken down.
#ifndef BRZ_PLATFORM_OUTPUT_END_H_
#define BRZ_PLATFORM_OUTPUT_END_H_

#include <cstddef>

namespace brz {

// When stdout is a pipe that holds less than `bytes`, asks the system to let it hold them, so that
// an answer of that size is written whole without waiting for its reader. Only a request: a pipe
// the system will not grow stays as it is. False when it holds less than `bytes` after.
bool LetOutputPipeHold(size_t bytes);

// Flushes stdout, then points descriptor 1, and descriptor 2 unless `keep_errors`, at the null
// device: the files or pipes they held are let go, and later writes to them are dropped. False
// (nothing changed) when the null device cannot be opened.
bool LetOutputStreamsGo(bool keep_errors);

}  // namespace brz

#endif  // BRZ_PLATFORM_OUTPUT_END_H_
