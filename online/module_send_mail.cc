// The module's mail.
#include "online/module_send_mail.h"

#include "engine/setup_file.h"
#include "online/tbrz_mail_abs.h"
#include "online/unsent_mail.h"
#include "storage/fa_priv_ini_file.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

// Sends one mail with the module's settings and, when that fails, keeps the message and reports
// the failure. The settings come from the module's ini, or from defaults when it has none. Success
// returns at once; a silent host and a failed sending share the path below, which queues the
// module error, stores the message and logs where it went.
constexpr char kDefaultsSection[] = "DEFAULTS";

int32_t setup_number(XModule_abs_default* module, const char* key, int32_t default_value) {
  fa_PrivIniFile* ini = module->setup_ini();
  return ini != nullptr ? ini->GetLong(kDefaultsSection, key, default_value) : default_value;
}

}  // namespace

bool module_send_mail(XModule_abs_default* module, const char* sender_name, const char* sender_address,
                      const char* recipient_name, const char* recipient_address, const char* content_type,
                      const char* body, const char* subject, char* error_text, const char* reply_to,
                      mail_host_state* host) {
  // The reason is needed for the kept message and the log even when the caller passes no buffer.
  char own_error[kMailErrorTextSize] = {};
  char* error = error_text != nullptr ? error_text : own_error;
  TBrzMailAbs mail(error);
  mail.set_host(module->mail_domain());
  mail.set_port(setup_number(module, kMailPortKey, kMailDefaultPort));
  mail.set_timeout(setup_number(module, kMailTimeoutKey, kSocketDefaultTimeout));
  mail.set_from(sender_name, sender_address);
  mail.set_to(recipient_name, recipient_address);
  mail.set_reply_to(reply_to);
  mail.set_mime(content_type, kMailCharset);
  // Tested only after the mail is filled in, because its addresses and text are still needed to
  // keep the message.
  if (host != nullptr && host->silent) {
    StrCheckCopy(error, kMailHostSilent, kMailErrorTextSize);
  } else if (mail.SndEMail(body, subject)) {
    return true;
  } else if (host != nullptr && mail.timed_out()) {
    // Only a time-out marks the host silent; after another failure later mails are still tried.
    host->silent = true;
  }
  module->add_error_message(18, "error via send mail...");
  char log_root[kModuleBufferSize] = {};
  const std::string kept =
      module->log_folder(log_root)
          ? keep_unsent_mail(log_root, mail.sender_address(), mail.recipient_address(), error,
                             mail.message_text(body, subject))
          : std::string();
  // An empty name means that there was no log folder or that storing the message failed.
  Brz_WriteToLogFile((std::string("mail not sent: ") + error + "; " +
                      (kept.empty() ? std::string("the message could not be kept") : "kept in " + kept))
                         .c_str());
  return false;
}
