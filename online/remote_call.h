// The remote-call client of the publisher's service: one request object per HTTP request (C9,
// the POST of a call to "/cgi-bin/brz9"; C12, the GET of a file), run_http_request that runs one
// with the [Online] access and credentials, and brz9_2007_online with the calls GET_RELEASE,
// EXPORT_e2007 and EMAIL_e2007. Answers are framed between "brz9 >>>" and "<<< brz9" and hold
// "key=value;" pairs. The client appends what it did and what failed to the caller's report text;
// the password never reaches the report or the log.
#ifndef BRZ_ONLINE_REMOTE_CALL_H_
#define BRZ_ONLINE_REMOTE_CALL_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "online/http_client.h"

class DecodInput;
class PrivIniFile_abs;

// The field that marks a request as a remote call (value 1, first field of the body).
inline constexpr char kRemoteCallMarker[] = "brzRemCall01";
// The release the client and the server report.
inline constexpr int32_t kBrzRelease = 23;
// Most bytes of an answer's text, of a raw answer and of a call's body.
inline constexpr size_t kCallAnswerMax = 1023;
inline constexpr size_t kRawAnswerMax = 32767;
inline constexpr size_t kCallBodyMax = 4096;

// The pairs of an answer text, split at ";" and each piece at its first "=".
std::vector<std::pair<std::string, std::string>> answer_pairs(const std::string& text);
// True when any "status" pair of the answer is "OK".
bool answer_status_ok(const std::string& text);
// The first value of a key ("" when none).
std::string answer_value(const std::string& text, const char* key);

// One HTTP request of the client; also the receiver of its answer.
class call_brz9_abs : public HttpAnswerSink {
 public:
  virtual const char* verb() = 0;
  virtual std::string object_name() = 0;
  virtual const char* version() { return "HTTP/1.1"; }
  // The body (at most kCallBodyMax bytes; false when it would be longer: nothing is sent).
  virtual bool build_body(std::string* body) = 0;
  // Only an answer of status 200 is read.
  bool on_head(const HttpResponseHead& head) override { return head.status == 200; }
  // The exchange has ended; `whole` when a 200 answer was read to its end.
  virtual void finish(bool whole) = 0;
};

// The POST of a call: the marker, "=1&SSr=<token>&rnd=<tick count as %.8X>&" and the fields; the
// answer is appended to *answer (at most kRawAnswerMax bytes, the rest cut and logged).
class C9 : public call_brz9_abs {
 public:
  C9(std::string* answer, const char* token, const char* fields);
  const char* verb() override { return "POST"; }
  std::string object_name() override { return "/cgi-bin/brz9"; }
  bool build_body(std::string* body) override;
  bool on_body(const char* data, size_t size) override;
  void finish(bool whole) override;

 private:
  std::string* answer_;
  std::string token_, fields_;
  bool cut_ = false;
};

// The GET of a file: written to the target file when one is named (beside it, renamed when whole),
// else one piece is read and dropped.
class C12 : public call_brz9_abs {
 public:
  C12(const char* path, const char* target);
  ~C12() override;
  const char* verb() override { return "GET"; }
  std::string object_name() override { return path_; }
  bool build_body(std::string* body) override;
  bool on_head(const HttpResponseHead& head) override;
  bool on_body(const char* data, size_t size) override;
  void finish(bool whole) override;
  // True when the file came (and, with a target, was stored).
  bool fetched() const { return fetched_; }

 private:
  std::string path_, target_, beside_;
  int fd_ = -1;
  bool fetched_ = false;
};

// Runs one request against the service host of the setup file's [Online] section, through the
// proxy its access type names. A 407 gets one resend (with the credentials for the proxy when
// they are set), a 401 one with the credentials for the server when they are set; then the call
// ends. False (with the report) when no connection could
// be made or the request could not be sent; the status is in *status (0 when none came).
bool run_http_request(call_brz9_abs* request, PrivIniFile_abs* setup, std::string* report, int* status = nullptr);

class brz9_2007_online {
 public:
  // Over the caller's report text and the engine's setup file (either may be null).
  brz9_2007_online(std::string* report, PrivIniFile_abs* setup);
  brz9_2007_online(const brz9_2007_online&) = delete;
  brz9_2007_online& operator=(const brz9_2007_online&) = delete;

  // Appends the text and "\r\n" to the report.
  virtual void add_request_line(const char* text);
  virtual ~brz9_2007_online() = default;
  // Writes the answer of the command of a remote call (on the server); the client has none.
  virtual void answer_call(const DecodInput& /*request*/, std::string* /*out*/) {}

  // One call: the text between the framing markers of the answer into *out (at most
  // kCallAnswerMax bytes, the rest cut and logged); true when it is not empty.
  bool call_brz9(std::string* out, const char* token, const char* fields);
  // GET_RELEASE: true when the service answered status OK and the file it named could be fetched;
  // *release is 23.
  bool get_release(int32_t* release);
  // EXPORT_e2007 with the marked items, list order, page, marks of the page and the text forms of
  // the export settings and the range; true when the server exported and the result file was
  // downloaded into the target file.
  bool export_e2007(const char* target, const char* token, const char* marked, const char* order, int32_t page,
                    const char* page_marks, const char* settings_text, const char* range_text);
  // EMAIL_e2007: true when the server answered status OK. Body (up to 16,383 bytes) and subject (up
  // to 1,023) are URL-encoded; the languages go as their two-letter names.
  bool email_e2007(const char* to, const char* back, uint8_t body_language, const char* body,
                   uint8_t subject_language, const char* subject);
  // The GET of one file of the service (the address's own host is only reported) into the target
  // file, or read and dropped without one.
  bool download(const char* target, const char* address);

 protected:
  PrivIniFile_abs* setup() { return setup_; }

 private:
  std::string* report_;
  std::string own_report_;
  PrivIniFile_abs* setup_;
};

#endif  // BRZ_ONLINE_REMOTE_CALL_H_
