// The desktop entries of an installation: quoted Exec lines, exactly the files made and removed.
#include "shell/shortcuts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "shell/tests/temporary_home.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

// Checks the desktop entries of an installation: their quoted Exec lines, the files written and
// removed, and the way the desktop folder is found. The fixture points HOME and the XDG folders
// into a test folder, so the shortcut functions, which take no target folder, work there.
// Installing comes before removal, and the folder listings before and after show exactly which
// files were touched.
std::set<std::string> Names(const std::string& folder) {
  std::set<std::string> out;
  std::error_code error;
  // With the error code passed, a missing folder gives an empty set instead of an exception.
  for (const auto& entry : fs::directory_iterator(folder, error)) out.insert(entry.path().filename().string());
  return out;
}

TEST(Shortcuts, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
  const struct {
    const char* argument;
    const char* exec;
  } kCases[] = {
      {"/opt/brz/brazenhall", "/opt/brz/brazenhall"},
      {"/opt/My App/brazenhall", "\"/opt/My App/brazenhall\""},
      {"/opt/$HOME/b", "\"/opt/\\\\$HOME/b\""},
      {"/opt/100%/b", "/opt/100%%/b"},
      {"/opt/a\"b/c", "\"/opt/a\\\\\"b/c\""},
      {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
      {"~~~UNINSTALL~~~", "\"~~~UNINSTALL~~~\""},
  };
  // Two rules stack up. Inside quotes '$', '"' and the backslash get a backslash, and each
  // backslash is then doubled for the entry file, so a single backslash in the path ends as four.
  // A percent sign is doubled too, but needs no quotes by itself.
  for (const auto& c : kCases) EXPECT_EQ(exec_argument(c.argument), c.exec) << c.argument;
}

class ShortcutsTest : public ::testing::Test {
 protected:
  brz_test::TestFolder folder_{"shortcuts"};
  // Declared after folder_ because it is built from that path; it is also destroyed first, while
  // the folder still stands.
  temporary_home home_{folder_.path(), "Desk top"};
};

TEST_F(ShortcutsTest, InstallWritesTheGroupAndTheDesktopAndUninstallRemovesExactlyThose) {
  // One name with a space, '$', '%' and quotes, so the written entry meets all the quoting rules
  // together.
  const std::string program = folder_ / "My $100% \"App\"";
  fs::create_directories(program);
  std::string failed;
  ASSERT_TRUE(create_shortcuts(program, "brazenhall", false, &failed)) << failed;
  const std::string group = folder_ / "home/.local/share/applications/Brazenhall";
  EXPECT_EQ(Names(group), (std::set<std::string>{kShortcutName, kUninstallShortcutName}));
  EXPECT_FALSE(fs::exists(folder_ / "home/Desk top"));
  for (const char* name : {kShortcutName, kUninstallShortcutName}) {
    brz::SpawnRequest validate;
    validate.argv = {"desktop-file-validate", group + "/" + name};
    validate.output_file = folder_ / "validate.out";
    validate.error_file = folder_ / "validate.err";
    int32_t code = -1;
    ASSERT_TRUE(brz_test::RunProgram(validate, 30000, &code));
    EXPECT_EQ(code, 0) << name << "\n" << brz_test::ReadFile(validate.output_file) << brz_test::ReadFile(validate.error_file);
  }
  const std::string uninstall = brz_test::ReadFile(group + "/" + kUninstallShortcutName);
  EXPECT_NE(uninstall.find("Exec=\"" + folder_.path() + "/My \\\\$100%% \\\\\"App\\\\\"/brazenhall\" \"~~~UNINSTALL~~~\"\n"),
            std::string::npos)
      << uninstall;
  // Runs over the group that already exists; only the desktop flag differs from the first call.
  ASSERT_TRUE(create_shortcuts(program, "brazenhall", true, &failed)) << failed;
  EXPECT_EQ(Names(folder_ / "home/Desk top"), (std::set<std::string>{kShortcutName}));
  // A foreign file in the desktop folder, which removal has to leave alone.
  std::ofstream(folder_ / "home/Desk top/mine.txt") << "kept";
  remove_shortcuts();
  EXPECT_FALSE(fs::exists(group));
  EXPECT_EQ(Names(folder_ / "home/Desk top"), (std::set<std::string>{"mine.txt"}));
  EXPECT_TRUE(fs::exists(folder_ / "home/.local/share/applications"));
}

TEST_F(ShortcutsTest, TheDesktopFolderComesFromTheUserDirsFileWhenNotNamed) {
  // temporary_home has set this variable, and while it is set the user-dirs file would not be
  // consulted.
  unsetenv("XDG_DESKTOP_DIR");
  fs::create_directories(folder_ / "home/.config");
  std::ofstream(folder_ / "home/.config/user-dirs.dirs") << "# made by hand\nXDG_DESKTOP_DIR=\"$HOME/Arbeitsfläche\"\n";
  EXPECT_EQ(desktop_folder(), folder_ / "home/Arbeitsfläche");
  // Without variable and file the answer is Desktop below HOME.
  fs::remove(folder_ / "home/.config/user-dirs.dirs");
  EXPECT_EQ(desktop_folder(), folder_ / "home/Desktop");
}

}  // namespace
