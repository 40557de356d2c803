// The writer of the themes guide "themes.bin" (layout in model/themes.h). The file is written
// under a temporary name in its folder and renamed into place. Header bytes 0-35 and 48-175 are
// zero.
#ifndef BRZ_MODEL_THEMES_WRITER_H_
#define BRZ_MODEL_THEMES_WRITER_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// One theme or sub-theme; its names are texts in their language's code page.
struct theme_source {
  std::string code;  // at most 11 characters
  char type = '2';   // '2' top theme, any other value a sub-theme
  std::vector<std::pair<uint8_t, std::string>> names;  // {language, name}
};

// Sorts the themes by code (themes_compare_codes, equal codes keep their order); a theme's
// position afterwards is its item index in the file.
void sort_themes(std::vector<theme_source>* themes);

// Writes "themes.bin" of the folder: the item block in code order, the tree-order block (the top
// themes in code order, then the others in code order) and the name storage, one compact
// language table per item. False with a message for a code that is empty, too long or repeated,
// a name in a language a multi-language value cannot hold, or a file that cannot be written.
bool write_themes(const std::string& folder, const std::vector<theme_source>& themes,
                  std::string* error);

#endif  // BRZ_MODEL_THEMES_WRITER_H_
