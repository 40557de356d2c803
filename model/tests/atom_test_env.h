// Test helpers of the atom and tree tests: an atom environment over a store in a fresh temporary
// folder, byte streams over strings (also one that lends them in runs), and a reader that records
// every event as a line.
#ifndef BRZ_MODEL_TESTS_ATOM_TEST_ENV_H_
#define BRZ_MODEL_TESTS_ATOM_TEST_ENV_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "html/local_html_file.h"
#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "storage/ex_data_block.h"

// A fresh folder under the test temporary folder, removed with its files.
class TestFolder {
 public:
  TestFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::path(::testing::TempDir()) /
            ("brz_records_" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string file(const char* name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// A value store of 32,768-byte pages in a work file, and the environment over it.
class TestEnvironment {
 public:
  explicit TestEnvironment(uint32_t page_size = 32768) {
    store_.Create(nullptr, page_size, folder_.file("store.$$$").c_str());
    environment_ = std::make_unique<zeq_atoms_environment>(&store_, true);
  }
  zeq_atoms_environment* get() { return environment_.get(); }
  const TestFolder& folder() const { return folder_; }

 private:
  TestFolder folder_;
  ExDataBlock store_;
  std::unique_ptr<zeq_atoms_environment> environment_;
};

// Reads the bytes of a string.
class StringIn : public bbe_InStream_abs {
 public:
  explicit StringIn(std::string bytes) : bytes_(std::move(bytes)) {}
  void set_position(const bbe_InStream_position& position) override {
    at_ = static_cast<size_t>(position.offset);
  }
  bool get_char(char* c) override {
    if (at_ >= bytes_.size()) return false;
    *c = bytes_[at_++];
    return true;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

// Lends the bytes of a string in runs of at most `run` bytes.
class RunsIn : public bbe_InStream_runs {
 public:
  RunsIn(std::string bytes, size_t run) : bytes_(std::move(bytes)), run_(run) {}
  void set_position(const bbe_InStream_position& position) override {
    at_ = static_cast<size_t>(position.offset);
  }
  bool get_char(char* c) override {
    if (at_ >= bytes_.size()) return false;
    *c = bytes_[at_++];
    return true;
  }
  bool run(const char** begin, const char** end) override {
    if (at_ >= bytes_.size()) return false;
    *begin = bytes_.data() + at_;
    *end = *begin + std::min(run_, bytes_.size() - at_);
    return true;
  }
  void consume(size_t n) override { at_ += n; }
  size_t at() const { return at_; }

 private:
  std::string bytes_;
  size_t run_;
  size_t at_ = 0;
};

// Collects the bytes given to it; refuses every byte after `limit` bytes.
class StringOut : public bbe_OutStream_abs {
 public:
  explicit StringOut(size_t limit = std::string::npos) : limit_(limit) {}
  bool put(char c) override {
    if (bytes.size() >= limit_) return false;
    bytes.push_back(c);
    return true;
  }
  std::string bytes;

 private:
  size_t limit_;
};

// A reader that receives every element itself and records the events, one a line:
// "+tag" (open), "-tag" (close), "path|tag[language]=value" (value), "error <code> <message>".
class RecordingReader : public bbe_in {
 public:
  explicit RecordingReader(atoms_environment_abs* environment = nullptr) : bbe_in(environment) {}
  void on_error(int32_t /*byte_no*/, int32_t /*line_no*/, int16_t code,
                const char* message) override {
    errors.push_back(code);
    log += "error " + std::to_string(code) + " " + message + "\n";
  }
  void on_open(bbe_frame* frame) override { log += std::string("+") + frame->tag + "\n"; }
  void on_close(bbe_frame* frame) override { log += std::string("-") + frame->tag + "\n"; }
  void on_value(bbe_frame* frame, const char* language, const char* value) override {
    log += std::string(frame->path->text()) + "|" + frame->tag;
    if (language[0] != '\0') log += std::string("[") + language + "]";
    log += std::string("=") + value + "\n";
    last_value = value;
  }
  bbe_in_event_abs* on_child(bbe_frame* frame) override {
    if (fatal_tag == frame->tag) frame->fatal_error = true;
    depth = frame->depth;
    return this;
  }
  bool read(const std::string& bytes) {
    StringIn in(bytes);
    return parse(&in);
  }

  std::string log;
  std::string last_value;
  std::string fatal_tag = "\x7f";
  std::vector<int> errors;
  int depth = 0;
};

#endif  // BRZ_MODEL_TESTS_ATOM_TEST_ENV_H_
