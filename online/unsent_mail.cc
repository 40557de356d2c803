// Keeping a message that could not be sent.
#include "online/unsent_mail.h"

#include <cstdio>

#include "online/mail_lines.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/process.h"

// Composes the whole text in memory, writes it under a temporary name in the target folder and
// only then renames it, so the final name appears once the contents are written. An empty string
// is returned on every failure.
std::string keep_unsent_mail(const char* log_root, const std::string& sender, const std::string& recipient,
                             const char* reason, const std::string& message) {
  if (log_root == nullptr || log_root[0] == '\0') return "";
  const std::string folder = brz::fs::JoinPath(log_root, kUnsentMailFolder);
  if (!brz::fs::MakeFolder(folder.c_str(), 0700)) return "";
  const std::string text = "X-Unsent-From: " + mail_header_value(sender.c_str()) + "\r\nX-Unsent-To: " +
                           mail_header_value(recipient.c_str()) + "\r\nX-Unsent-Error: " +
                           mail_header_value(reason) + "\r\n" + message;
  SystemTime now;
  GetSystemTime(&now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04u%02u%02u-%02u%02u%02u-%d", now.year, now.month, now.day, now.hour,
                now.minute, now.second, static_cast<int>(brz::CurrentProcessId()));
  const std::string temp = brz::fs::TempNameBeside(brz::fs::JoinPath(folder, std::string(stamp) + ".eml"));
  if (!brz::fs::ReplaceFileContents(temp.c_str(), text.data(), text.size())) return "";
  // The stamp is the same for messages kept by one process within one second; the number tells
  // them apart. A taken name makes the rename fail, and the next number is tried.
  for (int n = 0; n < 1000; ++n) {
    const std::string name = brz::fs::JoinPath(folder, std::string(stamp) + "-" + std::to_string(n) + ".eml");
    if (brz::fs::RenameNoReplace(temp.c_str(), name.c_str())) return name;
  }
  // No name could be had, so the temporary file is not left behind.
  brz::fs::RemoveEntry(temp.c_str());
  return "";
}
