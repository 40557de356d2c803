// A message that could not be sent, of any bytes (sender, recipient, reason and message split at
// the first three NULs), kept in the folder of unsent mail: the kept file must hold exactly three
// header lines of the envelope and then the message whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/fuzz_support.h"
#include "online/unsent_mail.h"

namespace {

// The next piece of the input up to a NUL (or its end).
std::string Piece(const std::string& input, size_t* at, bool last) {
  if (*at > input.size()) return "";
  const size_t nul = last ? std::string::npos : input.find('\0', *at);
  const size_t end = nul == std::string::npos ? input.size() : nul;
  std::string piece = input.substr(*at, end - *at);
  *at = end + 1;
  return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& root = brz_fuzz::Folder("unsent_mail");
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  const std::string sender = Piece(input, &at, false);
  const std::string recipient = Piece(input, &at, false);
  const std::string reason = Piece(input, &at, false);
  const std::string message = Piece(input, &at, true);
  const std::string path = keep_unsent_mail(root.c_str(), sender, recipient, reason.c_str(), message);
  if (path.empty()) std::abort();
  std::ifstream in(path, std::ios::binary);
  const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t line_end = 0;
  for (const char* field : {"X-Unsent-From: ", "X-Unsent-To: ", "X-Unsent-Error: "}) {
    if (kept.compare(line_end, std::string(field).size(), field) != 0) std::abort();
    const size_t crlf = kept.find("\r\n", line_end);
    if (crlf == std::string::npos) std::abort();
    const std::string line = kept.substr(line_end, crlf - line_end);
    if (line.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) std::abort();
    line_end = crlf + 2;
  }
  if (kept.compare(line_end, std::string::npos, message) != 0) std::abort();
  std::filesystem::remove(path);
  return 0;
}
