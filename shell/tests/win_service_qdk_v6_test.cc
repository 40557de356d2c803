// The services object: the command-line tail, the recorded installation and its shortcuts.
#include "shell/win_service_qdk_v6.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "shell/shortcuts.h"
#include "shell/tests/temporary_home.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

class ServicesTest : public ::testing::Test {
 protected:
  brz_test::TestFolder folder_{"win_service"};
  temporary_home home_{folder_.path()};
};

TEST_F(ServicesTest, TheCommandLineTailComesFromTheArguments) {
  win_service_qdk_v6 with("/opt/b/brazenhall", {"$", "  ", "/media/cd"});
  EXPECT_STREQ(with.command_line(), "$ /media/cd");
  win_service_qdk_v6 without("/opt/b/brazenhall", {});
  EXPECT_EQ(without.command_line(), nullptr);
  EXPECT_STREQ(without.program_path(), "/opt/b/brazenhall");
}

TEST_F(ServicesTest, InstallingRecordsThePathAndUninstallingRemovesTheShortcuts) {
  win_service_qdk_v6 service("/opt/b/brazenhall", {});
  char buffer[260];
  EXPECT_FALSE(service.read_install_path("brz9", buffer, sizeof buffer));
  EXPECT_FALSE(service.uninstall(buffer, sizeof buffer));
  const std::string target = folder_ / "installed here";
  fs::create_directories(target);
  ASSERT_TRUE(service.record_installation(target, false));
  const std::string group = folder_ / "home/.local/share/applications/Brazenhall";
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(group)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{kShortcutName, kUninstallShortcutName}));
  EXPECT_NE(brz_test::ReadFile(folder_ / "home/.config/brazenhall/registry.ini").find("Path=" + target + "\n"),
            std::string::npos);
  ASSERT_TRUE(service.read_install_path("brz9", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), target);
  char small[8];
  EXPECT_FALSE(service.read_install_path("brz9", small, sizeof small)) << "a path that does not fit";
  ASSERT_TRUE(service.uninstall(buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), target);
  EXPECT_FALSE(fs::exists(group));
  service.delete_install_key("brz9");
  EXPECT_FALSE(service.read_install_path("brz9", buffer, sizeof buffer));
}

}  // namespace
