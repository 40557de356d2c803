// The text sinks of simple_buf_out_stream.h.
#include "model/simple_buf_out_stream.h"

void simple_buf_OutStream::put_char(char c) {
  if (buffer_ != nullptr) buffer_->push_back(c);
}

// Null detaches: put_char then drops its characters. The constructor comes through here too, so
// the caller's earlier text is lost.
void simple_buf_OutStream::attach(std::string* buffer) {
  buffer_ = buffer;
  if (buffer_ != nullptr) buffer_->clear();
}

void Out_adapter::write(const char* text, int32_t /*deferred_id*/) {
  if (sink_ != nullptr) sink_->put_text(text);
}
