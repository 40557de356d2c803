// The menu-scheme file "zeq_site.mnu": its line format and the pieces its reader cuts a line into.
// A line is "COMMAND [language] Name (params) options"; the reader of the page scheme
// (brz9j_scheme::load_menu_scheme) builds the site menu's boxes and rows from the MNUBOX and
// MNUITEM lines. The file is only read, never written.
#ifndef BRZ_PAGES_MENU_SCHEME_FILE_H_
#define BRZ_PAGES_MENU_SCHEME_FILE_H_

#include <cstddef>
#include <string>

inline constexpr char kMenuSchemeFileName[] = "zeq_site.mnu";
// Longest line of the file; a longer one, or one holding a control byte, is skipped.
inline constexpr size_t kMenuSchemeLineMax = 1023;

// One MNUBOX or MNUITEM argument cut into its parts, each trimmed of blanks and cut to its size.
struct menu_scheme_line {
  static constexpr size_t kLanguageMax = 31;
  static constexpr size_t kNameMax = 127;
  static constexpr size_t kParamsMax = 127;
  static constexpr size_t kBoxParamsMax = 63;
  static constexpr size_t kOptionsMax = 1023;

  std::string language;
  std::string name;
  std::string params;
  std::string options;
};

// Splits a line into its command and its argument at the first blank; false for a comment (empty
// or "#" first), a line without a blank, or one that is too long or holds a byte below 32 other
// than TAB.
bool split_command_line(const std::string& line, std::string* command, std::string* argument);

// Cuts an argument "[language] Name (params) options" into its parts; false when it lacks one of
// "[", "]", "(", ")" in this order. An empty argument is an empty line (true).
bool split_scheme_line(const std::string& argument, menu_scheme_line* out);

// The value of a key in "key=value;key=value;" options: it starts one character after the key's
// first occurrence and ends before the next ";"; the default when the key is missing or its
// value empty (null default: empty). Cut to size - 1 bytes.
std::string option_value(const char* key, const char* default_value, const std::string& options, size_t size);

#endif  // BRZ_PAGES_MENU_SCHEME_FILE_H_
