// What the engine prints on standard output by itself, which the entry points catch so that it
// never mixes with their answer: each line of it goes into the engine's log.
#ifndef BRZ_TOOLS_STRAY_OUTPUT_H_
#define BRZ_TOOLS_STRAY_OUTPUT_H_

#include <string>

#include "text/log_file.h"

inline void LogStrayOutput(const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) Brz_WriteToLogFile(("stray output: " + text.substr(start, end - start)).c_str());
    start = end + 1;
  }
}

#endif  // BRZ_TOOLS_STRAY_OUTPUT_H_
