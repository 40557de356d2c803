// A session token of any text: parsed strictly; a token that parses names a session user.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "users/session_token.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = brz_fuzz::Text(data, size);
  session_token_fields fields;
  if (!parse_session_token(text.c_str(), &fields)) return 0;
  if (!is_session_user_name(fields.name)) std::abort();
  return 0;
}
