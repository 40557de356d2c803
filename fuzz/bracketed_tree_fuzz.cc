// The bracketed tree reader over any bytes, in text and binary form: every tree of the input is
// read by a reader that takes every element itself and keeps what it is handed.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "model/bracketed_tree.h"

namespace {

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
  brz_fuzz::StringIn in(std::string(reinterpret_cast<const char*>(data), size));
  KeepingReader reader;
  for (int trees = 0; trees < 64 && reader.parse(&in); ++trees) {
  }
  return 0;
}
