// Splitting addresses and the download's file name.
#include "online/url_parts.h"

#include <cctype>
#include <vector>

#include "engine/url_coding.h"
#include "platform/file_system.h"

// Takes http addresses apart and derives the name a download is stored under. SplitHttpAddress
// strips the scheme, cuts at the first "/", "?" or "#" and leaves the front to SplitHostPort;
// DownloadFileName works on a path alone. The splitters fill their outputs as they go, so these
// count only when true is returned.
bool SplitHostPort(const std::string& text, std::string* host, int* port) {
  const size_t colon = text.rfind(':');
  *port = 80;
  *host = text;
  // A "]" after the last colon means that the colon belongs to a bracketed IPv6 address: "[::1]"
  // has no port, "[::1]:8080" has one.
  if (colon != std::string::npos && text.find(']', colon) == std::string::npos) {
    const std::string digits = text.substr(colon + 1);
    // Five digits at most keep the value below 100000, so the sum cannot overflow.
    if (digits.empty() || digits.size() > 5) return false;
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > 65535) return false;
    *port = value;
    *host = text.substr(0, colon);
  }
  return !host->empty();
}

bool SplitHttpAddress(const std::string& address, UrlParts* out) {
  *out = UrlParts();
  std::string rest = address;
  const size_t scheme_end = rest.find("://");
  if (scheme_end != std::string::npos && rest.find('/') > scheme_end) {
    std::string scheme = rest.substr(0, scheme_end);
    // Setting this bit turns ASCII capitals into small letters, so "HTTP" matches.
    for (char& c : scheme) c = static_cast<char>(c | 0x20);
    if (scheme != "http") return false;
    rest.erase(0, scheme_end + 3);
  } else if (rest.compare(0, 2, "//") == 0) {
    rest.erase(0, 2);
  }
  const size_t slash = rest.find_first_of("/?#");
  const std::string authority = rest.substr(0, slash);
  if (slash != std::string::npos) out->path = rest.substr(slash);
  // "h.org?x=1" gives the path "/?x=1".
  if (!out->path.empty() && out->path[0] != '/') out->path.insert(0, "/");
  return SplitHostPort(authority, &out->host, &out->port);
}

bool DownloadFileName(const std::string& path, std::string* name, std::string* error) {
  std::string clean = path.substr(0, path.find_first_of("?#"));
  const size_t slash = clean.rfind('/');
  std::string last = slash == std::string::npos ? clean : clean.substr(slash + 1);
  // Every escape must be two hexadecimal digits and not NUL (the decoder would end the name there).
  bool escapes_sound = true;
  // In "a%4" the "%" is at 1 and the size is 3, so 1 + 2 < 3 fails and the escape is refused.
  for (size_t at = last.find('%'); at != std::string::npos; at = last.find('%', at + 1)) {
    escapes_sound = escapes_sound && at + 2 < last.size() &&
                    std::isxdigit(static_cast<unsigned char>(last[at + 1])) &&
                    std::isxdigit(static_cast<unsigned char>(last[at + 2])) && last.compare(at + 1, 2, "00") != 0;
  }
  std::vector<char> decoded(last.size() + 1);
  UrlDecode(decoded.data(), last.c_str());
  *name = decoded.data();
  // The decoded name is checked, so "a%2Fb" is refused as "a/b". If decoding left nothing, the
  // message shows the encoded form.
  if (!escapes_sound || !brz::fs::IsPlainName(name->c_str())) {
    *error = "The address names no file that can be stored: \"" + (name->empty() ? last : *name) + "\".";
    name->clear();
    return false;
  }
  return true;
}
