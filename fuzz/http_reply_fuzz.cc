// An HTTP server's answer of any bytes: read by the on-line services' client (head, framing,
// chunked or counted body), cut into receives of the size the first byte gives. The head's fields
// are looked up again in the head text; the request sent must be the request's text, and the body
// the sink got must be what the outcome counts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_net.h"
#include "online/http_client.h"
#include "online/http_response_head.h"

namespace {

class KeptBody : public HttpAnswerSink {
 public:
  explicit KeptBody(bool take_body) : take_body_(take_body) {}
  bool on_head(const HttpResponseHead&) override { return take_body_; }
  bool on_body(const char* data, size_t size) override {
    body.append(data, size);
    return body.size() <= (1u << 20);
  }
  std::string body;

 private:
  bool take_body_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const brz_fuzz::FakePeer& peer = brz_fuzz::FakePeer::start(data + 1, size - 1, data[0]);
  HttpRequest request;
  request.host = "service.example.org";
  request.target = "/cgi-bin/brz9";
  request.method = "POST";
  request.body = "brzRemCall01=1";
  KeptBody sink((data[0] & 0x80) == 0);
  HttpOutcome outcome;
  const bool whole = HttpExchange(HttpEndpoint{"service.example.org", 80}, request, 5, &sink, &outcome);
  if (outcome.sent && peer.sent != HttpRequestText(request)) std::abort();
  if (static_cast<int64_t>(sink.body.size()) != outcome.body_bytes) std::abort();
  if (whole && !outcome.head_read) std::abort();
  if (outcome.head_read) {
    if (outcome.head.text.size() > kHttpHeadLimit) std::abort();
    if (!outcome.head.chunked && outcome.head.content_length >= 0 && outcome.body_read &&
        outcome.body_bytes != outcome.head.content_length) {
      std::abort();
    }
    HeadField(outcome.head.text, "Location");
    HeadField(outcome.head.text, "Content-Type");
  }
  // The whole input read as a head on its own.
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t end = FindHeadEnd(text.data(), text.size());
  if (end > text.size()) std::abort();
  HttpResponseHead head;
  std::string error;
  ParseResponseHead(end > 0 ? text.substr(0, end) : text, &head, &error);
  return 0;
}
