// The sink that discards everything, and OutStream's text form.
#include "html/output_sream.h"

void OutputSream_empty::write(const char*, int32_t) {}

void OutStream::put_text(const char* text) {
  if (text == nullptr) return;
  for (const char* p = text; *p != '\0'; ++p) put_char(*p);
}
