// simple_buf_OutStream: a character sink that appends to a caller's text; Out_adapter: a text sink
// (OutputSream) that passes every text to a character sink. Together they let the element writers
// of html/ write into a text of the caller.
#ifndef BRZ_MODEL_SIMPLE_BUF_OUT_STREAM_H_
#define BRZ_MODEL_SIMPLE_BUF_OUT_STREAM_H_

#include <cstdint>
#include <string>

#include "html/output_sream.h"

class simple_buf_OutStream : public OutStream {
 public:
  // attach (buffer).
  explicit simple_buf_OutStream(std::string* buffer) { attach(buffer); }
  // Appends the character (nothing without a buffer).
  void put_char(char c) override;
  // Nothing to pass on: the text is always whole.
  void flush() override {}
  // Takes the buffer (not owned) and empties it.
  void attach(std::string* buffer);

 private:
  std::string* buffer_ = nullptr;
};

class Out_adapter : public OutputSream {
 public:
  // The sink is not owned.
  explicit Out_adapter(OutStream* sink) : sink_(sink) {}
  // OutStream::put_text of the sink (the deferred id is not kept).
  void write(const char* text, int32_t deferred_id) override;

 private:
  OutStream* sink_;
};

#endif  // BRZ_MODEL_SIMPLE_BUF_OUT_STREAM_H_
