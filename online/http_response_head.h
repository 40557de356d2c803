// The head of an HTTP answer: the status line and the header fields up to the first empty line,
// read into the status, the framing of the body (Content-Length, chunked) and the fields the
// clients use (Location). Field names compare without regard to case.
#ifndef BRZ_ONLINE_HTTP_RESPONSE_HEAD_H_
#define BRZ_ONLINE_HTTP_RESPONSE_HEAD_H_

#include <cstddef>
#include <cstdint>
#include <string>

// Most bytes of a head, the empty line included.
inline constexpr size_t kHttpHeadLimit = 16384;

struct HttpResponseHead {
  int status = 0;               // the number after the first blank of the status line
  int64_t content_length = -1;  // -1: none given
  bool chunked = false;         // Transfer-Encoding ends in "chunked" (Content-Length is then ignored)
  std::string location;         // Location, "" when none
  std::string text;             // the head as received, the empty line excluded
};

// Where the head ends in the received bytes: the offset just past the first empty line (CR LF
// CR LF, or a bare LF LF), or 0 while it has not come.
size_t FindHeadEnd(const char* data, size_t size);

// Reads a head (the bytes before the empty line). False with the reason in *error for a status
// line that is not "HTTP/<version> <3 digits>", a Content-Length that is not all digits, is
// larger than 2^31-1 or differs from an earlier one.
bool ParseResponseHead(const std::string& text, HttpResponseHead* out, std::string* error);

// The value of a field of the head (the first of that name, blanks around it trimmed); "" when
// the head has none.
std::string HeadField(const std::string& text, const char* name);

#endif  // BRZ_ONLINE_HTTP_RESPONSE_HEAD_H_
