// A module for the users' tests: the mount points in a fresh sandbox folder, settings and setup
// numbers from maps, and the reports, messages and missing texts recorded.
#ifndef BRZ_USERS_TESTS_FAKE_USERS_MODULE_H_
#define BRZ_USERS_TESTS_FAKE_USERS_MODULE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/password_hash.h"
#include "platform/process.h"
#include "storage/coding.h"
#include "text/str_copy.h"
#include "lexicon/talk3.h"
#include "users/user_services.h"

namespace users_test {

// A fresh folder below the test temp folder, removed at the end.
class Sandbox {
 public:
  // Must run inside a test, as current_test_info() is null elsewhere. Process id, suite and test
  // name keep parallel test processes apart, but two sandboxes in one test would get the same
  // folder, and the second would wipe the first.
  Sandbox() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("users_") + std::to_string(brz::CurrentProcessId()) + "_" +
                       info->test_suite_name() + "_" + info->name();
    // Names of parameterised tests contain "/", which would otherwise turn the one folder into
    // nested ones.
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = std::filesystem::path(::testing::TempDir()) / name;
    // An aborted run never reaches the destructor, and its process id can come round again, so
    // leftovers are removed first.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
  }
  ~Sandbox() { std::filesystem::remove_all(root_); }
  // The empty argument is handled apart because joining an empty path would add a trailing
  // separator.
  std::string path(const std::string& relative = "") const {
    return relative.empty() ? root_.string() : (root_ / relative).string();
  }

 private:
  std::filesystem::path root_;
};

// Every path below a folder (relative), folders with a trailing "/".
inline std::set<std::string> TreeOf(const std::string& folder) {
  // The set sorts the paths, so a test can compare them although the order of directory iteration
  // is unspecified.
  std::set<std::string> out;
  // A missing folder gives the same empty set as an empty one; a test that must tell them apart
  // has to check for the folder itself.
  if (!std::filesystem::exists(folder)) return out;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string rel = std::filesystem::relative(entry.path(), folder).string();
    out.insert(entry.is_directory() ? rel + "/" : rel);
  }
  return out;
}

// The bytes of a little-endian i32.
inline std::string Le32(int32_t value) {
  // The string needs its four bytes before they are written through data(). Le32(258) gives 02 01
  // 00 00.
  std::string bytes(4, '\0');
  EncodeInt32(bytes.data(), value);
  return bytes;
}

// Reads in binary mode, so that CR LF reaches the test unchanged. A file that can't be opened
// gives the same empty string as an empty file.
inline std::string ReadFile(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return std::string();
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  std::fclose(f);
  return text;
}

// Makes the missing parent folders and replaces an existing file. A failed ASSERT_NE returns from
// this function only; the calling test is marked as failed but runs on.
inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Keeps copies of the paths, not the sandbox itself; declare the Sandbox before the module, so
// that its folders outlive the module. The path fields are public and read at each call, so a test
// can change one after construction.
class FakeUsersModule : public users_module_abs {
 public:
  explicit FakeUsersModule(const Sandbox& sandbox)
      : users_(sandbox.path("users_root")),
        day_temp_(sandbox.path("day_temp_root")),
        log_(sandbox.path("log_root")),
        day_log_(sandbox.path("day_log_root")) {
    // The folder for log_ is not created here, unlike the other three; code that writes there
    // meets a missing folder.
    std::filesystem::create_directories(users_);
    std::filesystem::create_directories(day_temp_);
    std::filesystem::create_directories(day_log_);
  }

  // The pointer goes into users_ and is good only until a test assigns that string.
  const char* users_folder() override { return users_.c_str(); }
  const char* day_temp_folder() override { return day_temp_.c_str(); }
  bool log_folder(char* buffer) override { return Copy(log_, buffer); }
  bool day_log_folder(char* buffer) override { return Copy(day_log_, buffer); }
  const char* module_name() override { return "brz9"; }
  talk3* talk_tables() override { return talk_.get(); }
  void fatal_error(const char* text) override { fatal.push_back(text != nullptr ? text : ""); }
  void log_missing_talk(const char* id, uint8_t language, const char* text) override {
    missing.push_back(std::string(id) + "/" + std::to_string(language) + "/" +
                      (text != nullptr ? text : "<none>"));
  }
  // Recorded as "language:text"; here a null text and an empty one look the same.
  void add_error_message(uint8_t language, const char* text) override {
    messages.push_back(std::to_string(language) + ":" + (text != nullptr ? text : ""));
  }
  // The keys of the map are "section/key", so a test sets a number with setup["section/key"].
  int32_t setup_long(const char* section, const char* key, int32_t default_value) override {
    auto it = setup.find(std::string(section) + "/" + key);
    return it != setup.end() ? it->second : default_value;
  }
  // For an unknown key the buffer is left untouched, so the caller must go by the result. A longer
  // value has to fit into size.
  bool user_setting(const char* key, char* buffer, size_t size) override {
    auto it = settings.find(key);
    if (it == settings.end()) return false;
    StrCheckCopy(buffer, it->second.c_str(), size);
    return true;
  }
  uint32_t installation_number() override { return 0x1234abcd; }
  ConvertText_abs* text_converter() override { return converter; }

  // Opens talk tables over a folder (null: none).
  void use_talk_tables(const std::string& folder) {
    // The new tables are built before the old ones are destroyed; pointers got earlier from
    // talk_tables() are then no longer valid.
    talk_ = folder.empty() ? nullptr : std::make_unique<talk3>(folder.c_str(), "brz9");
  }

  std::string users_;
  std::string day_temp_;
  std::string log_;
  std::string day_log_;
  std::vector<std::string> fatal;
  std::vector<std::string> missing;
  std::vector<std::string> messages;
  std::map<std::string, int32_t> setup;
  std::map<std::string, std::string> settings;
  // Not owned: a test that sets it keeps the converter alive as long as the module is used.
  ConvertText_abs* converter = nullptr;

 private:
  // The buffer must hold kUsersBufferSize bytes, since no size is passed in. An empty value is
  // still copied, but reported as false; tests clear log_ or day_log_ to act out a folder that
  // isn't set.
  static bool Copy(const std::string& value, char* buffer) {
    StrCheckCopy(buffer, value.c_str(), kUsersBufferSize);
    return !value.empty();
  }
  std::unique_ptr<talk3> talk_;
};

// Fixes the UTC clock for a test and restores the system clock at its end; quick password hashes.
class FixedClock {
 public:
  // The clock and the hash cost are process-wide, so two of these must not overlap: the end of one
  // restores the system clock for the other too. The tick count stays the system's until SetTick
  // is called.
  FixedClock(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
             uint16_t second) {
    Set(year, month, day, hour, minute, second);
    SetPasswordHashCost(1);
  }
  ~FixedClock() {
    SetFixedSystemTime(nullptr);
    SetFixedTickCount(nullptr);
    SetPasswordHashCost(0);
  }
  // Can be called again during a test to move the time on; the tick count does not follow.
  void Set(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
           uint16_t second) {
    // Zeroes the fields that are not assigned below, so that equal arguments give equal times.
    SystemTime t{};
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    t.second = second;
    SetFixedSystemTime(&t);
  }
  void SetTick(uint32_t tick) { SetFixedTickCount(&tick); }
};

}  // namespace users_test

#endif  // BRZ_USERS_TESTS_FAKE_USERS_MODULE_H_
