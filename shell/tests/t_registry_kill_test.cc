// Kill tests of the registry file: a value put killed at every write point, or failing there with a
// full disc or an I/O error, leaves the file whole (every old value there, the new one there or
// not), and a failed put says so.
#include "shell/t_registry.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sys_message.h"
#include "platform/tests/crash_points.h"
#include "tools/tests/service_harness.h"

namespace {

// Puts one new value into a registry file of thirty old ones while the write is killed or fails at
// each of its write points, then reads everything back. SetUp builds the file once through
// TRegistry and keeps its bytes; Prepare restores those bytes before a run, Put makes the change,
// and Problem judges what is left. The killing pass also yields the number of points, which bounds
// the failing pass after it.
constexpr char kKey[] = "\\Software\\brz9";
constexpr int kOldValues = 30;

// Stands in for the message box, so a put that fails with an error goes on without waiting for
// anybody.
int QuietBox(WindowHandle, const char*, const char*, unsigned) { return IDOK; }

class RegistryKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
    // The previous hook is kept for TearDown to put back.
    hook_ = SetMessageBoxHook(&QuietBox);
    TRegistry registry(HKEY_CURRENT_USER, nullptr);
    ASSERT_TRUE(registry.NewKey(kKey));
    for (int i = 0; i < kOldValues; ++i) {
      // The padding brings the thirty values to more than 3000 bytes. Problem builds the same text
      // again, so both expressions have to change together.
      const std::string value = "value " + std::to_string(i) + std::string(100, 'v');
      // The size counts the terminating zero.
      ASSERT_TRUE(registry.PutValue(("Old" + std::to_string(i)).c_str(), REG_SZ, value.c_str(),
                                    static_cast<uint32_t>(value.size() + 1), kKey));
    }
    old_ = File();
  }
  void TearDown() override {
    SetMessageBoxHook(hook_);
    unsetenv("XDG_CONFIG_HOME");
  }
  std::string Path() const { return folder_.path() + "/brazenhall/registry.ini"; }
  std::string File() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the file directly, so restoring it does not depend on the code being tested.
  void Prepare() { std::ofstream(Path(), std::ios::binary | std::ios::trunc) << old_; }
  bool Put() {
    TRegistry registry(HKEY_CURRENT_USER, nullptr);
    const uint32_t number = 77;
    return registry.PutValue("New", REG_DWORD, &number, sizeof number, kKey);
  }
  // "" when every old value reads back and "New" is absent or 77; else what is wrong.
  std::string Problem(bool* has_new) {
    // Reads through a new object, not the one that made the put.
    TRegistry registry(HKEY_CURRENT_USER, nullptr);
    for (int i = 0; i < kOldValues; ++i) {
      char bytes[256] = {};
      uint32_t type = 0;
      uint32_t size = sizeof bytes;
      const std::string expected = "value " + std::to_string(i) + std::string(100, 'v');
      if (!registry.GetValue(("Old" + std::to_string(i)).c_str(), &type, bytes, &size, kKey) || type != REG_SZ ||
          expected != bytes) {
        return "Old" + std::to_string(i) + " lost";
      }
    }
    uint32_t number = 0;
    uint32_t type = 0;
    uint32_t size = sizeof number;
    *has_new = registry.GetValue("New", &type, &number, &size, kKey);
    // Reached only when the old values are all there; on an earlier return has_new is not written,
    // which is why the callers start it as false.
    if (*has_new && (type != REG_DWORD || number != 77)) return "New is " + std::to_string(number);
    return "";
  }

  brz_test::TestFolder folder_{"t_registry_kill"};
  MessageBoxHook hook_ = nullptr;
  std::string old_;
};

TEST_F(RegistryKillTest, PuttingAValueLeavesTheFileWholeAtEveryWritePoint) {
  auto whole = [&](int64_t n) {
    bool has_new = false;
    const std::string problem = Problem(&has_new);
    EXPECT_EQ(problem, "") << "point " << n;
    return problem.empty();
  };
  const int64_t points = crash_points::ForEachCrashPoint([&] { Prepare(); }, [&] { return Put(); }, whole);
  // With no points the loops below would run zero times and the test would pass without checking
  // anything.
  EXPECT_GT(points, 0);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < points; ++n) {
      Prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, [&] { return Put(); });
      // Each number below the count from the first pass must be met again, so the put has to pass
      // the same points every time.
      EXPECT_TRUE(run.reached) << n;
      bool has_new = false;
      EXPECT_EQ(Problem(&has_new), "") << "point " << n << " error " << error;
      // The result and the file must agree: true exactly when New can be read back, false when it
      // is absent.
      EXPECT_EQ(has_new, run.result) << "point " << n << " error " << error;
    }
  }
}

}  // namespace
