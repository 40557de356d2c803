// The escapers of outside text in pages: HTML text, attribute values, JavaScript strings.
#include "html/html_escape.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

bool is_js(HtmlEscape kind) { return kind == HtmlEscape::kJsString || kind == HtmlEscape::kJsChainString; }

// The replacement of the character at p (n > 0 bytes left) and the number of source bytes it stands
// for (*used); null when the byte is copied as it is.
const char* replacement(HtmlEscape kind, const char* p, size_t n, size_t* used) {
  *used = 1;
  const unsigned char c = static_cast<unsigned char>(*p);
  if (!is_js(kind)) {
    switch (c) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '"': return kind == HtmlEscape::kHtmlAttr ? "&#34;" : nullptr;
      case '\'': return kind == HtmlEscape::kHtmlAttr ? "&#39;" : nullptr;
      default: return nullptr;
    }
  }
  switch (c) {
    case '\\': return "\\\\";
    case '"': return "\\\"";
    case '\'': return "\\'";
    case '<': return "\\x3C";
    case '>': return "\\x3E";
    case '&': return "\\x26";
    case '\r': return kind == HtmlEscape::kJsChainString ? "" : "\\r";
    case '\n': return kind == HtmlEscape::kJsChainString ? " " : "\\n";
    case 0xE2:
      // U+2028 and U+2029 end a line inside a script string.
      if (n >= 3 && static_cast<unsigned char>(p[1]) == 0x80) {
        const unsigned char last = static_cast<unsigned char>(p[2]);
        if (last == 0xA8 || last == 0xA9) {
          *used = 3;
          return last == 0xA8 ? "\\u2028" : "\\u2029";
        }
      }
      return nullptr;
    default: return nullptr;
  }
}

// Bit k of a byte's entry is set when escape kind k may change the byte.
constexpr uint8_t kBitText = 1 << static_cast<int>(HtmlEscape::kHtmlText);
constexpr uint8_t kBitAttr = 1 << static_cast<int>(HtmlEscape::kHtmlAttr);
constexpr uint8_t kBitJs = 1 << static_cast<int>(HtmlEscape::kJsString);
constexpr uint8_t kBitJsChain = 1 << static_cast<int>(HtmlEscape::kJsChainString);
constexpr uint8_t kBitAnyJs = kBitJs | kBitJsChain;

struct SpecialBytes {
  uint8_t kinds[256] = {};
  constexpr SpecialBytes() {
    kinds[static_cast<unsigned char>('&')] = kBitText | kBitAttr | kBitAnyJs;
    kinds[static_cast<unsigned char>('<')] = kBitText | kBitAttr | kBitAnyJs;
    kinds[static_cast<unsigned char>('>')] = kBitText | kBitAttr | kBitAnyJs;
    kinds[static_cast<unsigned char>('"')] = kBitAttr | kBitAnyJs;
    kinds[static_cast<unsigned char>('\'')] = kBitAttr | kBitAnyJs;
    kinds[static_cast<unsigned char>('\\')] = kBitAnyJs;
    kinds[static_cast<unsigned char>('\r')] = kBitAnyJs;
    kinds[static_cast<unsigned char>('\n')] = kBitAnyJs;
    kinds[0xE2] = kBitAnyJs;
  }
};

constexpr SpecialBytes kSpecial;

// Sixteen bytes at a time: pages escape long texts (option lists, scripts), most of them plain.
using Bytes16 = unsigned char __attribute__((vector_size(16)));

// True when one of the 16 bytes at p is one of the kind's special bytes.
template <unsigned char... kBytes>
bool block_has(const char* p) {
  Bytes16 block;
  std::memcpy(&block, p, sizeof block);
  Bytes16 hits = {};
  ((hits |= static_cast<Bytes16>(block == kBytes)), ...);
  uint64_t halves[2];
  std::memcpy(halves, &hits, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

template <unsigned char... kBytes>
size_t plain_blocks(const char* text, size_t length) {
  size_t i = 0;
  while (i + sizeof(Bytes16) <= length && !block_has<kBytes...>(text + i)) i += sizeof(Bytes16);
  return i;
}

// The number of leading bytes of text (length bytes) that the kind copies as they are.
size_t plain_run(HtmlEscape kind, const char* text, size_t length) {
  size_t i = 0;
  switch (kind) {
    case HtmlEscape::kHtmlText: i = plain_blocks<'&', '<', '>'>(text, length); break;
    case HtmlEscape::kHtmlAttr: i = plain_blocks<'&', '<', '>', '"', '\''>(text, length); break;
    default: i = plain_blocks<'&', '<', '>', '"', '\'', '\\', '\r', '\n', 0xE2>(text, length); break;
  }
  const uint8_t bit = static_cast<uint8_t>(1 << static_cast<int>(kind));
  while (i < length && (kSpecial.kinds[static_cast<unsigned char>(text[i])] & bit) == 0) ++i;
  return i;
}

}  // namespace

void html_escape_append(std::string* out, HtmlEscape kind, const char* text, size_t length) {
  if (text == nullptr) return;
  size_t i = 0;
  while (i < length) {
    const size_t run = plain_run(kind, text + i, length - i);
    if (run > 0) out->append(text + i, run);
    i += run;
    if (i >= length) break;
    size_t used = 1;
    const char* r = replacement(kind, text + i, length - i, &used);
    if (r != nullptr) {
      out->append(r);
    } else {
      out->push_back(text[i]);
    }
    i += used;
  }
}

std::string html_escape(HtmlEscape kind, const char* text) {
  std::string out;
  if (text == nullptr) return out;
  const size_t length = std::strlen(text);
  out.reserve(length);
  html_escape_append(&out, kind, text, length);
  return out;
}

bool html_escape_may_change(HtmlEscape kind, const char* text, size_t length) {
  return text != nullptr && plain_run(kind, text, length) < length;
}

namespace {

// The form of each byte in an escape kind, taken from replacement(): its `size` bytes of `text`
// (the byte itself when it is copied), or kAsked: the lead byte of a sequence that may end a script
// line, asked of replacement() each time. Every text has room for kFormBytes, so that a form is
// copied whole wherever the room allows.
constexpr int32_t kFormBytes = 8;
constexpr uint8_t kAsked = 0xFF;

struct ByteForm {
  uint8_t size = 0;
  char text[kFormBytes] = {};
};

struct ByteForms {
  ByteForm forms[4][256];
  ByteForms() {
    for (const HtmlEscape kind :
         {HtmlEscape::kHtmlText, HtmlEscape::kHtmlAttr, HtmlEscape::kJsString, HtmlEscape::kJsChainString}) {
      for (int c = 0; c < 256; ++c) {
        ByteForm& form = forms[static_cast<int>(kind)][c];
        const char byte = static_cast<char>(c);
        if (c == 0xE2 && is_js(kind)) {
          form.size = kAsked;
          continue;
        }
        size_t used = 1;
        const char* r = replacement(kind, &byte, 1, &used);
        const std::string text = r != nullptr ? r : std::string(1, byte);
        form.size = static_cast<uint8_t>(text.size());
        std::memcpy(form.text, text.data(), text.size());
      }
    }
  }
};

const ByteForm* KindForms(HtmlEscape kind) {
  static const ByteForms table;
  return table.forms[static_cast<int>(kind)];
}

}  // namespace

size_t html_escape_part(char* dst, size_t size, HtmlEscape kind, const char* text, size_t length,
                        size_t* written) {
  if (written != nullptr) *written = 0;
  if (size == 0) return 0;
  const ByteForm* forms = KindForms(kind);
  size_t at = 0;
  size_t i = 0;
  // One byte after another through the kind's table; the room keeps one byte for the closing NUL.
  while (text != nullptr && i < length) {
    const ByteForm& form = forms[static_cast<unsigned char>(text[i])];
    if (form.size == kAsked) {
      size_t used = 1;
      const char* r = replacement(kind, text + i, length - i, &used);
      const size_t n = r != nullptr ? std::strlen(r) : 1;
      if (at + n + 1 > size) break;
      if (r != nullptr) {
        std::memcpy(dst + at, r, n);
      } else {
        dst[at] = text[i];
      }
      at += n;
      i += used;
      continue;
    }
    if (at + kFormBytes < size) {
      // Far from the end of the room: the whole text field goes, the form's size counts.
      std::memcpy(dst + at, form.text, kFormBytes);
    } else {
      if (at + form.size + 1 > size) break;
      std::memcpy(dst + at, form.text, form.size);
    }
    at += form.size;
    ++i;
  }
  dst[at] = '\0';
  if (written != nullptr) *written = at;
  return i;
}

bool html_escape_to(char* dst, size_t size, HtmlEscape kind, const char* text) {
  if (size == 0) return false;
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  if (html_escape_part(dst, size, kind, text, length) == length) return true;
  dst[0] = '\0';
  return false;
}

namespace {

void write_escaped(OutputSream* out, HtmlEscape kind, const char* text) {
  if (out == nullptr) return;
  if (text == nullptr) text = "";
  // A text with nothing to escape (the usual case) goes out as it is.
  const size_t length = std::strlen(text);
  if (plain_run(kind, text, length) == length) {
    out->write(text, kPlainText);
    return;
  }
  out->write(html_escape(kind, text).c_str(), kPlainText);
}

}  // namespace

void html_txt(OutputSream* out, const char* text) { write_escaped(out, HtmlEscape::kHtmlText, text); }
void html_attr(OutputSream* out, const char* text) { write_escaped(out, HtmlEscape::kHtmlAttr, text); }
void html_js(OutputSream* out, const char* text) { write_escaped(out, HtmlEscape::kJsString, text); }
