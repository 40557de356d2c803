// Test helpers for the template engine: a fresh folder with a block pool, writing sources, a sink
// that keeps the page text, and replaying a template into a string.
#ifndef BRZ_HTML_TESTS_TEMPLATE_TEST_UTIL_H_
#define BRZ_HTML_TESTS_TEMPLATE_TEST_UTIL_H_

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "html/htm_bin_processor.h"
#include "html/output_sream.h"
#include "platform/process.h"
#include "storage/ex_db_set.h"

namespace template_test {

namespace stdfs = std::filesystem;

// Keeps every text written to it.
class StringSink : public OutputSream {
 public:
  void write(const char* text, int32_t /*deferred_id*/) override { text_ += text != nullptr ? text : ""; }
  const std::string& text() const { return text_; }
  void clear() { text_.clear(); }

 private:
  std::string text_;
};

// A fresh folder (removed afterwards) with "patterns", "cache" and "pool" folders and a pool.
class TemplateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    root_ = stdfs::path(::testing::TempDir()) /
            ("brz-templates-" + std::to_string(brz::CurrentProcessId()) + "-" + std::to_string(counter++));
    stdfs::remove_all(root_);
    stdfs::create_directories(root_ / "patterns");
    stdfs::create_directories(root_ / "pool");
    patterns_ = (root_ / "patterns").string();
    cache_ = (root_ / "cache").string();
    pool_ = std::make_unique<ExDBSet>((root_ / "pool").string().c_str());
  }
  void TearDown() override {
    pool_.reset();
    std::error_code ignored;
    stdfs::remove_all(root_, ignored);
  }

  // Writes a source file into the patterns folder.
  void WriteSource(const std::string& file, const std::string& text) {
    std::ofstream out(stdfs::path(patterns_) / file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  std::string PatternPath(const std::string& file) const { return (stdfs::path(patterns_) / file).string(); }

  // A new engine over the pool with the cache folder of the test.
  std::unique_ptr<htm_bin_processor> Engine() {
    auto engine = std::make_unique<htm_bin_processor>(pool_.get(), 0);
    engine->set_cache_folder(cache_.c_str());
    return engine;
  }

  // Compiles and opens "<name>.htm" from text; the engine stays open.
  std::unique_ptr<htm_bin_processor> Open(const std::string& name, const std::string& text) {
    WriteSource(name + ".htm", text);
    auto engine = Engine();
    EXPECT_TRUE(engine->open(patterns_.c_str(), name.c_str(), "htm", nullptr, false)) << name;
    return engine;
  }

  // The page written by the corrector for the block (null id: the whole template).
  static std::string Replay(htm_bin_processor* engine, htm_bin_corrector* corrector,
                            const char* id = nullptr, bool inner = false) {
    StringSink sink;
    engine->write_part(&sink, id, corrector, inner);
    return sink.text();
  }

  stdfs::path root_;
  std::string patterns_;
  std::string cache_;
  std::unique_ptr<ExDBSet> pool_;
};

}  // namespace template_test

#endif  // BRZ_HTML_TESTS_TEMPLATE_TEST_UTIL_H_
