// Parsing and building portal addresses.
#include "online/location_info.h"

#include <cstring>

#include "text/log_file.h"

namespace {

// Splits an address into scheme, host, path and query, and joins the parts again with a session
// token in the query. parse() cuts the query off first, then the scheme, then path and port, so
// that each search sees only the text still left, and it keeps the parts in the object's members.
// build() reads those members, so it belongs after parse(), and it passes each "name=value" field
// through the virtual query_value(), where a subclass can supply other values.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool HostChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c == '-' || c == '[' || c == ']' || c == '_' ||
         c == '~' || c == '.';
}

}  // namespace

bool location_info::fail(const char* why) {
  report_ += why;
  if (report_.size() > kReportMax) report_.resize(kReportMax);
  Brz_WriteToLogFile(report_.c_str());
  return false;
}

// The base must be another object than this one, because the own fields are cleared before the
// base's are read. The default scheme is taken as given, so it must be lower case and end with its
// colon to match the comparisons below.
bool location_info::parse(const char* address, const location_info* base, const char* default_scheme) {
  std::string text = address == nullptr ? "" : address;
  report_ = text.substr(0, kReportMax);
  scheme_.clear();
  host_.clear();
  path_.clear();
  query_.clear();
  has_host_ = has_path_ = has_query_ = false;
  const size_t question = text.find('?');
  if (question != std::string::npos) {
    query_ = text.substr(question + 1);
    has_query_ = true;
    text.erase(question);
  }
  const size_t colon = text.find(':');
  const size_t dot = text.find('.');
  // A colon after the first dot belongs to a port, so "a.test:80" is not read as having a scheme.
  if (colon != std::string::npos && colon > 0 && (dot == std::string::npos || colon < dot) &&
      colon + 1 <= kSchemeMax) {
    scheme_ = Lower(text.substr(0, colon + 1));
    text.erase(0, colon + 1);
  } else if (Lower(text.substr(0, 4)) == "www.") {
    scheme_ = "http:";
  } else if (default_scheme != nullptr && default_scheme[0] != 0) {
    scheme_ = default_scheme;
  } else if (base != nullptr && !base->scheme_.empty()) {
    scheme_ = base->scheme_;
    text = base->host_ + "/" + text;
    // Joining can double a slash: host "a.test" and "/x" give "a.test//x", reduced here to
    // "a.test/x". The query is already cut off, so its own slashes stay.
    for (size_t at; (at = text.find("//")) != std::string::npos;) text.erase(at, 1);
  } else {
    return fail("  Error! (NO base and NO protocol)");
  }
  if (scheme_ == "mailto:") {
    host_ = text;
    has_host_ = true;
    return true;
  }
  if (scheme_ == "file:") {
    for (int i = 0; i < 2 && !text.empty() && text[0] == '/'; ++i) text.erase(0, 1);
    host_ = text;
    has_host_ = true;
    return true;
  }
  if (scheme_ != "http:") return false;
  while (!text.empty() && text[0] == '/') text.erase(0, 1);
  const size_t slash = text.find('/');
  if (slash != std::string::npos) {
    path_ = text.substr(slash + 1);
    has_path_ = true;
    text.erase(slash);
  }
  const size_t port = text.find(':');
  if (port != std::string::npos) text.erase(port);
  host_ = Lower(text);
  has_host_ = true;
  bool latin = host_.find('.') != std::string::npos;
  for (char c : host_) latin = latin && HostChar(c);
  if (!latin) return fail("  Error! (NO '.' or NOT Latin)");
  return true;
}

bool location_info::query_value(const char* name, std::string* value) {
  if (has_token_ && std::strcmp(name, "SSr") == 0) {
    *value = token_;
    return true;
  }
  return false;
}

bool location_info::build(std::string* out, const char* token) {
  has_token_ = token != nullptr;
  token_ = token == nullptr ? "" : token;
  std::string query;
  if (!has_query_) {
    if (has_token_) query = "SSr=" + token_;
  } else {
    bool token_met = false;
    size_t start = 0;
    // The "<=" gives an empty field after a final "&" its own pass, so "a=1&" keeps its "&".
    while (start <= query_.size()) {
      size_t end = query_.find('&', start);
      if (end == std::string::npos) end = query_.size();
      const std::string field = query_.substr(start, end - start);
      if (!query.empty()) query += "&";
      const size_t eq = field.find('=');
      if (eq == std::string::npos) {
        query += field;
      } else {
        const std::string name = field.substr(0, eq);
        std::string value = field.substr(eq + 1);
        token_met = token_met || name == "SSr";
        // When this gives false, value still holds the field's own text. With token "T",
        // "id=5&SSr=old" becomes "id=5&SSr=T".
        query_value(name.c_str(), &value);
        query += name + "=" + value;
      }
      start = end + 1;
    }
    if (has_token_ && !token_met) query += (query.empty() ? "SSr=" : "&SSr=") + token_;
  }
  *out = scheme_ + "//" + host_ + "/" + path_;
  if (!query.empty() || has_query_) *out += "?" + query;
  return !scheme_.empty() || !host_.empty();
}
