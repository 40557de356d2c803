// Texts of the page tests: a text with every byte %-encoded, the well-formed UTF-8 check of a page,
// the attribute form a typed text takes in a page, the session token a page carries and the
// hostile texts the search tests type.
#ifndef BRZ_TOOLS_TESTS_PAGE_TEXT_H_
#define BRZ_TOOLS_TESTS_PAGE_TEXT_H_

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

namespace brz_test {

// Every byte as %XX.
inline std::string EncodeAll(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
inline bool IsUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || (more == 1 && c < 0xC2) || i + static_cast<size_t>(more) >= text.size() + (more == 0 ? 1 : 0)) {
      return false;
    }
    uint32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return false;
      code = (code << 6) | (next & 0x3F);
    }
    const bool overlong_or_surrogate = more == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF));
    if (overlong_or_surrogate || (more == 3 && (code < 0x10000 || code > 0x10FFFF))) return false;
    i += static_cast<size_t>(more) + 1;
  }
  return true;
}

// The text as the page's attribute escaper writes it.
inline std::string AttributeEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&#34;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The session token that the page's script puts into its form ("" when none).
inline std::string SessionToken(const std::string& page) {
  static const std::regex token("SSr\\.value='([^']+)'");
  std::smatch match;
  return std::regex_search(page, match, token) ? match[1].str() : std::string();
}

// A text typed into the search box that tries to break the page.
struct hostile_text {
  const char* name;
  std::string text;     // as typed
  std::string planted;  // what the page must never hold ("": nothing to look for)
};
inline std::vector<hostile_text> HostileSearchTexts() {
  return {
      {"markup", "\"><img src=x onerror=alert(1)>", "<img src=x"},
      {"script end", "</script><script>alert(2)</script>", "<script>alert(2)"},
      {"quotes and backslashes", "a'b\"c\\d '); alert(3); ('", "'); alert(3)"},
      {"100 KB", std::string(100 * 1024, 'w'), std::string(300, 'w')},
      {"invalid UTF-8", "\xFF\xFE\xC0\xAF", "\xFF\xFE"},
      {"NUL", std::string("ab\0cd", 5), std::string("ab\0", 3)},
      {"CR LF", "x\r\ny", ""},
  };
}

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_PAGE_TEXT_H_
