// The mail server's answers of any bytes: the mail client's whole dialogue (greeting, EHLO or
// HELO, MAIL FROM, RCPT TO, DATA, the message, QUIT) run against a server that answers with the
// input, cut into receives of the size the first byte gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "online/tbrz_mail_abs.h"
#include "platform/tcp_socket.h"

namespace {

namespace net = brz::net;

struct Server {
  const uint8_t* answers = nullptr;
  size_t size = 0;
  size_t at = 0;
  size_t chunk = 1;
  std::string sent;
};

Server& server() {
  static Server s;
  return s;
}

int Resolve(const char*, int, std::vector<net::SocketAddress>* out, int*) {
  out->assign(1, net::SocketAddress{{127, 0, 0, 1}, 2});
  return 0;
}
int Open(int, int*) { return 7; }
int Connect(int, const net::SocketAddress&, int, int*) { return 0; }
int64_t Send(int, const void* data, size_t size, int*) {
  server().sent.append(static_cast<const char*>(data), size);
  return static_cast<int64_t>(size);
}
int SetReceiveTimeout(int, int, int*) { return 0; }
int64_t Receive(int, void* buffer, size_t size, int*) {
  Server& s = server();
  const size_t n = std::min({size, s.chunk, s.size - s.at});
  std::memcpy(buffer, s.answers + s.at, n);
  s.at += n;
  return static_cast<int64_t>(n);
}
int Close(int) { return 0; }

class QuietMail : public TBrzMailAbs {
 public:
  using TBrzMailAbs::TBrzMailAbs;
  void report_error(const char*) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool installed = [] {
    net::Calls() = net::SocketCalls{Resolve, Open, Connect, Send, SetReceiveTimeout, Receive, Close};
    return true;
  }();
  (void)installed;
  Server& s = server();
  s.answers = data + 1;
  s.size = size - 1;
  s.at = 0;
  s.chunk = 1 + data[0] % 64;
  s.sent.clear();
  char error[kMailErrorTextSize] = {};
  QuietMail mail(error);
  mail.set_host("mail.example.org");
  mail.set_from("Иван", "ivan@example.org");
  mail.set_to(nullptr, "office@example.org");
  mail.set_mime(nullptr, "windows-1251");
  mail.SndEMail("line one\r\n.dot line\r\nend", "subject");
  if (std::memchr(error, '\0', sizeof error) == nullptr) std::abort();
  // Whatever came back, what was sent ends with a whole line.
  if (!s.sent.empty() && (s.sent.size() < 2 || s.sent.compare(s.sent.size() - 2, 2, "\r\n") != 0)) std::abort();
  return 0;
}
