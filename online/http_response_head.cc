// The head of an HTTP answer: finding its end and reading its fields.
#include "online/http_response_head.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace {

// Finds where the head of an HTTP answer ends and turns its text into a status, a body framing and
// a redirect target. A caller first runs FindHeadEnd on the bytes received so far, then hands the
// head without its empty line to ParseResponseHead. HeadField looks up a further field in such a
// text by splitting it again. Both readers share Lines, Trim and the name comparison, which folds
// ASCII letters only and so does not depend on the locale.
bool SameNameIgnoringCase(const std::string& a, const char* b) {
  const size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

// The lines of the head, CR LF or LF ended, without their ends.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With "<=", even an empty text gives one empty line, so ParseResponseHead can take
  // lines.front() without a check.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

size_t FindHeadEnd(const char* data, size_t size) {
  for (size_t i = 0; i + 1 < size; ++i) {
    if (data[i] != '\n') continue;
    if (data[i + 1] == '\n') return i + 2;
    // "A", CR LF, CR LF is found at i = 2 and gives 5. If the last LF has not arrived, the result
    // is 0 and the caller tries again with more bytes.
    if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n') return i + 3;
  }
  return 0;
}

std::string HeadField(const std::string& text, const char* name) {
  const std::vector<std::string> lines = Lines(text);
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) continue;
    if (SameNameIgnoringCase(Trim(lines[i].substr(0, colon)), name)) {
      return Trim(lines[i].substr(colon + 1));
    }
  }
  return "";
}

bool ParseResponseHead(const std::string& text, HttpResponseHead* out, std::string* error) {
  *out = HttpResponseHead();
  out->text = text;
  const std::vector<std::string> lines = Lines(text);
  const std::string& status_line = lines.front();
  const size_t blank = status_line.find(' ');
  // In "HTTP/1.1 200 OK" the first blank is at 8, the digits are at 9 to 11, and position 12 must
  // be a blank or the end of the line.
  if (status_line.compare(0, 5, "HTTP/") != 0 || blank == std::string::npos ||
      status_line.size() < blank + 4 || !std::isdigit(static_cast<unsigned char>(status_line[blank + 1])) ||
      !std::isdigit(static_cast<unsigned char>(status_line[blank + 2])) ||
      !std::isdigit(static_cast<unsigned char>(status_line[blank + 3])) ||
      (status_line.size() > blank + 4 && status_line[blank + 4] != ' ')) {
    *error = "The server's answer is not HTTP: \"" + status_line.substr(0, 80) + "\".";
    return false;
  }
  // Cannot throw, since three digits were checked above.
  out->status = std::stoi(status_line.substr(blank + 1, 3));
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Trim(lines[i].substr(0, colon));
    const std::string value = Trim(lines[i].substr(colon + 1));
    if (SameNameIgnoringCase(name, "Content-Length")) {
      int64_t length = 0;
      // At most ten digits, read only while they are digits: the number cannot overflow.
      bool digits = !value.empty() && value.size() <= 10;
      for (size_t k = 0; digits && k < value.size(); ++k) {
        if (value[k] < '0' || value[k] > '9') digits = false;
        else length = length * 10 + (value[k] - '0');
      }
      // This also fails a chunked answer, although its length would be ignored. Ten digits can
      // still exceed the limit: 2147483648 is refused here.
      if (!digits || length > 0x7FFFFFFF) {
        *error = "The server announced an unusable length \"" + value.substr(0, 40) + "\".";
        return false;
      }
      // A repeated field with the same value is accepted; -1 marks that none has been seen.
      if (out->content_length >= 0 && out->content_length != length) {
        *error = "The server announced two different lengths.";
        return false;
      }
      out->content_length = length;
    } else if (SameNameIgnoringCase(name, "Transfer-Encoding")) {
      // Only the last coding counts: in "gzip, chunked" the last separator is at 5, and the rest
      // is "chunked".
      const size_t last = value.find_last_of(", ");
      out->chunked = SameNameIgnoringCase(last == std::string::npos ? value : value.substr(last + 1),
                                          "chunked");
    } else if (SameNameIgnoringCase(name, "Location") && out->location.empty()) {
      out->location = value;
    }
  }
  // Done after the loop because the two fields may come in either order.
  if (out->chunked) out->content_length = -1;
  return true;
}
