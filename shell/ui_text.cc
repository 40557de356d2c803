// Converting the code-page texts of the window to UTF-8 and back.
#include "shell/ui_text.h"

#include <glib.h>

#include <cstring>
#include <vector>

#include "text/code_page_converter.h"

namespace {

// Made at the first call and never deleted, so a text can still be converted while other statics
// are being torn down at exit.
LangManager& Converter() {
  static LangManager* converter = new LangManager();
  return *converter;
}

bool IsAscii(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    if (static_cast<unsigned char>(*c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string ui_text(const char* text, uint8_t language) {
  if (text == nullptr) return std::string();
  if (IsAscii(text)) return text;
  // Room for four UTF-8 bytes per input byte and the terminator: a text of 10 bytes gets a buffer
  // of 41.
  const size_t size = std::strlen(text) * 4 + 1;
  std::vector<char> out(size);
  Converter().to_utf8(out.data(), static_cast<int32_t>(size), text, language);
  return out.data();
}

std::string ui_text_or_utf8(const char* text, uint8_t language) {
  // Null skips the UTF-8 test and comes back from ui_text as an empty string.
  if (text != nullptr && g_utf8_validate(text, -1, nullptr)) return text;
  return ui_text(text, language);
}

std::string ui_text_back(const std::string& text, uint8_t language) {
  if (IsAscii(text.c_str())) return text;
  std::vector<char> out(text.size() + 1);
  Converter().from_utf8(out.data(), static_cast<int32_t>(out.size()), text.c_str(), language);
  return out.data();
}
