// module_send_mail: one plain-text mail of the module through its mail host ([DEFAULTS]
// eMail_DomainName, also the EHLO argument; port eMail_Port, default 25; time-out eMail_TimeOut
// seconds, default 30), and module_mail_transport, the users' mail transport over it.
#ifndef BRZ_ONLINE_MODULE_SEND_MAIL_H_
#define BRZ_ONLINE_MODULE_SEND_MAIL_H_

#include "users/user_services.h"

class XModule_abs_default;

inline constexpr char kMailPortKey[] = "eMail_Port";
inline constexpr char kMailTimeoutKey[] = "eMail_TimeOut";
inline constexpr char kMailCharset[] = "Windows-1251";

// What the mails of one command learn of the mail host: once it did not connect or answer in
// time, the command's later mails are not tried (the request answers within one time-out).
struct mail_host_state {
  bool silent = false;
};

// The reason kept with a mail that was not tried because the host had been silent.
inline constexpr char kMailHostSilent[] = "not tried: the mail host did not answer in time";

// Sends the mail (names may be null; a null content type is "text/plain;") with the character set
// "Windows-1251", and a Reply-To line when reply_to is not empty. With a host state that is
// silent, no connection is made and the mail fails at once; a time-out makes it silent. On failure
// the module error "error via send mail..." (language 18) is queued, the message is kept in the
// unsent folder below the log root and its file named in the log; false. The error text
// (kMailErrorTextSize bytes, may be null) holds the reason.
bool module_send_mail(XModule_abs_default* module, const char* sender_name, const char* sender_address,
                      const char* recipient_name, const char* recipient_address, const char* content_type,
                      const char* body, const char* subject, char* error_text, const char* reply_to = nullptr,
                      mail_host_state* host = nullptr);

// The users' mail transport of one module for one command: after a time-out its later mails fail
// at once.
class module_mail_transport : public user_mail_abs {
 public:
  // REQUIRES: module outlives the transport.
  explicit module_mail_transport(XModule_abs_default* module) : module_(module) {}
  bool send_mail(const char* sender_name, const char* sender_address, const char* recipient_name,
                 const char* recipient_address, const char* content_type, const char* body,
                 const char* subject, char* error_text) override {
    return module_send_mail(module_, sender_name, sender_address, recipient_name, recipient_address,
                            content_type, body, subject, error_text, nullptr, &host_);
  }

 private:
  XModule_abs_default* module_;
  mail_host_state host_;
};

#endif  // BRZ_ONLINE_MODULE_SEND_MAIL_H_
