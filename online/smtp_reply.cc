// One SMTP reply read to its last line.
#include "online/smtp_reply.h"

#include <cctype>

namespace {

// Gathers one mail server reply from the connection, line by line. Bytes left in *pending are used
// before anything is received, and bytes after the final line go back there, so one string must
// serve all replies of a connection.
bool is_code(const std::string& line) {
  return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
         std::isdigit(static_cast<unsigned char>(line[1])) && std::isdigit(static_cast<unsigned char>(line[2]));
}

// The line without its CR LF (or LF).
std::string without_end(const std::string& line) {
  size_t n = line.size();
  if (n > 0 && line[n - 1] == '\n') --n;
  if (n > 0 && line[n - 1] == '\r') --n;
  return line.substr(0, n);
}

}  // namespace

bool read_smtp_reply(brz::net::TcpConnection* connection, std::string* pending, size_t limit,
                     smtp_reply* reply) {
  *reply = smtp_reply();
  std::string buffer = *pending;
  pending->clear();
  size_t line_start = 0;
  char chunk[4096];
  for (;;) {
    size_t end;
    while ((end = buffer.find('\n', line_start)) != std::string::npos) {
      const std::string line = without_end(buffer.substr(line_start, end + 1 - line_start));
      line_start = end + 1;
      if (!is_code(line)) {
        reply->received = buffer.substr(0, line_start);
        return false;
      }
      // "250-SIZE" continues the reply; "250 OK" ends it with code 250 and text "OK".
      if (line.size() == 3 || line[3] == ' ') {
        reply->received = buffer.substr(0, line_start);
        *pending = buffer.substr(line_start);
        reply->code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
        reply->text = line.size() > 4 ? line.substr(4) : "";
        return true;
      }
    }
    // Checked only when no complete line is left, so a reply that ends within the bytes already
    // read is still accepted.
    if (buffer.size() > limit) {
      reply->received = buffer.substr(0, limit);
      return false;
    }
    const int64_t n = connection->Receive(chunk, sizeof chunk);
    if (n <= 0) {
      // Zero means the peer closed the connection, which leaves socket_error at 0.
      if (n < 0) reply->socket_error = connection->error();
      reply->received = buffer;
      return false;
    }
    buffer.append(chunk, static_cast<size_t>(n));
  }
}
