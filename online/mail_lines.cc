// The wire forms of header values and mail bodies.
#include "online/mail_lines.h"

// Turns mail texts into the forms sent to a mail host. A header value loses its control bytes and
// so stays on one line. For bodies, mail_crlf_lines() makes all line ends CR LF, and the other
// functions rely on that: mail_data_lines() calls it itself, while mail_has_long_line() and
// mail_quoted_printable() expect text already in that form.
std::string mail_header_value(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\t') {
      out += ' ';
    } else if (c >= 0x20 && c != 0x7F) {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string mail_crlf_lines(const char* text) {
  std::string out;
  if (text == nullptr) return out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\r') {
      out += "\r\n";
      // Skips the LF of a pair, so that CR LF does not become two line ends; at the end of the
      // text p[1] is the terminating zero.
      if (p[1] == '\n') ++p;
    } else if (*p == '\n') {
      out += "\r\n";
    } else {
      out += *p;
    }
  }
  return out;
}

std::string mail_data_lines(const char* body) {
  const std::string lines = mail_crlf_lines(body);
  std::string out;
  out.reserve(lines.size() + 16);
  // True at first, so that a dot opening the very first line is doubled too.
  bool line_start = true;
  for (char c : lines) {
    if (line_start && c == '.') out += '.';
    out += c;
    line_start = c == '\n';
  }
  if (!out.empty() && !line_start) out += "\r\n";
  return out;
}

bool mail_has_long_line(const std::string& lines) {
  size_t start = 0;
  for (;;) {
    const size_t end = lines.find("\r\n", start);
    const size_t length = (end == std::string::npos ? lines.size() : end) - start;
    // Exactly 998 bytes still pass, and a last line without CR LF is measured as well.
    if (length > kMailMaxLineBytes) return true;
    if (end == std::string::npos) return false;
    start = end + 2;
  }
}

namespace {

// One line (no CR LF) in quoted-printable, soft-broken where it grows too long.
void quote_line(const std::string& line, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  size_t column = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    // A blank or TAB at the end of a line is encoded, as it could be lost on the way.
    const bool last = i + 1 == line.size();
    char token[4] = {};
    if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
      token[0] = static_cast<char>(c);
    } else {
      token[0] = '=';
      token[1] = kHex[c >> 4];
      token[2] = kHex[c & 0x0F];
    }
    const size_t size = std::char_traits<char>::length(token);
    // Room for the token and, unless it ends the line, a soft break after it.
    if (column + size > (last ? kQuotedPrintableLineBytes : kQuotedPrintableLineBytes - 1)) {
      *out += "=\r\n";
      column = 0;
    }
    *out += token;
    column += size;
  }
}

}  // namespace

std::string mail_quoted_printable(const std::string& lines) {
  std::string out;
  out.reserve(lines.size() + lines.size() / 2);
  size_t start = 0;
  // Text ending in CR LF stops here with no extra empty line.
  while (start < lines.size()) {
    const size_t end = lines.find("\r\n", start);
    quote_line(lines.substr(start, (end == std::string::npos ? lines.size() : end) - start), &out);
    if (end == std::string::npos) break;
    out += "\r\n";
    start = end + 2;
  }
  return out;
}
