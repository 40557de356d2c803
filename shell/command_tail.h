// The services object's small text rules: the command-line tail after the program's path, and the
// file dialog's filter with its default extension.
#ifndef BRZ_SHELL_COMMAND_TAIL_H_
#define BRZ_SHELL_COMMAND_TAIL_H_

#include <string>
#include <vector>

// The tail of a whole command line: after the program path's closing quote when it is quoted,
// else after the first blank; runs of blanks collapsed to one, no blanks at either end. "" when
// nothing follows the path.
std::string command_tail(const std::string& command_line);

// The tail of the program's arguments (argv after the program name), read the same way.
std::string command_tail_of(const std::vector<std::string>& arguments);

// The dialog's filter as pairs of description and pattern, and the default extension: a filter
// with "|" is used as it stands ("desc|pattern|desc|pattern...") and the text after its first "|"
// is the default extension; a bare pattern "m" becomes "m|m" with the default extension "m".
struct file_filter {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string default_extension;
  std::string text;  // the filter as the dialog takes it
};
file_filter make_file_filter(const std::string& filter);

// The chosen file name with the default extension's "*.ext" appended when the name has none.
std::string with_default_extension(const std::string& name, const std::string& default_extension);

#endif  // BRZ_SHELL_COMMAND_TAIL_H_
