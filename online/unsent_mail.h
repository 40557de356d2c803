// The folder of unsent mail: every message that could not be handed over is kept whole, one file
// a message, in "<log root>/unsent_mail" (made 0700), so that it can be sent later by hand.
#ifndef BRZ_ONLINE_UNSENT_MAIL_H_
#define BRZ_ONLINE_UNSENT_MAIL_H_

#include <string>

inline constexpr char kUnsentMailFolder[] = "unsent_mail";

// Writes the message into the folder below the log root: the lines "X-Unsent-From: <address>",
// "X-Unsent-To: <address>" and "X-Unsent-Error: <reason>", then the message (header lines, empty
// line, body). The file "<yyyymmdd-hhmmss>-<pid>-<n>.eml" is written beside under a temporary
// name and renamed to a name not taken yet. Gives its path; "" when it could not be kept.
std::string keep_unsent_mail(const char* log_root, const std::string& sender, const std::string& recipient,
                             const char* reason, const std::string& message);

#endif  // BRZ_ONLINE_UNSENT_MAIL_H_
