// The plain download: address, request, the answer's status and body, the file beside its name.
#include "online/file_download.h"

#include <cstring>

#include "online/http_client.h"
#include "online/url_parts.h"
#include "platform/file_system.h"
#include "platform/tcp_socket.h"
#include "text/log_file.h"

namespace fs = brz::fs;

namespace {

// Longest path of the downloaded file (the form's 260-byte buffers).
constexpr size_t kPathLimit = 259;

// Writes the body into the file beside the target and steps the form.
class FileSink : public HttpAnswerSink {
 public:
  // Fetches one file over HTTP into a temporary name beside its target and renames it at the end,
  // so the target name is not touched until the body is complete. CopyFileFromInet wraps
  // download_into_folder, which splits the address, names the file and builds the request, and
  // fetch_into_file then runs the exchange with a FileSink. The sink checks the head before it
  // takes body bytes, and both it and the callers move the optional form. Failures travel upward
  // as false with a message, which is logged and, if asked for, shown in a box.
  FileSink(int fd, copy_form_abs* form) : fd_(fd), form_(form) {}
  bool on_head(const HttpResponseHead& head) override {
    if (head.status != 200) return false;
    // A negative length means that the answer named none; the bar then gets the maximum 0.
    if (form_ != nullptr) form_->set_range(head.content_length < 0 ? 0 : head.content_length, 1024);
    return true;
  }
  bool on_body(const char* data, size_t size) override {
    // A short write, as on a full disk, counts as a failure, so a truncated file is not taken for
    // a whole one.
    if (fs::Write(fd_, data, size) != static_cast<int64_t>(size)) return false;
    if (form_ != nullptr) form_->step_by(static_cast<int64_t>(size));
    return true;
  }

 private:
  // The descriptor is borrowed: fetch_into_file opens it and closes it after the exchange.
  int fd_;
  copy_form_abs* form_;
};

std::string StatusMessage(const HttpResponseHead& head) {
  // All statuses above 400 share this text, 503 as well as 404. A 302 with a location names the
  // new address, and a 204 falls through to the last line.
  if (head.status > 400) return "File not found!";
  if (head.status >= 300 && head.status < 400) {
    return head.location.empty() ? "The file has moved (status " + std::to_string(head.status) + ")."
                                 : "The file has moved to " + head.location + " (status " +
                                       std::to_string(head.status) + ").";
  }
  return "The server answered with status " + std::to_string(head.status) + " instead of the file.";
}

}  // namespace

bool fetch_into_file(const HttpEndpoint& to, const HttpRequest& request, int timeout_seconds,
                     const std::string& target, copy_form_abs* form, std::string* message,
                     bool log_exits, bool* sent) {
  if (target.size() > kPathLimit) {
    *message = "The path is too long: " + target;
    return false;
  }
  // A name in the same folder lets the final step be a plain rename instead of a second copy.
  const std::string beside = fs::TempNameBeside(target);
  const int fd = fs::CreateExclusive(beside.c_str());
  if (fd < 0) {
    *message = "The file cannot be created: " + target;
    return false;
  }
  FileSink sink(fd, form);
  HttpOutcome outcome;
  bool ok = HttpExchange(to, request, timeout_seconds, &sink, &outcome);
  // The two returns above leave *sent untouched, so a caller should set it beforehand.
  if (sent != nullptr) *sent = outcome.sent;
  // An exchange can come back true with another status, whose body the sink refused, so the status
  // is tested separately.
  if (ok && outcome.head.status != 200) {
    ok = false;
    *message = StatusMessage(outcome.head);
  } else if (!ok) {
    *message = outcome.error;
    // Exits 1 and 2 are failed sends, told apart by whether the connection was shut down; exit 3
    // is a request that went out but got no readable head.
    if (log_exits && outcome.send_failed) {
      Brz_WriteToLogFile(outcome.socket_error == brz::net::kErrShutdown
                             ? "<<< TGetCopyDBFrm::CopyFileFromInet error exit 1"
                             : "<<< TGetCopyDBFrm::CopyFileFromInet error exit 2");
    } else if (log_exits && outcome.sent && !outcome.head_read) {
      Brz_WriteToLogFile("<<< TGetCopyDBFrm::CopyFileFromInet error exit 3");
    }
  }
  // The file is closed on every path before it is renamed or removed. A failed close matters only
  // if all went well so far, which keeps the message of an earlier failure.
  const bool closed = fs::Close(fd);
  if (ok && !closed) {
    ok = false;
    *message = "The file cannot be written: " + target;
  }
  if (ok && !fs::Rename(beside.c_str(), target.c_str())) {
    ok = false;
    *message = "The file cannot be stored as " + target;
  }
  if (!ok) fs::RemoveEntry(beside.c_str());
  return ok;
}

bool download_into_folder(const char* target_folder, const char* address, int timeout_seconds,
                          copy_form_abs* form, std::string* path, std::string* message) {
  Brz_WriteToLogFile(">>> TGetCopyDBFrm::CopyFileFromInet");
  path->clear();
  message->clear();
  UrlParts url;
  std::string name;
  if (!SplitHttpAddress(address == nullptr ? "" : address, &url)) {
    *message = std::string("The address cannot be used: \"") + (address ? address : "") + "\".";
    return false;
  }
  // DownloadFileName fills in the message itself when it finds no usable name.
  if (!DownloadFileName(url.path, &name, message)) return false;
  const std::string target = fs::JoinPath(fs::NormalizePath(target_folder), name);
  if (form != nullptr) {
    form->show();
    form->set_paths(address, target.c_str());
  }
  HttpRequest request;
  request.target = url.path;
  // Port 80 is the HTTP default and is left out of the host; port 8080 gives "host:8080".
  request.host = url.port == 80 ? url.host : url.host + ":" + std::to_string(url.port);
  request.fields.push_back("User-Agent: Mozilla/4.0 (compatible; MSIE 6.0)");
  const bool ok = fetch_into_file({url.host, url.port}, request, timeout_seconds, target, form, message, true);
  if (form != nullptr) form->close();
  if (ok) {
    *path = target;
    Brz_WriteToLogFile("<<< TGetCopyDBFrm::CopyFileFromInet - OK");
  } else {
    Brz_WriteToLogFile(("download failed: " + *message).c_str());
  }
  return ok;
}

int CopyFileFromInet(char* out_path, size_t out_size, const char* target_folder, const char* address,
                     bool show, copy_form_abs* form, int timeout_seconds, WindowHandle owner) {
  std::string path, message;
  // Set first, so that a failed download leaves an empty path.
  if (out_path != nullptr && out_size > 0) out_path[0] = 0;
  const bool ok = download_into_folder(target_folder, address, timeout_seconds, show ? form : nullptr,
                                       &path, &message);
  if (!ok) {
    if (show) SysMessageBox(owner, message.c_str(), "Error!", MB_OK | MB_ICONERROR);
    return 0;
  }
  // The path is copied whole or not at all: 20 characters need an out_size of at least 21 for the
  // closing null.
  if (out_path != nullptr && out_size > path.size()) std::memcpy(out_path, path.c_str(), path.size() + 1);
  return 1;
}
