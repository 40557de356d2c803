// The plain download of one file into a folder, as the copy/download form shows it: the file is
// named after the address's last path component, written beside its final name and renamed only
// when the answer had status 200 and its body came whole; anything else leaves no file.
#ifndef BRZ_ONLINE_FILE_DOWNLOAD_H_
#define BRZ_ONLINE_FILE_DOWNLOAD_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "online/copy_form.h"
#include "platform/sys_message.h"

// Receive time-out of a download when no setting gives one (seconds).
inline constexpr int kDownloadTimeoutDefault = 30;

struct HttpEndpoint;
struct HttpRequest;

// Runs the request and writes the answer's body to the target file: beside it first, renamed over
// it only when the status is 200 and the body came whole. False with the message in *message
// (nothing of the target left then). The form (may be null) gets the range and the steps; with
// `log_exits` the download's failure lines are logged; *sent (may be null) tells whether the
// request reached the server.
bool fetch_into_file(const HttpEndpoint& to, const HttpRequest& request, int timeout_seconds,
                     const std::string& target, copy_form_abs* form, std::string* message,
                     bool log_exits = false, bool* sent = nullptr);

// Downloads the address into the target folder. Gives true with the full path in *path, or false
// with the message in *message (and no file left in the folder). The form (may be null) is shown
// while the file arrives. Time-outs are in seconds.
bool download_into_folder(const char* target_folder, const char* address, int timeout_seconds,
                          copy_form_abs* form, std::string* path, std::string* message);

// The download of the copy/download form: download_into_folder with the path copied into
// out_path (out_size bytes); with `show` the form is shown and a failure is shown in a message
// box (caption "Error!"). Gives 1 on success, 0 on failure.
int CopyFileFromInet(char* out_path, size_t out_size, const char* target_folder, const char* address,
                     bool show, copy_form_abs* form, int timeout_seconds, WindowHandle owner);

#endif  // BRZ_ONLINE_FILE_DOWNLOAD_H_
