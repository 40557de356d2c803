// The remote-call client: requests, the run with proxy and credentials, and the calls.
#include "online/remote_call.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/url_coding.h"
#include "engine/xmodule_abs.h"
#include "online/basic_credentials.h"
#include "online/online_settings.h"
#include "online/url_parts.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Sends commands to the publisher's service as URL-encoded POST bodies and fetches the files its
// answers name. The public calls build their field text with the helper below; call_brz9 wraps it
// in a C9 and cuts out the framed text, and the status and file pairs decide whether a C12
// download follows. Both request objects run through run_http_request, which asks for the body
// once, lets the object receive each exchange's answer and reports the end through finish. The
// report text is shared by the whole client and only grows.
std::string Encoded(const char* text, size_t limit) {
  std::string in = text == nullptr ? "" : text;
  // The cut comes before the encoding, so the limit counts raw bytes and an escape is never split.
  if (in.size() > limit) in.resize(limit);
  // Room for every byte to become three characters, plus the terminator: a 255-byte value gets
  // 766.
  std::vector<char> out(in.size() * 3 + 1);
  UrlEncode(out.data(), static_cast<int32_t>(out.size()), in.c_str());
  return out.data();
}

// The log receives the whole report gathered so far, not just the new text, so earlier lines
// appear in it again.
void Fail(std::string* report, const char* what, const std::string& text) {
  *report += what;
  *report += "Error: '" + text + "'\r\n";
  Brz_WriteToLogFile(report->c_str());
  Brz_WriteToLogFile("<<< call_brz9 Error!");
}

}  // namespace

// Nothing is trimmed and empty pieces are dropped: "status=OK;;file=a=b;x" gives (status, OK),
// (file, a=b) and (x, "").
std::vector<std::pair<std::string, std::string>> answer_pairs(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(';', start);
    // A last piece without ";" still counts; start then lands past the end and stops the loop.
    if (end == std::string::npos) end = text.size();
    const std::string piece = text.substr(start, end - start);
    const size_t eq = piece.find('=');
    if (!piece.empty()) {
      pairs.emplace_back(piece.substr(0, eq), eq == std::string::npos ? "" : piece.substr(eq + 1));
    }
    start = end + 1;
  }
  return pairs;
}

bool answer_status_ok(const std::string& text) {
  for (const auto& [key, value] : answer_pairs(text)) {
    // The comparison is exact, so a blank or line break before "status" would belong to the key
    // and prevent the match.
    if (key == "status" && value == "OK") return true;
  }
  return false;
}

std::string answer_value(const std::string& text, const char* key) {
  for (const auto& [k, value] : answer_pairs(text)) {
    if (k == key) return value;
  }
  return "";
}

// Only the pointer to the answer is kept, so that string must outlive the request; token and
// fields are copied.
C9::C9(std::string* answer, const char* token, const char* fields)
    : answer_(answer), token_(token == nullptr ? "" : token), fields_(fields == nullptr ? "" : fields) {}

// The fields go in as they stand, so the caller must have encoded them already. The size limit
// therefore applies to the encoded text.
bool C9::build_body(std::string* body) {
  char rnd[16];
  std::snprintf(rnd, sizeof rnd, "%.8X", GetTickCount());
  *body = std::string(kRemoteCallMarker) + "=1&SSr=" + token_ + "&rnd=" + rnd + "&" + fields_;
  return body->size() <= kCallBodyMax;
}

bool C9::on_body(const char* data, size_t size) {
  // The inner min keeps the unsigned subtraction from wrapping. With 32000 bytes held, room is
  // 767, so a piece of 1000 loses its last 233.
  const size_t room = kRawAnswerMax - std::min(kRawAnswerMax, answer_->size());
  if (size > room && !cut_) {
    cut_ = true;
    Brz_WriteToLogFile("call_brz9: the answer is longer than 32767 bytes and was cut");
  }
  answer_->append(data, std::min(size, room));
  // True even after a cut: the surplus is read and dropped, and the exchange can still end as
  // whole.
  return true;
}

void C9::finish(bool whole) {
  // A partial answer is thrown away, so call_brz9 finds no markers and fails although
  // run_http_request returned true.
  if (whole) Brz_WriteToLogFile("HTTP_STATUS_OK");
  else answer_->clear();
}

C12::C12(const char* path, const char* target)
    : path_(path == nullptr || path[0] == 0 ? "/" : path), target_(target == nullptr ? "" : target) {
  // The path must start with "/" because it is sent as the request target or joined directly to
  // the host for a proxy.
  if (path_[0] != '/') path_.insert(0, "/");
}

C12::~C12() {
  // An open descriptor here means finish never ran, so the unfinished temporary file is removed.
  // After finish fd_ is -1 and nothing happens.
  if (fd_ >= 0) {
    fs::Close(fd_);
    fs::RemoveEntry(beside_.c_str());
  }
}

bool C12::build_body(std::string* body) {
  // An empty body also makes run_http_request leave out the Content-Type field.
  body->clear();
  return true;
}

bool C12::on_head(const HttpResponseHead& head) {
  if (head.status != 200) return false;
  if (target_.empty() || fd_ >= 0) return true;
  // The data goes to a temporary name next to the target, so the target itself is not touched
  // before the final rename.
  beside_ = fs::TempNameBeside(fs::NormalizePath(target_.c_str()));
  fd_ = fs::CreateExclusive(beside_.c_str());
  return fd_ >= 0;
}

bool C12::on_body(const char* data, size_t size) {
  if (target_.empty()) return true;
  // A short write counts as a failure, since the stored file would be incomplete.
  return fs::Write(fd_, data, size) == static_cast<int64_t>(size);
}

void C12::finish(bool whole) {
  if (target_.empty()) {
    fetched_ = whole;
    return;
  }
  // No file was opened, because no 200 head came or the file could not be created; fetched_ stays
  // false.
  if (fd_ < 0) return;
  const bool closed = fs::Close(fd_);
  fd_ = -1;
  // The order matters: the file is renamed only after a whole answer and a successful close, as a
  // write error may show up only at the close.
  fetched_ = whole && closed && fs::Rename(beside_.c_str(), fs::NormalizePath(target_.c_str()).c_str());
  if (!fetched_) fs::RemoveEntry(beside_.c_str());
}

// The result tells whether the request went out, not whether it succeeded: a 404 also gives true.
// Callers must check what the request object holds afterwards.
bool run_http_request(call_brz9_abs* request, PrivIniFile_abs* setup, std::string* report, int* status) {
  if (status != nullptr) *status = 0;
  const online_settings settings = read_online_settings(setup);
  LogValue("AccessType", "%s", settings.access_type.c_str());
  const std::string proxy = proxy_for_host(settings, settings.service_host);
  Brz_WriteToLogFile("call_brz9 px. #0");
  // Only the endpoint to connect to is replaced by a proxy; http.host keeps naming the service.
  HttpEndpoint to{settings.service_host, settings.service_port};
  if (!proxy.empty() && !SplitHostPort(proxy, &to.host, &to.port)) {
    *report += "(1) ";
    Fail(report, "ERROR: Retrieves the proxy or direct configuration from the registry.\r\n",
         "The proxy \"" + proxy + "\" cannot be used.");
    return false;
  }
  Brz_WriteToLogFile("call_brz9 px. #1");
  LogValue("Username (setup file)", "%s", settings.user_name.c_str());
  HttpRequest http;
  http.method = request->verb();
  http.version = request->version();
  // The default port is left out: port 80 gives "host", port 8080 gives "host:8080".
  http.host = settings.service_port == 80 ? settings.service_host
                                          : settings.service_host + ":" + std::to_string(settings.service_port);
  http.target = proxy.empty() ? request->object_name() : "http://" + http.host + request->object_name();
  Brz_WriteToLogFile("call_brz9 px. #2");
  Brz_WriteToLogFile("call_brz9 px. #3");
  // Built once before connecting, so an overlong call sends nothing, and resends repeat the same
  // body with the same rnd value.
  if (!request->build_body(&http.body)) {
    Fail(report, "ERROR: HttpOpenRequest...\r\n", "The request is longer than 4096 bytes.");
    return false;
  }
  Brz_WriteToLogFile("call_brz9 px. #4");
  if (!http.body.empty()) http.fields.push_back("Content-Type: application/x-www-form-urlencoded");
  const bool have_credentials = !settings.user_name.empty() || !settings.password.empty();
  bool proxy_asked = false, server_asked = false;
  // At most three exchanges: each flag allows one resend, so 407, then 401, then 200 is the
  // longest successful path.
  for (;;) {
    if (!http.body.empty()) Brz_WriteToLogFile("NEXT:  HttpSendRequest...");
    HttpOutcome outcome;
    const bool whole = HttpExchange(to, http, settings.timeout_seconds, request, &outcome);
    if (!outcome.sent) {
      Fail(report, outcome.send_failed ? "ERROR: HttpSendRequest...\r\n" : "ERROR: InternetConnect...\r\n",
           outcome.error);
      request->finish(false);
      return false;
    }
    Brz_WriteToLogFile("NEXT:  HttpQueryInfo...");
    // The request was sent but no head could be read. The result is still true; finish(false)
    // tells the request object of the failure.
    if (!outcome.head_read) {
      Fail(report, "ERROR: HttpQueryInfo...\r\n", outcome.error);
      request->finish(false);
      return true;
    }
    if (status != nullptr) *status = outcome.head.status;
    if (outcome.head.status == 200) {
      // A broken read goes into the report, yet the function returns true; the request object
      // learns of it through finish.
      if (!whole) *report += "ERROR: InternetReadFile...\r\nError: '" + outcome.error + "'\r\n";
      request->finish(whole);
      return true;
    }
    if (outcome.head.status == 407 && !proxy_asked) {
      proxy_asked = true;
      LogValue("Username (used)", "%s", settings.user_name.empty() ? "null" : settings.user_name.c_str());
      if (have_credentials) {
        // The field stays in the list, so a later resend for a 401 carries the proxy credentials
        // too.
        http.fields.push_back("Proxy-Authorization: " + BasicCredentials(settings.user_name, settings.password));
      }
      continue;
    }
    // Without credentials a resend would be identical, so the 401 then falls through to the final
    // status report.
    if (outcome.head.status == 401 && !server_asked && have_credentials) {
      server_asked = true;
      LogValue("Username (used)", "%s", settings.user_name.empty() ? "null" : settings.user_name.c_str());
      http.fields.push_back("Authorization: " + BasicCredentials(settings.user_name, settings.password));
      continue;
    }
    *report += "HTTP status " + std::to_string(outcome.head.status) + "\r\n";
    request->finish(false);
    return true;
  }
}

// With a null report the text goes to own_report_, so the other methods can append without a
// check. A caller's string must outlive the client.
brz9_2007_online::brz9_2007_online(std::string* report, PrivIniFile_abs* setup)
    : report_(report == nullptr ? &own_report_ : report), setup_(setup) {}

void brz9_2007_online::add_request_line(const char* text) {
  *report_ += text;
  *report_ += "\r\n";
}

bool brz9_2007_online::call_brz9(std::string* out, const char* token, const char* fields) {
  Brz_WriteToLogFile(">>> brz9_2007_online::call_brz9 ");
  // Cleared first, so a failed call leaves no old text in *out.
  out->clear();
  std::string answer;
  C9 request(&answer, token, fields);
  if (!run_http_request(&request, setup_, report_)) return false;
  const size_t open = answer.find("brz9 >>>");
  // Both markers are 8 characters long. In "brz9 >>>status=OK;<<< brz9" open is 0 and close is 18,
  // which leaves the 10 characters between them.
  const size_t close = open == std::string::npos ? open : answer.find("<<< brz9", open + 8);
  if (close == std::string::npos) {
    add_request_line("The answer has no framing markers.");
    return false;
  }
  *out = answer.substr(open + 8, close - open - 8);
  if (out->size() > kCallAnswerMax) {
    Brz_WriteToLogFile("call_brz9: the answer text is longer than 1023 bytes and was cut");
    out->resize(kCallAnswerMax);
  }
  Brz_WriteToLogFile("<<< brz9_2007_online::call_brz9 ");
  // An empty framed text counts as a failure, which is what a command unknown to the server
  // yields.
  return !out->empty();
}

// *release is set before the call, so it holds a value even when the result is false.
bool brz9_2007_online::get_release(int32_t* release) {
  *release = kBrzRelease;
  add_request_line("call_brz9");
  std::string answer;
  if (!call_brz9(&answer, "", "usr_data=GET_RELEASE")) return false;
  add_request_line("OK!");
  add_request_line("copy_file!");
  std::string file = answer_value(answer, "file");
  if (file.size() > 259) file.resize(259);
  if (!answer_status_ok(answer)) return false;
  // The null target makes C12 read the file and drop it; only the fact that it came counts.
  return download(nullptr, file.c_str());
}

// The limits of the single fields count raw bytes; the joined, encoded fields must still fit the
// body limit of C9, or the call fails unsent.
bool brz9_2007_online::export_e2007(const char* target, const char* token, const char* marked, const char* order,
                                    int32_t page, const char* page_marks, const char* settings_text,
                                    const char* range_text) {
  const std::string fields = "usr_data=EXPORT_e2007&CHFL=" + Encoded(marked, 255) + "&LORD=" + Encoded(order, 255) +
                             "&CLPg=" + std::to_string(page) + "&cpgch=" + Encoded(page_marks, 1023) +
                             "&setup=" + Encoded(settings_text, 4095) + "&diap=" + Encoded(range_text, 255);
  std::string answer;
  if (!call_brz9(&answer, token, fields.c_str()) || !answer_status_ok(answer)) return false;
  return download(target, answer_value(answer, "file").c_str());
}

// Goes out with an empty token and downloads nothing; the status pair alone decides the result.
bool brz9_2007_online::email_e2007(const char* to, const char* back, uint8_t body_language, const char* body,
                                   uint8_t subject_language, const char* subject) {
  char body_lang[kLangShortNameSize], subject_lang[kLangShortNameSize];
  GetLangShortName(body_language, body_lang);
  GetLangShortName(subject_language, subject_lang);
  const std::string fields = "usr_data=EMAIL_e2007&to=" + Encoded(to, 255) + "&back=" + Encoded(back, 255) +
                             "&lng=" + body_lang + "&cnt=" + Encoded(body, 16383) + "&slng=" + subject_lang +
                             "&ssb=" + Encoded(subject, 1023);
  std::string answer;
  return call_brz9(&answer, "", fields.c_str()) && answer_status_ok(answer);
}

// Once the scheme is dropped, "h/pub/a.txt" gives host "h" and path "pub/a.txt". Without a slash
// all of it is the host and "/" is requested.
bool brz9_2007_online::download(const char* target, const char* address) {
  std::string rest = address == nullptr ? "" : address;
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest.erase(0, scheme + 3);
  const size_t slash = rest.find('/');
  const std::string host = rest.substr(0, slash);
  const std::string path = slash == std::string::npos ? "" : rest.substr(slash + 1);
  add_request_line(("url='" + host + "'; file='" + path + "'").c_str());
  C12 request(("/" + path).c_str(), target);
  // Both tests are needed, as run_http_request also returns true for an error status or a broken
  // read.
  return run_http_request(&request, setup_, report_) && request.fetched();
}
