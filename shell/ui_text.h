// Texts handed to GTK and WebKit: code-page bytes of a language converted to UTF-8 by the
// system's converter (ASCII unchanged); a text without a language counts as the interface
// language's (Russian, 18). Paths are file-system bytes and pass as they are.
#ifndef BRZ_SHELL_UI_TEXT_H_
#define BRZ_SHELL_UI_TEXT_H_

#include <cstdint>
#include <string>

inline constexpr uint8_t kInterfaceLanguage = 18;

std::string ui_text(const char* text, uint8_t language = kInterfaceLanguage);
// A text that may already be UTF-8 (the site gives its message boxes the texts of its pages):
// valid UTF-8 passes as it is, anything else is converted as by ui_text.
std::string ui_text_or_utf8(const char* text, uint8_t language = kInterfaceLanguage);
// UTF-8 typed into the window back into the language's code page.
std::string ui_text_back(const std::string& text, uint8_t language = kInterfaceLanguage);

#endif  // BRZ_SHELL_UI_TEXT_H_
