// The mail server of the on-line tests: smtp_peer.py (aiosmtpd's controller) on 127.0.0.1 and a
// free port in one of its modes, started with the system's python and stopped by process id; the
// messages it recorded read back.
#ifndef BRZ_ONLINE_TESTS_SMTP_PEER_H_
#define BRZ_ONLINE_TESTS_SMTP_PEER_H_

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "online/tests/test_peers.h"
#include "platform/tcp_socket.h"
#include "tools/tests/service_harness.h"

namespace online_test {

// One message the server recorded.
struct received_mail {
  std::string from;                     // the MAIL FROM address
  std::vector<std::string> recipients;  // the RCPT TO addresses
  std::string data;                     // the message bytes, dot-stuffing removed
  std::string body;                     // its body decoded by Python's email package
};

class SmtpPeer {
 public:
  // Starts the server in <folder>/smtp; mode as in smtp_peer.py, delay for "slow"; on the port
  // when given, else on a free one.
  ::testing::AssertionResult Start(const std::string& folder, const std::string& mode, int delay_seconds = 5,
                                   int port = 0) {
    dir_ = folder + "/smtp";
    stdfs::create_directories(dir_);
    port_ = port > 0 ? port : brz_test::FreePort();
    if (port_ < 1) return ::testing::AssertionFailure() << "no free port for the mail server";
    brz::SpawnRequest peer;
    peer.argv = {"/usr/bin/python3", SourceDir() + "/online/tests/smtp_peer.py", std::to_string(port_), dir_,
                 mode, std::to_string(delay_seconds)};
    peer.error_file = dir_ + "/peer.stderr";
    return service_.StartOnFile(peer, dir_ + "/ready");
  }
  void Stop() { service_.Stop(); }
  int port() const { return port_; }

  // The messages recorded, in order.
  std::vector<received_mail> Messages() const {
    std::vector<received_mail> out;
    for (int n = 0; stdfs::exists(dir_ + "/msg-" + std::to_string(n) + ".eml"); ++n) {
      received_mail mail;
      const std::string env = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".env");
      size_t at = 0;
      for (size_t end; (end = env.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = env.substr(at, end - at);
        if (at == 0) {
          mail.from = line;
        } else {
          mail.recipients.push_back(line);
        }
      }
      mail.data = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".eml");
      mail.body = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".body");
      out.push_back(mail);
    }
    return out;
  }
  // The command lines the server read (EHLO, HELO, MAIL, RCPT, QUIT), each ended by LF.
  std::string Commands() const { return ReadFile(dir_ + "/commands.log"); }
  // Waits (at most 20 seconds, polling) until the command lines hold the text; true when they do.
  bool AwaitCommand(const std::string& text) const {
    for (int i = 0; i < 400; ++i) {
      if (Commands().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string dir_;
  int port_ = -1;
  brz_test::Service service_{"smtp_peer.py"};
};

// Counts the receives that ended in a time-out, over the real socket calls, while it lives.
class TimeOutCounter {
 public:
  TimeOutCounter() {
    count_ = 0;
    brz::net::Calls().receive = [](int fd, void* buffer, size_t size, int* error) -> int64_t {
      const int64_t n = brz::net::RealCalls().receive(fd, buffer, size, error);
      if (n < 0 && *error == brz::net::kErrTimedOut) ++count_;
      return n;
    };
  }
  ~TimeOutCounter() { brz::net::Calls().receive = brz::net::RealCalls().receive; }
  int count() const { return count_; }

 private:
  static inline int count_ = 0;
};

}  // namespace online_test

#endif  // BRZ_ONLINE_TESTS_SMTP_PEER_H_
