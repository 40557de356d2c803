// The SMTP dialogue of one message.
#include "online/tbrz_mail_abs.h"

#include "online/mail_lines.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Delivers one message over SMTP. The setters prepare the header lines and envelope addresses and
// must run before SndEMail, which goes through greeting, MAIL, RCPT, DATA and the closing dot.
// Each step passes through command, which keeps the reply code and marks the dialogue broken when
// no usable reply comes. Every exit after a successful connect goes through quit.
void log(const char* text) { Brz_WriteToLogFile(text); }

// The name "Ann" gives "TO:Ann<address>"; an empty name gives "TO:address".
std::string header_line(const char* tag, const char* name, const std::string& address) {
  std::string line = tag;
  const std::string clean_name = mail_header_value(name);
  if (!clean_name.empty()) {
    line += clean_name + "<" + address + ">";
  } else {
    line += address;
  }
  return line;
}

}  // namespace

// The buffer may be null; otherwise it must hold kMailErrorTextSize bytes and outlive the object,
// since later failures write to it.
TBrzMailAbs::TBrzMailAbs(char* error_text) : error_text_(error_text) {
  port_ = kMailDefaultPort;
  if (error_text_ != nullptr) error_text_[0] = '\0';
}

void TBrzMailAbs::set_host(const char* host) {
  StrCheckCopy(host_, mail_header_value(host).c_str(), sizeof host_);
}

// The bare address is kept for the envelope. An empty one leaves the line empty, which SndEMail
// reports as an error.
void TBrzMailAbs::set_from(const char* name, const char* address) {
  from_address_ = mail_header_value(address);
  from_line_ = from_address_.empty() ? "" : header_line("FROM:", name, from_address_);
}

void TBrzMailAbs::set_to(const char* name, const char* address) {
  to_address_ = mail_header_value(address);
  to_line_ = to_address_.empty() ? "" : header_line("TO:", name, to_address_);
}

void TBrzMailAbs::set_reply_to(const char* address) {
  const std::string value = mail_header_value(address);
  // Carries its own line end, unlike the FROM and TO lines, so an unset reply address adds no
  // blank line that would end the header early.
  reply_line_ = value.empty() ? "" : "Reply-To: " + value + "\r\n";
}

void TBrzMailAbs::set_mime(const char* content_type, const char* charset) {
  std::string type = mail_header_value(content_type != nullptr ? content_type : "text/plain;");
  // The charset follows as a further parameter on a tab-indented continuation line, so the type
  // must end in ";": "text/html" becomes "text/html;".
  if (type.find(';') == std::string::npos) type += ';';
  mime_ = "MIME-Version: 1.0\r\nContent-Type: " + type + "\r\n";
  if (charset != nullptr) mime_ += "\tcharset=\"" + mail_header_value(charset) + "\";\r\n";
}

std::string TBrzMailAbs::message_text(const char* body, const char* subject) const {
  std::string lines = mail_crlf_lines(body);
  // One overlong line switches the whole body to quoted-printable, and the encoding header below
  // must agree with that choice.
  const bool quoted = mail_has_long_line(lines);
  if (quoted) lines = mail_quoted_printable(lines);
  std::string text = from_line_ + "\r\n" + to_line_ + "\r\n" + reply_line_;
  text += "Subject: " + mail_header_value(subject) + "\r\n";
  text += mime_;
  text += quoted ? "Content-Transfer-Encoding: quoted-printable\r\n" : "Content-Transfer-Encoding: 8bit\r\n";
  text += "\r\n";
  text += lines;
  return text;
}

void TBrzMailAbs::set_error(const std::string& text) {
  if (error_text_ != nullptr) StrCheckCopy(error_text_, text.c_str(), kMailErrorTextSize);
}

void TBrzMailAbs::append_error(const std::string& text) {
  // The old text is copied into a string first, because set_error overwrites the same buffer.
  if (error_text_ != nullptr) set_error(std::string(error_text_) + text);
}

// Leaves broken_ alone; the caller has to set it after a failure.
bool TBrzMailAbs::send_bytes(const std::string& bytes) {
  if (connection_.SendAll(bytes)) return true;
  set_error(socket_error_or_unknown(connection_.error()));
  return false;
}

// A null name sends nothing and only reads a reply, as needed for the greeting. With no reply the
// code is 400, so the callers' ">= 400" tests cover refusals and dead connections alike.
int TBrzMailAbs::command(const char* name, const char* argument) {
  if (broken_) {  // nothing more is said on a dead dialogue
    reply_code_ = kNoReplyCode;
    return reply_code_;
  }
  if (name != nullptr) {
    std::string line = name;
    if (argument != nullptr) line += std::string(" ") + argument;
    // Leaves room for CR LF within the line limit.
    if (line.size() > kMailLineLimit - 2) line.resize(kMailLineLimit - 2);
    log(line.c_str());
    line += "\r\n";
    if (!send_bytes(line)) {
      broken_ = true;
      reply_code_ = kNoReplyCode;
      return reply_code_;
    }
  }
  smtp_reply reply;
  const bool read = read_smtp_reply(&connection_, &pending_, kMailLineLimit, &reply);
  if (!reply.received.empty()) log(reply.received.c_str());
  reply_code_ = reply.code;
  if (!read) {
    broken_ = true;  // closed, failed, timed out or garbled: nothing more is said on it
    if (reply.socket_error == brz::net::kErrTimedOut) timed_out_ = true;
    set_error(reply.socket_error != 0 ? socket_error_or_unknown(reply.socket_error)
                                      : std::string("no reply from the mail server"));
  } else if (reply.code >= 400) {
    // A refusal does not break the dialogue, so HELO or QUIT can still follow.
    set_error(std::to_string(reply.code) + " - " + reply.text);
  }
  return reply_code_;
}

void TBrzMailAbs::quit() {
  if (connected_ && !broken_) {
    // The reply to QUIT must not replace the code and error text of the step that ended the
    // dialogue.
    const int saved = reply_code_;
    char* saved_error = error_text_;
    error_text_ = nullptr;  // the reason of the failure stays
    command("QUIT", nullptr);
    error_text_ = saved_error;
    reply_code_ = saved;
  }
  close_socket();
  pending_.clear();
}

bool TBrzMailAbs::SndEMail(const char* body, const char* subject) {
  log(">>> TBrzMailAbs::SndEMail");
  pending_.clear();
  timed_out_ = false;
  broken_ = false;
  if (!connect_socket()) {
    timed_out_ = connection_.error() == brz::net::kErrTimedOut;
    set_error(host_[0] == '\0' ? "NO DOMAIN!"
              : port_ == 0    ? "ZERO PORT NUMBER!"
                              : socket_error_or_unknown(connection_.error()));
    reply_code_ = kNoReplyCode;
    return false;
  }
  log("p1");
  // HELO is tried only after EHLO was refused; on a broken dialogue it returns 400 without
  // sending.
  if (command(nullptr, nullptr) >= 400 ||
      (command("EHLO", host_) >= 400 && command("HELO", host_) >= 400)) {
    log("Not initialized SendMail return on pt.#1");
    quit();
    return false;
  }
  log("p2");
  log("p2.1");
  if (from_line_.empty()) {
    set_error("Enter your valid e-mail address!");
    quit();
    return false;
  }
  log("p3");
  if (command("MAIL", ("FROM:<" + from_address_ + ">").c_str()) >= 400) {
    // The server's refusal is already in the buffer, so the address line is added after it.
    append_error(" " + from_line_);
    log("Error From address! SendMail return on pt.#2");
    quit();
    return false;
  }
  log("p4");
  if (to_line_.empty()) {
    set_error("Not valid TO: Address!");
    quit();
    return false;
  }
  log("p5");
  log("p6");
  const int rcpt = command("RCPT", ("TO:<" + to_address_ + ">").c_str());
  log("p7");
  if (rcpt >= 400) {
    append_error(" " + to_line_);
    log("Error To address! SendMail return on pt.#3");
    quit();
    return false;
  }
  log("p8");
  const int data = command("DATA", nullptr);
  log("p9");
  if (data >= 400) {
    log("Error initialized tag DATA SendMail return on pt.#4");
    quit();
    return false;
  }
  log("p10");
  const std::string message = message_text(body, subject);
  // The first blank line ends the headers; adding 4 keeps it with them, so mail_data_lines sees
  // the body alone.
  const size_t body_start = message.find("\r\n\r\n") + 4;
  const std::string lines = mail_data_lines(message.c_str() + body_start);
  if (!send_bytes(message.substr(0, body_start)) || !send_bytes(lines)) {
    // Stops quit from sending QUIT, which the server would take as message text.
    broken_ = true;
    log("Error sending the message text");
    quit();
    return false;
  }
  log("p-xx-019");
  log("p-xx-020");
  // The reply to the lone dot tells whether the message was accepted. Its code is kept before quit
  // closes the connection.
  const int accepted = command(".", nullptr);
  quit();
  log("p-zz-001");
  log("<<< TBrzMailAbs::SndEMail");
  return accepted < 400;
}
