// URL decoding and encoding of query-string pieces, and the CGI server name.
#include "engine/url_coding.h"

#include <cstdlib>

namespace {

// The value of a hexadecimal digit, or -1 for any other character.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// True for the bytes that UrlEncode writes as an escape.
bool NeedsEscape(unsigned char c) {
  return c < 32 || c > 127 || c == '&' || c == '=' || c == '+' || c == '%';
}

}  // namespace

char* UrlDecode(char* out, const char* in) {
  if (out == nullptr) return nullptr;
  char* w = out;
  const char* r = in != nullptr ? in : "";
  while (*r != '\0') {
    if (*r == '+') {
      *w++ = ' ';
      ++r;
      continue;
    }
    if (*r != '%') {
      *w++ = *r++;
      continue;
    }
    int high = HexValue(r[1]);
    if (high < 0) break;  // no digit (or the end): the byte 0 ends the decoded text
    if (r[2] == '\0') {   // one digit and the end: that digit's byte is the last one
      *w++ = static_cast<char>(high);
      break;
    }
    int low = HexValue(r[2]);
    char byte = static_cast<char>(low < 0 ? high : high * 16 + low);
    if (byte == '\0') break;
    *w++ = byte;
    r += 3;
  }
  *w = '\0';
  return out;
}

bool UrlEncode(char* out, int32_t out_size, const char* in) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (out == nullptr || out_size < 1) return false;
  int32_t n = 0;
  const unsigned char* r = reinterpret_cast<const unsigned char*>(in != nullptr ? in : "");
  for (; *r != '\0'; ++r) {
    int32_t need = *r != ' ' && NeedsEscape(*r) ? 3 : 1;
    if (n + need >= out_size) break;
    if (*r == ' ') {
      out[n++] = '+';
    } else if (need == 3) {
      out[n++] = '%';
      out[n++] = kDigits[*r >> 4];
      out[n++] = kDigits[*r & 0x0F];
    } else {
      out[n++] = static_cast<char>(*r);
    }
  }
  out[n] = '\0';
  return *r == '\0';
}

const char* ServerNameEnv() {
  const char* name = std::getenv("SERVER_NAME");
  return name != nullptr ? name : "";
}
