// Fixtures shared by the tests of the module and the run-mode object: a fresh folder per test,
// whole-file reading and writing, a setup file with every required key, environment settings
// undone at the end, and the drive-kind seam.
#ifndef BRZ_ENGINE_TESTS_MODULE_FIXTURES_H_
#define BRZ_ENGINE_TESTS_MODULE_FIXTURES_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/drive_kind.h"
#include "platform/process.h"

namespace module_test {

namespace sfs = std::filesystem;

// A folder under the test temporary folder named after the test, made empty; removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    path_ = sfs::path(testing::TempDir()) /
            (std::string(prefix) + "_" + std::to_string(brz::CurrentProcessId()) + "_" +
             info->test_suite_name() + "_" + info->name());
    sfs::remove_all(path_);
    sfs::create_directories(path_);
  }
  ~TempFolder() { sfs::remove_all(path_); }
  const sfs::path& path() const { return path_; }
  std::string Sub(const std::string& name) const { return (path_ / name).string(); }

 private:
  sfs::path path_;
};

inline void WriteFile(const std::string& path, const std::string& bytes) {
  sfs::create_directories(sfs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The [DEFAULTS] lines of a setup file with every required key, the mount points in `root`.
inline std::string DefaultsLines(const std::string& root) {
  return "eMail_DomainName=example.org\r\n"
         "def_support_EMail=support@example.org\r\n"
         "home_IP=127.0.0.1\r\n"
         "home_URL=brazenhall.invalid\r\n"
         "home_URL_with_protocol=http://brazenhall.invalid\r\n"
         "home_URL_Folder=" + root + "\r\n"
         "mount_pt_users=" + root + "\r\n"
         "mount_pt_day_temp=" + root + "\r\n"
         "mount_pt_log=" + root + "\r\n"
         "mount_pt_day_log=" + root + "\r\n"
         "mount_pt_fatal_log=" + root + "\r\n"
         "mount_pt_talk=" + root + "\r\n"
         "mount_pt_patterns=" + root + "\r\n"
         "temp=" + root + "/temp\r\n";
}

// The same setup file text without the line of one key.
inline std::string WithoutKey(const std::string& text, const std::string& key) {
  std::string out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) continue;
    out += line + "\n";
  }
  return out;
}

// Sets an environment variable (null: unsets it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Makes the drive-kind probe answer a fixed kind for the life of the object.
class ScopedDriveKind {
 public:
  explicit ScopedDriveKind(brz::DriveKind kind) {
    kind_ = kind;
    brz::SetDriveKindProbe(&Answer);
  }
  ~ScopedDriveKind() { brz::SetDriveKindProbe(nullptr); }
  ScopedDriveKind(const ScopedDriveKind&) = delete;
  ScopedDriveKind& operator=(const ScopedDriveKind&) = delete;

 private:
  static brz::DriveKind Answer(const char*) { return kind_; }
  static inline brz::DriveKind kind_ = brz::DriveKind::kFixed;
};

}  // namespace module_test

#endif  // BRZ_ENGINE_TESTS_MODULE_FIXTURES_H_
