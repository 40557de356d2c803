// Making and reading the desktop's own file addresses, and the own script address test.
#include "site/brz_addresses.h"

#include <cstring>

#include "engine/localiser.h"

namespace {

// Converts between absolute paths and the desktop's own addresses, and recognises script
// addresses. Writing escapes every byte outside the set accepted here, including '?', '#' and '%',
// so reading can cut at a bare '?' or '#' without losing part of a file name. Both readers go
// through AfterRoot, which checks scheme and host and hands back the rest for the caller to test.
bool IsUnreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' ||
         c == '-' || c == '.' || c == '_' || c == '~';
}

// Whether the text begins with the prefix, ASCII letters compared without case.
bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    char a = *text;
    char b = *prefix;
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    // A text shorter than the prefix stops here, as its NUL differs from the prefix character, so
    // nothing beyond its end is read.
    if (a != b || a == '\0') return false;
  }
  return true;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "<scheme>://<host>" at the start of the address, the scheme without case; gives the rest.
const char* AfterRoot(const char* address, const char* scheme, const char* host) {
  if (!StartsWithNoCase(address, scheme)) return nullptr;
  const char* at = address + std::strlen(scheme);
  if (std::strncmp(at, "://", 3) != 0) return nullptr;
  at += 3;
  const size_t host_length = std::strlen(host);
  if (std::strncmp(at, host, host_length) != 0) return nullptr;
  // The host is matched as a prefix, so callers must check that the rest starts with '/';
  // otherwise a longer host name would pass too.
  return at + host_length;
}

}  // namespace

std::string brz_file_address(const char* path) {
  if (path == nullptr || path[0] != '/') return std::string();
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = std::string(kBrzUriScheme) + "://" + kBrzPseudoHost;
  for (const char* c = path; *c != '\0'; ++c) {
    // The unsigned type keeps bytes from 0x80 up as valid table indexes: 0xD0 gives 13 and 0,
    // written "%D0".
    const unsigned char byte = static_cast<unsigned char>(*c);
    if (IsUnreserved(byte)) {
      out += *c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

bool brz_address_path(const char* address, std::string* path) {
  path->clear();
  if (address == nullptr) return false;
  const char* rest = AfterRoot(address, kBrzUriScheme, kBrzPseudoHost);
  if (rest == nullptr || rest[0] != '/') return false;
  std::string decoded;
  for (const char* c = rest; *c != '\0' && *c != '?' && *c != '#'; ++c) {
    if (*c != '%') {
      decoded += *c;
      continue;
    }
    const int high = HexValue(c[1]);
    // The second digit is read only when the first is valid, so an address ending in '%' is
    // refused without reading past its NUL.
    const int low = high < 0 ? -1 : HexValue(c[2]);
    if (low < 0) return false;
    const char byte = static_cast<char>(high * 16 + low);
    if (byte == '\0') return false;
    decoded += byte;
    c += 2;
  }
  // Levels are checked after decoding, so "%2e%2e" and an encoded '/' count as what they decode
  // to. For "/a/../b" the levels are "a" and then "..", which refuses the address; empty levels
  // pass.
  size_t start = 1;
  while (start <= decoded.size()) {
    size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string level = decoded.substr(start, end - start);
    if (level == "." || level == "..") return false;
    start = end + 1;
  }
  *path = decoded;
  return true;
}

bool is_own_script_address(const char* address, const char* pseudo_host, const char* scripts_folder) {
  if (address == nullptr || pseudo_host == nullptr || scripts_folder == nullptr) return false;
  const char* rest = AfterRoot(address, "http", pseudo_host);
  if (rest == nullptr) rest = AfterRoot(address, kBrzUriScheme, pseudo_host);
  if (rest == nullptr || rest[0] != '/') return false;
  return std::strncmp(rest + 1, scripts_folder, std::strlen(scripts_folder)) == 0;
}
