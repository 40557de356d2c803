// The HTTP client of the on-line services: one request over one TCP connection ("Connection:
// close", CR LF line ends), the answer's head read and its body handed on piece by piece, decoded
// when chunked. A body is complete only as its framing says: exactly the announced length, the
// last chunk of a chunked body, or the close when neither is given.
#ifndef BRZ_ONLINE_HTTP_CLIENT_H_
#define BRZ_ONLINE_HTTP_CLIENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "online/http_response_head.h"

// One request.
struct HttpRequest {
  std::string method = "GET";
  std::string target = "/";         // the path, or the absolute address when sent to a proxy
  std::string version = "HTTP/1.1";
  std::string host;                 // the Host field
  std::vector<std::string> fields;  // further header lines, without their line ends
  std::string body;                 // sent with a Content-Length when not empty
};

// Where the request goes: the server, or the proxy.
struct HttpEndpoint {
  std::string host;
  int port = 80;
};

// Receives the answer.
class HttpAnswerSink {
 public:
  virtual ~HttpAnswerSink() = default;
  // The head has come; false leaves the body unread (the exchange then ends without error).
  virtual bool on_head(const HttpResponseHead& /*head*/) { return true; }
  // The next bytes of the (decoded) body; false stops the exchange as failed.
  virtual bool on_body(const char* data, size_t size) = 0;
};

// What came of an exchange.
struct HttpOutcome {
  bool sent = false;        // connected and the request sent
  bool head_read = false;   // the head came and was understood
  bool body_read = false;   // the body was read to its end as framed
  HttpResponseHead head;
  int64_t body_bytes = 0;   // body bytes handed to the sink
  int socket_error = 0;     // the socket code of a network failure (0: none)
  bool send_failed = false; // the failure was in sending the request
  std::string error;        // what went wrong ("" on success)
};

// The request's text: request line, Host, the fields, "Connection: close", Content-Length when a
// body is given, the empty line and the body.
std::string HttpRequestText(const HttpRequest& request);

// Runs the exchange with connect and receive time-outs of timeout_seconds. Gives true when the
// head was read and, unless the sink declined it, the body to its end; else false with
// outcome->error saying what happened.
bool HttpExchange(const HttpEndpoint& to, const HttpRequest& request, int timeout_seconds,
                  HttpAnswerSink* sink, HttpOutcome* outcome);

#endif  // BRZ_ONLINE_HTTP_CLIENT_H_
