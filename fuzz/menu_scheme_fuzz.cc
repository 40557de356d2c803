// The menu-scheme file of any bytes, line by line as the page scheme reads it: each line cut
// into its command and argument, the argument into its parts, and the options looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pages/menu_scheme_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string command;
    std::string argument;
    if (split_command_line(line, &command, &argument)) {
      menu_scheme_line parts;
      if (split_scheme_line(argument, &parts)) {
        option_value("href", nullptr, parts.options, 64);
        option_value("img", "none", parts.options, 64);
      }
    }
    start = end + 1;
  }
  return 0;
}
