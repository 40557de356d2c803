// The fatal report's mail through the local mail server.
#include "online/brz_mail.h"

#include <cstdio>

#include "online/mail_lines.h"
#include "online/smtp_reply.h"
#include "online/tbrz_mail_abs.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Delivers one plain-text mail by an SMTP dialogue with the server on localhost. send_message
// builds the MIME part, connects, reads the greeting and then passes the steps through command,
// whose reply code decides how the dialogue goes on. A code of 400 or more means refusal, and
// kNoReplyCode counts as one, so refusals and lost connections share the failure exit at the end.
void log(const char* text) { Brz_WriteToLogFile(text); }

// A caller's buffer must hold kMailErrorTextSize bytes, since that is the limit passed on.
void set_error(char* error_text, const char* text) {
  if (error_text != nullptr) StrCheckCopy(error_text, text, kMailErrorTextSize);
}

}  // namespace

int brz_mail::command(const std::string& line) {
  if (broken_) return kNoReplyCode;  // nothing more is said on a dead dialogue
  smtp_reply reply;
  if (!socket_.SendAll(line + "\r\n") || !read_smtp_reply(&socket_, &pending_, kBrzMailReplyLimit, &reply)) {
    broken_ = true;
    return kNoReplyCode;
  }
  return reply.code;
}

bool brz_mail::send_message(const char* domain, const char* recipient, const char* sender, const char* subject,
                            const char* text, char* error_text, const char* charset) {
  set_error(error_text, "");
  domain_ = mail_header_value(domain);
  const std::string to = mail_header_value(recipient);
  const std::string from = mail_header_value(sender);
  std::string mail = "MIME-Version: 1.0\r\nContent-Type: text/plain;\r\n";
  if (charset != nullptr) mail += "\tcharset=\"" + mail_header_value(charset) + "\"\r\n";
  mail += "Content-Transfer-Encoding: 8bit\r\n\r\n";
  mail += mail_data_lines(text);

  // Bytes left by an earlier dialogue would otherwise be read as this server's greeting.
  pending_.clear();
  broken_ = false;
  connected_ = socket_.Connect("localhost", port_, timeout_) && socket_.SetReceiveTimeout(timeout_);
  smtp_reply greeting;
  if (connected_) connected_ = read_smtp_reply(&socket_, &pending_, kBrzMailReplyLimit, &greeting) &&
                               greeting.code < 400;
  if (!connected_) {
    if (socket_.error() == brz::net::kErrHostNotFound) {
      log("call gethostbyname(...) return NULL");
      log("localhost");
    } else if (!socket_.is_open()) {
      log("call connect(...) return(-1)");
    }
    set_error(error_text, "mail connection error!");
    log("ml.Connect(...) return(false);");
    socket_.Close();
    return false;
  }
  int code = command("EHLO " + domain_);
  // If EHLO broke the dialogue, this call returns kNoReplyCode at once and sends nothing.
  if (code >= 400) code = command("HELO " + domain_);
  if (code >= 400) {
    log("SendMail return on pt.#1");
  } else {
    // The VRFY replies are not stored in code, so a refusal is logged and the mail goes on.
    if (command("VRFY " + from) >= 400) log("SendMail pt.#2: VRFY of the sender refused");
    if (command("VRFY " + to) >= 400) log("SendMail pt.#3: VRFY of the recipient refused");
    // code still holds the good EHLO or HELO reply here, so a dialogue broken during VRFY has to
    // be turned into a failure explicitly.
    if (broken_) {
      code = kNoReplyCode;
      log("SendMail return on pt.#2");
    } else if ((code = command("MAIL FROM:<" + from + ">")) >= 400) {
      log("SendMail return on pt.#4");
    } else if ((code = command("RCPT TO:<" + to + ">")) >= 400) {
      log("SendMail return on pt.#5");
    } else if ((code = command("DATA")) < 400) {
      // These fields must stand before the MIME lines, because the empty line after those ends the
      // header.
      const std::string head = "Sender: " + from + "\r\nSubject: " + mail_header_value(subject) + "\r\nTo: " + to +
                               "\r\n";
      // The reply to the lone dot, not the one to DATA, decides whether the mail was accepted.
      code = socket_.SendAll(head + mail) ? command(".") : kNoReplyCode;
    }
  }
  // The reply to QUIT is dropped: the mail is already accepted, so a failure here must not change
  // the result.
  if (code < 400) command("QUIT");
  socket_.Close();
  connected_ = false;
  if (code >= 400) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "send mail error %d", code);
    set_error(error_text, buffer);
    log("ml.SendMail(...) return(false);");
    return false;
  }
  return true;
}

bool fatal_mail_sender(const char* mail_domain, const char* sender, const char* recipient, const char* subject,
                       const char* body) {
  brz_mail mail;
  return mail.send_message(mail_domain, recipient, sender, subject, body, nullptr, nullptr);
}
