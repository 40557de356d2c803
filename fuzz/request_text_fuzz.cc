// The request text of the window road: decoded into fields, looked up, written back and dumped;
// every value is then cut into its command arguments as the dispatcher does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/decod_input.h"
#include "engine/usr_data_parcer.h"
#include "fuzz/fuzz_support.h"

namespace {

bool SplitValue(const char* /*name*/, const char* value, void* user) {
  static_cast<string_data_parcer*>(user)->split_arguments(value);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = brz_fuzz::Text(data, size);
  DecodInput input;
  input.ReadEnviroment(0, nullptr, text.c_str());
  input.Find("cmd");
  input.Find("usr_data", "");
  input.ExFind("btn");
  input.ExFind2("upl_", "");
  static char out[65536];
  input.RestorCmdLine(out, sizeof out);
  input.HtmlDump(out, sizeof out);
  string_data_parcer arguments;
  input.scan_all(&arguments, SplitValue);
  return 0;
}
