// The output of an export: the file written without a name (else under a temporary name beside
// its path) through a large buffer and given its name only when it is complete, so that a failed
// or killed export leaves the file at the path as it was; and the filter through which a value is written when the
// layout cannot hold a line break inside a value (CR, LF and CR LF become one blank).
#ifndef BRZ_REPORTS_EXPORT_STREAM_H_
#define BRZ_REPORTS_EXPORT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "model/bracketed_tree.h"

class export_file_stream : public bbe_OutStream_abs {
 public:
  static constexpr size_t kBufferSize = 1 << 16;

  // Creates the file without a name in the folder of path (else under a temporary name).
  explicit export_file_stream(const std::string& path);
  // A stream that was not committed removes its temporary file.
  ~export_file_stream() override;
  export_file_stream(const export_file_stream&) = delete;
  export_file_stream& operator=(const export_file_stream&) = delete;

  bool is_open() const { return fd_ >= 0; }
  // False once a write has failed (every later put too).
  bool put(char c) override;
  bool put_bytes(const char* bytes, size_t n) override;
  // Writes the rest, gives the file the path's name (replacing a file there) and closes it; false
  // (nothing left beside) when any step failed.
  bool commit();

 private:
  bool flush();
  void abandon();

  std::string path_;
  std::string temporary_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

// Passes bytes through; while a value is on, the line breaks of the value in the encoding
// (1 and 3 single bytes, 2 UTF-16LE units) become one blank each.
class export_value_filter : public bbe_OutStream_abs {
 public:
  export_value_filter(bbe_OutStream_abs* out, int32_t encoding) : out_(out), encoding_(encoding) {}

  void begin_value(bool flatten_breaks);
  void end_value();
  bool put(char c) override;
  bool put_bytes(const char* bytes, size_t n) override;

 private:
  // One character (code unit) of the value.
  bool put_unit(uint16_t unit);

  bbe_OutStream_abs* out_;
  int32_t encoding_;
  bool flatten_ = false;
  bool after_cr_ = false;
  bool have_low_ = false;
  uint8_t low_ = 0;
};

#endif  // BRZ_REPORTS_EXPORT_STREAM_H_
