// The line format of the menu-scheme file: command and argument, the argument's parts, options.
#include "pages/menu_scheme_file.h"

namespace {

// Cuts lines of the menu-scheme file into strings, without opening the file itself. A line goes
// through split_command_line, the argument of a box or item through split_scheme_line, and
// option_value then picks single values from the options. The cutting functions report a bad line
// by returning false.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string Cut(std::string text, size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

}  // namespace

bool split_command_line(const std::string& line, std::string* command, std::string* argument) {
  if (line.size() > kMenuSchemeLineMax) return false;
  for (const char c : line) {
    // Without the cast, bytes from 128 up could be negative as plain char and be refused as
    // control bytes.
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 32 && byte != '\t') return false;
  }
  if (line.empty() || line[0] == '#') return false;
  // Only a space ends the command; a TAB does not.
  const size_t blank = line.find(' ');
  if (blank == std::string::npos) return false;
  *command = line.substr(0, blank);
  *argument = line.substr(blank + 1);
  return true;
}

bool split_scheme_line(const std::string& argument, menu_scheme_line* out) {
  *out = menu_scheme_line();
  const std::string text = Trim(argument);
  if (text.empty()) return true;
  const size_t open_language = text.find('[');
  const size_t close_language = text.find(']');
  const size_t open_params = text.find('(');
  const size_t close_params = text.find(')');
  // For "[en] Name (a,b)" the positions are 0, 3, 10 and 14, giving "en", "Name" and "a,b". On
  // false the parts stay empty, as they were reset at the start.
  if (open_language == std::string::npos || close_language == std::string::npos ||
      open_params == std::string::npos || close_params == std::string::npos || close_language < open_language ||
      open_params < close_language || close_params < open_params) {
    return false;
  }
  out->language = Cut(Trim(text.substr(open_language + 1, close_language - open_language - 1)),
                      menu_scheme_line::kLanguageMax);
  out->name = Cut(Trim(text.substr(close_language + 1, open_params - close_language - 1)), menu_scheme_line::kNameMax);
  out->params = Trim(text.substr(open_params + 1, close_params - open_params - 1));
  out->options = Cut(Trim(text.substr(close_params + 1)), menu_scheme_line::kOptionsMax);
  return true;
}

std::string option_value(const char* key, const char* default_value, const std::string& options, size_t size) {
  std::string value;
  const size_t at = options.find(key);
  if (at != std::string::npos) {
    // For key "w" in "w=12;h=5" start is 2 and the value "12". If the options end with the bare
    // key, start lies past the end and the check below keeps substr from throwing.
    const size_t start = at + std::char_traits<char>::length(key) + 1;
    if (start < options.size()) {
      const size_t end = options.find(';', start);
      value = options.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }
  }
  if (value.empty() && default_value != nullptr) value = default_value;
  // The size counts a terminator, so 4 keeps 3 bytes; 0 is handled apart because size - 1 would
  // wrap.
  return size > 0 ? Cut(value, size - 1) : std::string();
}
