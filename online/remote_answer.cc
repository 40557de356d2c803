// The server's answers to the remote calls.
#include "online/remote_answer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/decod_input.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "storage/priv_ini_file_abs.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Gives a string of its own, which may outlive the request's buffers. The fallback must not be
// null, as it is used when Find gives null.
std::string Field(const DecodInput& request, const char* name, const char* fallback = "") {
  const char* value = request.Find(name, fallback);
  return value == nullptr ? fallback : value;
}

// A single address or subject line: no line breaks, no list separators.
bool SingleItem(const std::string& text) { return text.find_first_of("\r\n,;") == std::string::npos; }

// Makes the remote address usable in a file name: "::1" becomes "__1", an empty one "unknown".
std::string Sanitized(const std::string& text) {
  std::string out = text.empty() ? "unknown" : text;
  for (char& c : out) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.')) c = '_';
  }
  return out;
}

}  // namespace

brz9_2007_online2::brz9_2007_online2(remote_call_site_abs* site, std::string* report, PrivIniFile_abs* setup)
    : brz9_2007_online(report, setup), site_(site) {}

// An unknown command appends nothing, so the caller gets the frame of answer_remote_call with
// nothing between its marks.
void brz9_2007_online2::answer_call(const DecodInput& request, std::string* out) {
  const std::string command = Field(request, "usr_data");
  if (command == "GET_RELEASE") answer_release(out);
  else if (command == "EMAIL_e2007") answer_mail(request, out);
  else if (command == "EXPORT_e2007") answer_export(request, out);
}

// Writes the same text into a new dialog file and into the answer, which names that file's
// address. If the file cannot be had or written, nothing is appended, not even an error status.
void brz9_2007_online2::answer_release(std::string* out) {
  std::string path, address;
  if (!site_->new_dialog_file(&path, &address)) return;
  char text[512];
  std::snprintf(text, sizeof text, "file=%s;BRZRelease=%d;status=OK;", address.c_str(), kBrzRelease);
  if (!fs::ReplaceFileContents(path.c_str(), text, std::strlen(text))) {
    Brz_WriteToLogFile(("GET_RELEASE: cannot write " + path).c_str());
    return;
  }
  *out += text;
}

// Checks completeness first, then names and session, and only then has the site export; each stage
// has its own error text.
void brz9_2007_online2::answer_export(const DecodInput& request, std::string* out) {
  remote_export_call call;
  call.token = Field(request, "SSr");
  call.marked = Field(request, "CHFL");
  // A missing LORD counts as "def", so order is empty only when the field was sent empty.
  call.order = Field(request, "LORD", "def");
  call.page = std::atoi(Field(request, "CLPg", "0").c_str());
  call.page_marks = Field(request, "cpgch");
  call.settings = Field(request, "setup");
  call.range = Field(request, "diap");
  // The token is not tested here; a missing one is left to session_valid and reported as a session
  // error.
  if (call.marked.empty() || call.order.empty() || call.settings.empty() || call.range.empty()) {
    *out += "error=uncomplete data;status=ERR;";
    return;
  }
  // The names are tested first, so an unusable one is refused without asking for the session.
  if (!fs::IsPlainName(call.marked.c_str()) || !fs::IsPlainName(call.order.c_str()) ||
      !site_->session_valid(call.token.c_str())) {
    Brz_WriteToLogFile("EXPORT_e2007 refused: no valid session or an unusable list name");
    *out += "error=session;status=ERR;";
    return;
  }
  std::string address;
  if (!site_->export_list(call, &address)) {
    *out += "error=export_data;status=ERR;";
    return;
  }
  char text[512];
  std::snprintf(text, sizeof text, "file=%s;BRZRelease=%d;status=OK;", address.c_str(), kBrzRelease);
  *out += text;
}

// Keeps one counter file per remote address and hour, and answers true when this mail may go. The
// count rises before the sending, so a mail that then fails is counted too.
bool brz9_2007_online2::count_mail() {
  const int32_t limit = setup() == nullptr ? kMailsPerHourDefault
                                           : setup()->GetLong("Online", "MailsPerHour", kMailsPerHourDefault);
  const std::string root = site_->day_log_folder();
  // Without a log folder there is nowhere to count, so mail is refused; a MailsPerHour below 1
  // turns it off.
  if (root.empty() || limit < 1) return false;
  SystemTime now;
  GetSystemTime(&now);
  char stamp[32];
  // The hour is part of the file name, so a new hour starts at 0 without any reset.
  std::snprintf(stamp, sizeof stamp, "%.4u%.2u%.2u%.2u", now.year, now.month, now.day, now.hour);
  const std::string folder = fs::JoinPath(root, "online_mail");
  // The result is not needed: if the folder cannot be used, writing the counter below fails and
  // the mail is refused.
  fs::MakeFolder(folder.c_str(), 0700);
  const std::string counter = fs::JoinPath(folder, Sanitized(site_->remote_address()) + "-" + stamp + ".cnt");
  int32_t count = 0;
  const int fd = fs::OpenExisting(counter.c_str(), true, true);
  if (fd >= 0) {
    // Zeroed and filled with at most 15 bytes, so atoi finds a terminator.
    char digits[16] = {};
    fs::Read(fd, digits, sizeof digits - 1);
    fs::Close(fd);
    count = std::atoi(digits);
  }
  // With a limit of 3, counts 0, 1 and 2 pass and are stored as 1, 2 and 3; the fourth mail is
  // refused.
  if (count >= limit) return false;
  const std::string next = std::to_string(count + 1);
  return fs::ReplaceFileContents(counter.c_str(), next.data(), next.size());
}

// The sender is the site's own support address; the request supplies only the "back" address,
// which may be empty.
void brz9_2007_online2::answer_mail(const DecodInput& request, std::string* out) {
  const std::string to = Field(request, "to"), back = Field(request, "back");
  const std::string body = Field(request, "cnt"), subject = Field(request, "ssb");
  const std::string sender = site_->support_email();
  // A line break in an address or subject could start another mail header, and a comma or
  // semicolon could add recipients.
  if (to.empty() || to.find('@') == std::string::npos || !SingleItem(to) || !SingleItem(back) ||
      !SingleItem(subject) || sender.empty()) {
    Brz_WriteToLogFile("EMAIL_e2007 refused: not a single plain recipient, or no sender");
    *out += "status=ERR;";
    return;
  }
  // Comes after the checks, so a malformed request does not use up the hour's allowance.
  if (!count_mail()) {
    Brz_WriteToLogFile(("EMAIL_e2007 refused: too many mails from " + site_->remote_address()).c_str());
    *out += "status=ERR;";
    return;
  }
  const bool sent = site_->send_mail(sender.c_str(), back.c_str(), to.c_str(), subject.c_str(), body.c_str());
  *out += sent ? "status=OK;" : "status=ERR;";
}

// Claims the request only when the marker field holds a number other than 0; otherwise *out stays
// untouched and the caller may try another answer. Once claimed, the result is true even if the
// command failed, as errors travel inside the frame: "brz9 >>>status=ERR;<<< brz9".
bool answer_remote_call(brz9_2007_online* client, const DecodInput& request, std::string* out) {
  const char* marker = request.Find(kRemoteCallMarker);
  if (marker == nullptr || std::atoi(marker) == 0) return false;
  std::string answer = "Content-type: text/plain\n\nbrz9 >>>";
  client->answer_call(request, &answer);
  answer += "<<< brz9";
  if (out != nullptr) {
    *out = answer;
  } else {
    std::fwrite(answer.data(), 1, answer.size(), stdout);
    std::fflush(stdout);
  }
  return true;
}
