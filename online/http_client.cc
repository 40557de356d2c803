// The HTTP client: the request text, reading the head, and the three body framings.
#include "online/http_client.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/tcp_socket.h"

namespace {

// Sends one request over a fresh connection and streams the answer to a sink. HttpExchange
// collects bytes through a Reader until the head is complete, parses it, then picks one of three
// body readers by the framing. Bytes that arrive along with the head stay in the Reader's pending
// text, so a body reader must use those up before it receives more. Body bytes reach the sink
// through Deliver, which also counts them. Failures are told by a false result with the text in
// the shared HttpOutcome.
constexpr size_t kPiece = 16384;

// Reads bytes from the connection into a buffer of pending bytes.
class Reader {
 public:
  Reader(brz::net::TcpConnection* connection, HttpOutcome* outcome)
      : connection_(connection), outcome_(outcome) {}

  // Receives more bytes into the pending text: their number, 0 at the close, -1 on failure
  // (outcome's error and code set).
  int64_t More() {
    // One call adds at most kPiece bytes, so the size checks made by callers between calls bound
    // how far pending can grow.
    char piece[kPiece];
    const int64_t n = connection_->Receive(piece, sizeof piece);
    if (n < 0) {
      outcome_->socket_error = connection_->error();
      outcome_->error = brz::net::socket_error_text(connection_->error());
      if (outcome_->error.empty()) outcome_->error = "The connection failed.";
    }
    if (n > 0) pending.append(piece, static_cast<size_t>(n));
    return n;
  }

  std::string pending;

 private:
  brz::net::TcpConnection* connection_;
  HttpOutcome* outcome_;
};

bool Deliver(HttpAnswerSink* sink, HttpOutcome* outcome, const char* data, size_t size) {
  // The sink is not called for empty pieces, so callers may pass an empty pending text.
  if (size == 0) return true;
  // Counted before the sink answers, so body_bytes includes a piece the sink refused.
  outcome->body_bytes += static_cast<int64_t>(size);
  if (!sink->on_body(data, size)) {
    if (outcome->error.empty()) outcome->error = "The received data could not be stored.";
    return false;
  }
  return true;
}

std::string ShortBodyText(int64_t got, int64_t announced) {
  return "The connection ended after " + std::to_string(got) + " of " + std::to_string(announced) +
         " bytes.";
}

// A body of an announced length; bytes beyond it make the answer fail.
bool ReadLengthBody(Reader* reader, HttpAnswerSink* sink, HttpOutcome* outcome, int64_t length) {
  for (;;) {
    // body_bytes doubles as the read position; it starts at 0 because HttpExchange resets the
    // outcome. With length 10 and 12 bytes pending, 10 are delivered and 2 stay behind, which
    // fails the answer below.
    const int64_t wanted = length - outcome->body_bytes;
    const size_t take = static_cast<size_t>(std::min<int64_t>(wanted, static_cast<int64_t>(reader->pending.size())));
    if (!Deliver(sink, outcome, reader->pending.data(), take)) return false;
    reader->pending.erase(0, take);
    if (outcome->body_bytes == length) break;
    const int64_t n = reader->More();
    if (n < 0) {
      // More() has already set the network error; the byte counts are added to it. At a plain
      // close, below, there is no such text, so it is set outright.
      outcome->error += " " + ShortBodyText(outcome->body_bytes, length);
      return false;
    }
    if (n == 0) {
      outcome->error = ShortBodyText(outcome->body_bytes, length);
      return false;
    }
  }
  // The server closes after the body ("Connection: close"); anything more is a broken answer.
  while (reader->pending.empty()) {
    const int64_t n = reader->More();
    if (n <= 0) {
      // More() records a time-out as a failure, so its text and code are wiped, or a whole body
      // would be reported along with an error.
      outcome->error.clear();
      outcome->socket_error = 0;
      return true;  // closed, or kept open and silent: the body was whole
    }
  }
  outcome->error = "The server sent more than the announced " + std::to_string(length) + " bytes.";
  return false;
}

// A body up to the close.
bool ReadToClose(Reader* reader, HttpAnswerSink* sink, HttpOutcome* outcome) {
  for (;;) {
    // Delivering comes before receiving because the first body bytes may already be pending behind
    // the head.
    if (!Deliver(sink, outcome, reader->pending.data(), reader->pending.size())) return false;
    reader->pending.clear();
    const int64_t n = reader->More();
    // Without an announced length, a clean close is the only sign of the end, so a receive error
    // must not count as one.
    if (n < 0) return false;
    if (n == 0) return true;
  }
}

// Takes one CR LF ended line from the pending bytes; false at the close or on failure.
bool TakeLine(Reader* reader, HttpOutcome* outcome, std::string* line) {
  for (;;) {
    const size_t end = reader->pending.find('\n');
    if (end != std::string::npos) {
      *line = reader->pending.substr(0, end);
      if (!line->empty() && line->back() == '\r') line->pop_back();
      reader->pending.erase(0, end + 1);
      return true;
    }
    // Reached only when no line end is pending, so data bytes waiting behind a size line do not
    // count against this limit.
    if (reader->pending.size() > 1024) {
      outcome->error = "The server sent a broken chunk.";
      return false;
    }
    const int64_t n = reader->More();
    if (n == 0) outcome->error = "The connection ended inside the chunked data.";
    if (n <= 0) return false;
  }
}

// A chunked body up to its last chunk (trailer fields are not read).
bool ReadChunked(Reader* reader, HttpAnswerSink* sink, HttpOutcome* outcome) {
  for (;;) {
    std::string line;
    if (!TakeLine(reader, outcome, &line)) return false;
    int64_t size = 0;
    size_t i = 0;
    for (; i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i])); ++i) {
      const char c = line[i];
      // Hexadecimal digits in either case: "1A" gives 1, then 1 * 16 + 10 = 26. Setting bit 0x20
      // turns 'A' into 'a'.
      size = size * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
      // Leaving at once keeps the next multiplication from overflowing; the test after the loop
      // then rejects the size.
      if (size > 0x7FFFFFFF) break;
    }
    // At least one digit is needed, and what follows the digits must begin with ';' or a blank;
    // that rest of the line is ignored.
    if (i == 0 || size > 0x7FFFFFFF || (i < line.size() && line[i] != ';' && line[i] != ' ')) {
      outcome->error = "The server sent a broken chunk.";
      return false;
    }
    if (size == 0) return true;
    int64_t left = size;
    while (left > 0) {
      if (reader->pending.empty()) {
        const int64_t n = reader->More();
        if (n == 0) outcome->error = "The connection ended inside the chunked data.";
        if (n <= 0) return false;
      }
      const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(reader->pending.size())));
      if (!Deliver(sink, outcome, reader->pending.data(), take)) return false;
      reader->pending.erase(0, take);
      left -= static_cast<int64_t>(take);
    }
    // The chunk's data is followed by a line end of its own. Anything before it means the data did
    // not match the announced size.
    if (!TakeLine(reader, outcome, &line)) return false;
    if (!line.empty()) {
      outcome->error = "The server sent a broken chunk.";
      return false;
    }
  }
}

}  // namespace

// Host, Connection and Content-Length are written here, so request.fields must not hold them or
// they would be sent twice.
std::string HttpRequestText(const HttpRequest& request) {
  std::string text = request.method + " " + request.target + " " + request.version + "\r\n";
  text += "Host: " + request.host + "\r\n";
  for (const std::string& field : request.fields) text += field + "\r\n";
  text += "Connection: close\r\n";
  if (!request.body.empty()) text += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
  text += "\r\n";
  text += request.body;
  return text;
}

bool HttpExchange(const HttpEndpoint& to, const HttpRequest& request, int timeout_seconds,
                  HttpAnswerSink* sink, HttpOutcome* outcome) {
  *outcome = HttpOutcome();
  brz::net::TcpConnection connection;
  // Takes the code and text from the connection, with the fallback when there is no text, and
  // returns false so that callers can return its result directly.
  const auto network_failure = [&](const char* fallback) {
    outcome->socket_error = connection.error();
    outcome->error = brz::net::socket_error_text(connection.error());
    if (outcome->error.empty()) outcome->error = fallback;
    return false;
  };
  if (!connection.Connect(to.host, to.port, timeout_seconds)) return network_failure("No connection.");
  connection.SetReceiveTimeout(timeout_seconds);
  if (!connection.SendAll(HttpRequestText(request))) {
    outcome->send_failed = true;
    return network_failure("The request could not be sent.");
  }
  outcome->sent = true;

  Reader reader(&connection, outcome);
  size_t head_end = 0;
  while ((head_end = FindHeadEnd(reader.pending.data(), reader.pending.size())) == 0) {
    // Stops a server that keeps sending without ever ending its head.
    if (reader.pending.size() > kHttpHeadLimit) {
      outcome->error = "The server's answer has more than " + std::to_string(kHttpHeadLimit) +
                       " bytes of headers.";
      return false;
    }
    const int64_t n = reader.More();
    if (n == 0) outcome->error = reader.pending.empty() ? "The server closed the connection without an answer."
                                                          : "The server's answer ended inside its headers.";
    if (n <= 0) return false;
  }
  // The end may arrive in the same piece that crosses the limit: with 16000 bytes pending and the
  // end found at 17000, the loop stops without having seen the excess.
  if (head_end > kHttpHeadLimit) {
    outcome->error = "The server's answer has more than " + std::to_string(kHttpHeadLimit) +
                     " bytes of headers.";
    return false;
  }
  std::string head_text = reader.pending.substr(0, head_end);
  while (!head_text.empty() && (head_text.back() == '\n' || head_text.back() == '\r')) head_text.pop_back();
  // What remains is the start of the body.
  reader.pending.erase(0, head_end);
  if (!ParseResponseHead(head_text, &outcome->head, &outcome->error)) return false;
  outcome->head_read = true;
  // Declining the body is a success, but body_read stays false; callers can tell the two cases
  // apart by it.
  if (!sink->on_head(outcome->head)) return true;
  bool whole;
  if (outcome->head.chunked) {
    whole = ReadChunked(&reader, sink, outcome);
  } else if (outcome->head.content_length >= 0) {
    whole = ReadLengthBody(&reader, sink, outcome, outcome->head.content_length);
  } else {
    whole = ReadToClose(&reader, sink, outcome);
  }
  outcome->body_read = whole;
  return whole;
}
