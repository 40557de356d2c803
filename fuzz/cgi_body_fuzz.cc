// The body of a CGI POST as the server road reads it: a plain form body, or (when the input's
// first byte is odd) a multipart/form-data body with uploads saved into this run's folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/decod_input.h"
#include "engine/multipart.h"
#include "fuzz/fuzz_support.h"
#include "text/big_str.h"
#include "text/str_copy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const bool installed = [] {
    InstallMultipartUploads();
    return true;
  }();
  (void)installed;
  const std::string& folder = brz_fuzz::Folder("cgi_body");
  const bool multipart = (data[0] & 1) != 0;
  const std::string body = brz_fuzz::WriteInput(folder, "body", data + 1, size - 1);
  if (std::freopen(body.c_str(), "rb", stdin) == nullptr) return 0;
  ::setenv("REQUEST_METHOD", "POST", 1);
  ::setenv("CONTENT_LENGTH", std::to_string(size - 1).c_str(), 1);
  ::setenv("CONTENT_TYPE",
           multipart ? "multipart/form-data; boundary=----brzfuzz" : "application/x-www-form-urlencoded", 1);
  const std::string uploads = folder + "/uploads";
  std::error_code ignored;
  std::filesystem::create_directories(uploads, ignored);
  DecodInput input;
  input.upload_folder = new BigStr(uploads.size() + 1);
  StrCheckCopy(input.upload_folder->chars, uploads.c_str(), uploads.size() + 1);
  input.ReadEnviroment(0, nullptr, nullptr);
  input.Find("cmd");
  static char out[65536];
  input.RestorCmdLine(out, sizeof out);
  std::filesystem::remove_all(uploads, ignored);
  return 0;
}
