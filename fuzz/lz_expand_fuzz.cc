// A compressed install source of any bytes (the packed "SZDD" form, or any other file, copied as
// it is), expanded as the installation copies it: an expansion that succeeds must give exactly the
// size its header announces (the file's own size for a file that is not packed).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "online/lz_expand.h"
#include "platform/file_system.h"

namespace fs = brz::fs;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("lz_expand");
  const std::string source = brz_fuzz::WriteInput(folder, "setup.ex_", data, size);
  const std::string target = folder + "/setup.exe";
  int64_t announced = -1;
  if (!lz_expanded_size(source.c_str(), &announced)) std::abort();
  fs::RemoveEntry(target.c_str());
  const int in = fs::OpenExisting(source.c_str(), true, true);
  const int out = fs::CreateExclusive(target.c_str());
  if (in < 0 || out < 0) std::abort();
  const int code = lz_expand(in, out);
  const int64_t written = fs::Size(out);
  fs::Close(in);
  fs::Close(out);
  if (code == 0 && written != announced) std::abort();
  if (code > 0 || code < LZERROR_UNKNOWNALG) std::abort();
  lz_error_text(code);
  return 0;
}
