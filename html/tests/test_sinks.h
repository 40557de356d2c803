// Test sinks for the HTML writers: a sink that keeps every write with its deferred id.
#ifndef BRZ_HTML_TESTS_TEST_SINKS_H_
#define BRZ_HTML_TESTS_TEST_SINKS_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "html/output_sream.h"

// Keeps every write: the joined text, and each write with its id.
class RecordingSink : public OutputSream {
 public:
  void write(const char* text, int32_t deferred_id) override {
    std::string piece = text != nullptr ? text : "";
    text_ += piece;
    writes_.emplace_back(std::move(piece), deferred_id);
  }
  const std::string& text() const { return text_; }
  const std::vector<std::pair<std::string, int32_t>>& writes() const { return writes_; }
  void clear() {
    text_.clear();
    writes_.clear();
  }

 private:
  std::string text_;
  std::vector<std::pair<std::string, int32_t>> writes_;
};

#endif  // BRZ_HTML_TESTS_TEST_SINKS_H_
