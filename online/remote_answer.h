// The server's answers to the remote calls, when the engine runs as the publisher's server script:
// a request that carries the marker field with a non-zero value gets a plain-text answer framed
// between "brz9 >>>" and "<<< brz9" (GET_RELEASE, EXPORT_e2007, EMAIL_e2007; any other command
// answers nothing between the markers). What it needs of the site is the interface below.
//
// EXPORT_e2007 runs only for a valid session with that session's own list; EMAIL_e2007 is no
// relay: one recipient, no CR, LF, "," or ";" in `to`, `back` and `ssb`, the service's own address
// as sender with `back` as Reply-To, and at most [Online] MailsPerHour mails an hour per caller.
#ifndef BRZ_ONLINE_REMOTE_ANSWER_H_
#define BRZ_ONLINE_REMOTE_ANSWER_H_

#include <cstdint>
#include <string>

#include "online/remote_call.h"

class DecodInput;

inline constexpr int32_t kMailsPerHourDefault = 20;

// The fields of an export call.
struct remote_export_call {
  std::string token;       // SSr
  std::string marked;      // CHFL: the name of the session's temporary list
  std::string order;       // LORD
  int32_t page = 0;        // CLPg
  std::string page_marks;  // cpgch
  std::string settings;    // setup: the export settings' text form
  std::string range;       // diap: the range's text form
};

// What answering the remote calls needs of the site (the site implements it).
class remote_call_site_abs {
 public:
  virtual ~remote_call_site_abs() = default;
  // Creates a new, empty dialog file of the site among its public answers (a name with a random
  // part, in a folder that holds nothing of a session or user): its path and its address. False
  // when none can be made.
  virtual bool new_dialog_file(std::string* path, std::string* address) = 0;
  // True when the token names a live session.
  virtual bool session_valid(const char* token) = 0;
  // Opens the session's temporary list, marks the page's items, saves it and exports the companies
  // into a new dialog file; gives its address. False when the export failed.
  virtual bool export_list(const remote_export_call& call, std::string* address) = 0;
  // [DEFAULTS] def_support_EMail: the envelope sender ("" when none).
  virtual std::string support_email() = 0;
  // Sends one mail (content type "text/plain;", character set "Windows-1251") through the
  // module's mail host; true when it was sent.
  virtual bool send_mail(const char* sender, const char* reply_to, const char* to, const char* subject,
                         const char* body) = 0;
  // The module's day-log folder ("" when none), where the mails an hour are counted.
  virtual std::string day_log_folder() = 0;
  // The caller's network address.
  virtual std::string remote_address() = 0;
};

// The client object on the server: it answers the calls through the site.
class brz9_2007_online2 : public brz9_2007_online {
 public:
  brz9_2007_online2(remote_call_site_abs* site, std::string* report, PrivIniFile_abs* setup);
  void answer_call(const DecodInput& request, std::string* out) override;

 private:
  void answer_release(std::string* out);
  void answer_export(const DecodInput& request, std::string* out);
  void answer_mail(const DecodInput& request, std::string* out);
  // Counts one more mail of the caller in this hour; false when the limit is reached.
  bool count_mail();

  remote_call_site_abs* site_;
};

// Answers a remote call: when the request's marker field is present and non-zero, writes
// "Content-type: text/plain\n\n", "brz9 >>>", the command's answer and "<<< brz9" into *out (null:
// to standard output) and gives true; else false (no remote call).
bool answer_remote_call(brz9_2007_online* client, const DecodInput& request, std::string* out);

#endif  // BRZ_ONLINE_REMOTE_ANSWER_H_
