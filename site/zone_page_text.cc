// The text of a language as UTF-8 page text.
#include "site/zone_page_text.h"

#include <cstring>
#include <vector>

#include "engine/xmodule_abs.h"
#include "text/code_page_converter.h"

// Converts through the module's converter, and gives the text unchanged when there is no module,
// no converter or the conversion fails.
std::string PageText(XModule_abs* module, const char* text, uint8_t language) {
  if (text == nullptr) return std::string();
  // Four bytes for each input byte plus 16: 10 bytes get 56.
  std::vector<char> out(std::strlen(text) * 4 + 16);
  ConvertText_abs* converter = module != nullptr ? module->text_converter() : nullptr;
  if (converter == nullptr || !converter->to_utf8(out.data(), static_cast<int32_t>(out.size()), text, language)) {
    return text;
  }
  return out.data();
}

