// The wire forms of header values and mail bodies.
#include "online/mail_lines.h"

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
  bool line_start = true;
  for (char c : lines) {
    if (line_start && c == '.') out += '.';
    out += c;
    line_start = c == '\n';
  }
  if (!out.empty() && !line_start) out += "\r\n";
  return out;
}
