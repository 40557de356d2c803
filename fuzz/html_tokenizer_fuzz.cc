// The HTML tokenizer over any bytes: every character through the machine, names and values
// handed to a hook that rewrites them as the local-page reader does, the echo kept.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "html/html_tokenizer.h"

namespace {

class Echo : public HtmlXml_fileProcessor {
 public:
  void on_attribute(char* /*tag*/, char* name, int32_t name_size, char* value, int32_t value_size,
                    char /*quote*/) override {
    if (std::strcmp(name, "src") == 0 && value_size > 8) std::memcpy(value, "\"x.png\"", 8);
    if (name_size > 0 && name[0] == 'o') name[0] = 'x';
  }
  void on_word(const char* word) override { words += std::strlen(word); }
  void put_out(char c) override { echo.push_back(c); }

  std::string echo;
  size_t words = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Echo tokenizer;
  for (size_t i = 0; i < size; ++i) tokenizer.put_char(static_cast<char>(data[i]));
  tokenizer.finish();
  return 0;
}
