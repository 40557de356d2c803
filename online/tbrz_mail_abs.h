// TBrzMailAbs: the SMTP client that hands one plain-text message to the mail host: EHLO (HELO
// when refused), MAIL FROM:<address>, RCPT TO:<address>, DATA with the header lines "FROM:",
// "TO:", "Subject:" and the MIME block, an empty line and the body, then QUIT. Every line ends
// CR LF, body lines starting with "." are doubled, a body with a line longer than SMTP carries goes
// in quoted-printable, and no control byte of an address, name or subject reaches a header or a
// command.
#ifndef BRZ_ONLINE_TBRZ_MAIL_ABS_H_
#define BRZ_ONLINE_TBRZ_MAIL_ABS_H_

#include <cstddef>
#include <string>

#include "online/smtp_reply.h"
#include "online/tbrz_socket_abs.h"

// Bytes of the caller's error text buffer.
inline constexpr size_t kMailErrorTextSize = 1024;
// Longest command line and reply read.
inline constexpr size_t kMailLineLimit = 16000;
// The mail port unless told otherwise.
inline constexpr int kMailDefaultPort = 25;

class TBrzMailAbs : public TBrzSocketAbs {
 public:
  // REQUIRES: error_text is null or kMailErrorTextSize bytes and outlives the client.
  explicit TBrzMailAbs(char* error_text);

  // The SMTP host (cut to kSocketHostSize - 1 bytes); also the EHLO argument.
  void set_host(const char* host);
  // The sender and recipient: the header line "FROM:" or "TO:" with "name<address>", or the
  // address alone when the name is null or empty; the envelope takes the address alone.
  void set_from(const char* name, const char* address);
  void set_to(const char* name, const char* address);
  // The header line "Reply-To: <address>" (none for a null or empty address).
  void set_reply_to(const char* address);
  // The MIME block: "MIME-Version: 1.0", "Content-Type: " and the type ("text/plain;" for null,
  // ";" added when it has none), with a character set "\tcharset=\"<set>\";";
  // each line ended by CR LF. The message adds "Content-Transfer-Encoding: 8bit", or
  // "quoted-printable" for a body with a line longer than kMailMaxLineBytes.
  void set_mime(const char* content_type, const char* charset);

  // The dialogue on the port (kMailDefaultPort unless set); true when the server accepted the
  // message. On failure the error text (when given) holds the reason or the server's reply
  // "<code> - <text>".
  bool SndEMail(const char* body, const char* subject);

  // The message as DATA carries it before dot-stuffing: the header lines, the empty line and the
  // body in CR LF lines (quoted-printable when a line is too long).
  std::string message_text(const char* body, const char* subject) const;
  // True when the last dialogue ended because the host did not connect or answer in time.
  bool timed_out() const { return timed_out_; }
  const std::string& sender_address() const { return from_address_; }
  const std::string& recipient_address() const { return to_address_; }

 private:
  // Sends the command (with a blank and the argument when given) and CR LF, then reads the
  // reply; a null command only reads. Gives the reply code (kNoReplyCode without a reply).
  int command(const char* name, const char* argument);
  // Sends bytes; false (and the error text) when the connection failed.
  bool send_bytes(const std::string& bytes);
  void set_error(const std::string& text);
  void append_error(const std::string& text);
  // Sends QUIT and reads its reply while the dialogue stands (a reply came to every command),
  // then closes; after a time-out, a closed connection or a garbled reply it closes at once.
  void quit();

  std::string from_line_;
  std::string to_line_;
  std::string reply_line_;
  std::string mime_;
  std::string from_address_;
  std::string to_address_;
  std::string pending_;
  bool timed_out_ = false;
  bool broken_ = false;  // the last command got no whole reply, or a send failed
  char* error_text_;
};

#endif  // BRZ_ONLINE_TBRZ_MAIL_ABS_H_
