// brz_mail: the mail of the module's fatal-error report, sent through the mail server of this
// machine (the loopback host) in one plain dialogue: EHLO (HELO when refused), VRFY of sender and
// recipient (a refusal does not stop the mail), MAIL FROM:<sender>, RCPT TO:<recipient>, DATA
// with "Sender:", "Subject:", "To:", the MIME lines, one empty line and the text. fatal_mail_sender
// is the transport that the programs install with SetFatalMailSender.
#ifndef BRZ_ONLINE_BRZ_MAIL_H_
#define BRZ_ONLINE_BRZ_MAIL_H_

#include <string>

#include "platform/tcp_socket.h"

// Longest reply read.
inline constexpr size_t kBrzMailReplyLimit = 32000;

class brz_mail {
 public:
  // The mail server on the loopback host at the port, each connect and reply waiting at most
  // timeout_seconds.
  explicit brz_mail(int port = 25, int timeout_seconds = 30) : port_(port), timeout_(timeout_seconds) {}

  // Sends the text (CR LF lines, "." lines doubled) with the subject; charset null: none named.
  // False with the error text (1,024 bytes, may be null) "mail connection error!" or
  // "send mail error <code>" when it did not go.
  bool send_message(const char* domain, const char* recipient, const char* sender, const char* subject,
                    const char* text, char* error_text, const char* charset);

 private:
  // The command and its reply code (400 when no reply came; after a reply that did not come, or
  // a send that failed, no further command is sent).
  int command(const std::string& line);

  int port_;
  int timeout_;
  bool connected_ = false;
  bool broken_ = false;
  brz::net::TcpConnection socket_;
  std::string domain_;
  std::string pending_;
};

// The fatal report's transport: brz_mail on port 25 without a character set.
bool fatal_mail_sender(const char* mail_domain, const char* sender, const char* recipient, const char* subject,
                       const char* body);

#endif  // BRZ_ONLINE_BRZ_MAIL_H_
