// The copying write of a text's bytes, the sink that discards everything, and OutStream's text form.
#include "html/output_sream.h"

#include <string>

void OutputSream::write_bytes(const char* text, size_t length, int32_t deferred_id) {
  write(std::string(text, length).c_str(), deferred_id);
}

void OutputSream_empty::write(const char*, int32_t) {}

void OutStream::put_text(const char* text) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) put_char(*p);
}
