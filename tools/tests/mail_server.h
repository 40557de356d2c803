// The mail server of the end-to-end tests: the on-line tests' aiosmtpd peer (online/tests/
// smtp_peer.py) on 127.0.0.1 and a free port, started with the system's python and stopped by
// process id; the messages it recorded read back; and the program folder's setup pointed at it.
#ifndef BRZ_TOOLS_TESTS_MAIL_SERVER_H_
#define BRZ_TOOLS_TESTS_MAIL_SERVER_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/service_harness.h"

namespace brz_test {

// One message the server recorded: the envelope and the bytes of its DATA.
struct MailMessage {
  std::string from;
  std::vector<std::string> recipients;
  std::string data;
  std::string body;  // the body as Python's email package decodes it
};

class MailServer {
 public:
  ~MailServer() { Stop(); }

  // Starts the server in <folder>/smtp in a mode of smtp_peer.py ("accept", "refuse_rcpt", ...).
  ::testing::AssertionResult Start(const std::string& folder, const std::string& mode = "accept") {
    dir_ = folder + "/smtp";
    stdfs::create_directories(dir_);
    port_ = FreePort();
    if (port_ < 1) return ::testing::AssertionFailure() << "no free port for the mail server";
    brz::SpawnRequest peer;
    peer.argv = {"/usr/bin/python3", BRZ_SOURCE_ROOT "/online/tests/smtp_peer.py", std::to_string(port_), dir_, mode,
                 "5"};
    peer.error_file = dir_ + "/peer.stderr";
    return service_.StartOnFile(peer, dir_ + "/ready");
  }
  void Stop() { service_.Stop(); }
  int32_t port() const { return port_; }

  std::vector<MailMessage> Messages() const {
    std::vector<MailMessage> out;
    for (int n = 0; stdfs::exists(dir_ + "/msg-" + std::to_string(n) + ".eml"); ++n) {
      MailMessage mail;
      const std::string env = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".env");
      size_t at = 0;
      for (size_t end; (end = env.find('\n', at)) != std::string::npos; at = end + 1) {
        (at == 0 ? mail.from : mail.recipients.emplace_back()) = env.substr(at, end - at);
      }
      mail.data = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".eml");
      mail.body = ReadFile(dir_ + "/msg-" + std::to_string(n) + ".body");
      out.push_back(mail);
    }
    return out;
  }

  // The lines the server noted (EHLO, MAIL, RCPT, QUIT; in the mode "silent" CONNECT, every line
  // read, CLOSED), each ended by LF.
  std::string Commands() const { return ReadFile(dir_ + "/commands.log"); }

  // The setup file of the program folder sends its mail here (time-out 3 seconds), and its
  // regional offices are Moscow (RU:77) and Petersburg (RU:78) with their Russian names.
  void Configure(const std::string& program) const {
    std::string setup;
    for (const std::string& line : SetupLines(ReadFile(program + "/brz9x.ini"))) {
      if (line.rfind("eMail_DomainName=", 0) == 0 || line.rfind("eMail_Port=", 0) == 0 ||
          line.rfind("eMail_TimeOut=", 0) == 0) {
        continue;
      }
      setup += line + "\r\n";
      if (line == "[DEFAULTS]") {
        setup += "eMail_DomainName=127.0.0.1\r\neMail_Port=" + std::to_string(port_) + "\r\neMail_TimeOut=3\r\n";
      }
    }
    WriteFile(program + "/brz9x.ini", setup);
    WriteFile(program + "/patrns/brz9_sys.ini",
              "[language_localisations]\r\nru=brz9_ru.ini\r\n[country_localisations]\r\n[REGIONS]\r\n"
              "default=Head office|support@brazenhall.invalid\r\nRU:77=Moscow office|moscow@example.org\r\n"
              "RU:78=Petersburg office|spb@example.org\r\n");
    // Москва, Санкт-Петербург in Windows-1251.
    WriteFile(program + "/patrns/brz9_ru.ini",
              "[REGIONS]\r\nRU:77=\xcc\xee\xf1\xea\xe2\xe0\r\n"
              "RU:78=\xd1\xe0\xed\xea\xf2-\xcf\xe5\xf2\xe5\xf0\xe1\xf3\xf0\xe3\r\n");
  }

 private:
  // The lines of a setup file without their CR LF.
  static std::vector<std::string> SetupLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      std::string line = text.substr(at, end - at);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    if (at < text.size()) lines.push_back(text.substr(at));
    return lines;
  }

  std::string dir_;
  int32_t port_ = -1;
  Service service_{"smtp_peer.py"};
};

}  // namespace brz_test

#endif  // BRZ_TOOLS_TESTS_MAIL_SERVER_H_
