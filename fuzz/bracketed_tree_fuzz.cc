// The bracketed tree reader over any bytes, in text and binary form: every tree of the input is
// read by a reader that takes every element itself and keeps what it is handed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/bracketed_tree.h"

namespace {

class ByteIn : public bbe_InStream_abs {
 public:
  ByteIn(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  void set_position(const bbe_InStream_position& position) override {
    at_ = position.offset < 0 ? size_ : static_cast<size_t>(position.offset);
  }
  bool get_char(char* c) override {
    if (at_ >= size_) return false;
    *c = static_cast<char>(data_[at_++]);
    return true;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

class KeepingReader : public bbe_in {
 public:
  KeepingReader() : bbe_in(nullptr) {}
  void on_error(int32_t, int32_t, int16_t code, const char* message) override {
    last_error = code;
    kept.assign(message);
  }
  void on_open(bbe_frame* frame) override { kept.assign(frame->tag); }
  void on_close(bbe_frame* frame) override { kept.assign(frame->tag); }
  void on_value(bbe_frame* frame, const char* language, const char* value) override {
    kept.assign(frame->path->text());
    kept.append(language);
    kept.append(value);
  }
  bbe_in_event_abs* on_child(bbe_frame*) override { return this; }

  std::string kept;
  int16_t last_error = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteIn in(data, size);
  KeepingReader reader;
  for (int trees = 0; trees < 64 && reader.parse(&in); ++trees) {
  }
  return 0;
}
