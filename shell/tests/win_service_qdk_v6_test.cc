// The services object: the command-line tail, the recorded installation and its shortcuts; under a
// display the program copy of install, the install copy of copy_tree in its progress dialog (a
// picture mid-copy, Cancel pressed in the second pass), the plain progress window and the folder
// chooser.
#include "shell/win_service_qdk_v6.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "online/tests/szdd_packer.h"
#include "platform/sys_message.h"
#include "shell/copy_db_form.h"
#include "shell/shortcuts.h"
#include "shell/tests/temporary_home.h"
#include "shell/tests/window_picture.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

// Checks the services object that installs the program: command line, recorded path, shortcuts,
// program copy, edition copy, progress window and folder chooser. Each test gets a folder named
// after itself with HOME inside it, so registry and shortcuts land there. The tests under a
// display call functions that return only when their dialog is done; a timer set beforehand
// watches for the window from the main loop and presses its buttons. What remains on disk then
// shows whether the copy was completed or dropped.
class ServicesTest : public ::testing::Test {
 protected:
  brz_test::TestFolder folder_{std::string("win_service_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  temporary_home home_{folder_.path()};
};

TEST_F(ServicesTest, TheCommandLineTailComesFromTheArguments) {
  // The blank argument is dropped and the others are joined by one space.
  win_service_qdk_v6 with("/opt/b/brazenhall", {"$", "  ", "/media/cd"});
  EXPECT_STREQ(with.command_line(), "$ /media/cd");
  win_service_qdk_v6 without("/opt/b/brazenhall", {});
  // With no arguments the tail is null, not an empty text.
  EXPECT_EQ(without.command_line(), nullptr);
  EXPECT_STREQ(without.program_path(), "/opt/b/brazenhall");
}

TEST_F(ServicesTest, InstallingRecordsThePathAndUninstallingRemovesTheShortcuts) {
  win_service_qdk_v6 service("/opt/b/brazenhall", {});
  char buffer[260];
  // With nothing recorded, both reading the path and uninstalling give false.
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
  // A path too long for the buffer is refused and not cut short; eight bytes cannot hold the test
  // folder's path.
  EXPECT_FALSE(service.read_install_path("brz9", small, sizeof small)) << "a path that does not fit";
  ASSERT_TRUE(service.uninstall(buffer, sizeof buffer));
  // uninstall hands the recorded path back to the caller while it removes the shortcut group.
  EXPECT_EQ(std::string(buffer), target);
  EXPECT_FALSE(fs::exists(group));
  // Dropping the key is a call of its own, made after uninstall has read the path; from then on
  // the reading fails as it did at the start.
  service.delete_install_key("brz9");
  EXPECT_FALSE(service.read_install_path("brz9", buffer, sizeof buffer));
}

// --- Under a display ---

using brz_test::ReadFile;
using brz_test::WriteFile;


// What the watcher of the copy dialog does once the second pass shows.
struct copy_watch {
  std::string picture;  // saved here
  bool press_cancel = false;
  // Tells a dialog that was really met in its second pass from a copy that finished or failed
  // without being watched.
  bool seen = false;
  std::string texts;
};

constexpr char kCopyCaption[] = "Копирование";

// Called by the timer until the dialog is far enough along, then acts once and removes itself. It
// returns early while the window is missing, while the labels do not yet show the second pass, and
// while the bar is below 5 percent, so the picture and the cancel fall in the middle of the
// copying.
gboolean WatchCopy(gpointer data) {
  copy_watch* watch = static_cast<copy_watch*>(data);
  GtkWidget* window = FindShownWindow(kCopyCaption);
  if (window == nullptr) return G_SOURCE_CONTINUE;
  const std::string texts = LabelTexts(window);
  if (texts.find("копирования") == std::string::npos) return G_SOURCE_CONTINUE;
  GtkWidget* bar = FirstOfType(window, GTK_TYPE_PROGRESS_BAR);
  if (bar == nullptr || gtk_progress_bar_get_fraction(GTK_PROGRESS_BAR(bar)) < 0.05) return G_SOURCE_CONTINUE;
  watch->seen = true;
  watch->texts = texts;
  // The picture has to come before the button is pressed, as cancelling takes the dialog down.
  if (!watch->picture.empty()) SaveWindowPicture(window, watch->picture, 0);
  if (watch->press_cancel) {
    if (GtkWidget* cancel = FirstOfType(window, GTK_TYPE_BUTTON)) gtk_button_clicked(GTK_BUTTON(cancel));
  }
  return G_SOURCE_REMOVE;
}

class ServicesWindowTest : public ServicesTest {
 protected:
  // Runs once for the suite. gtk_init_check reports a missing display as false where gtk_init
  // would end the process.
  static void SetUpTestSuite() { displayed_ = gtk_init_check(nullptr, nullptr); }
  // A fatal failure in SetUp keeps the test body from running, so no window is asked for without a
  // display.
  void SetUp() override { ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a"; }

  // A disc edition of many files, one of them packed and unpacked under another name.
  void MakeDisc() {
    disc_ = folder_ / "disc/e1";
    fs::create_directories(disc_ + "/sub");
    // 240 files of 40000 bytes make 9.6 million bytes, giving the copy enough work for the watcher
    // to catch it under way. The letter changes with the file's number and repeats after 26.
    for (int i = 0; i < 240; ++i) WriteFile(disc_ + "/sub/f" + std::to_string(i) + ".dat", std::string(40000, 'a' + i % 26));
    // The different ending shows that the unpacked file is complete to its last bytes.
    data_ = std::string(150000, 'x') + "end";
    WriteFile(folder_ / "data.dat", data_);
    PackSzdd(folder_ / "data.dat", disc_ + "/DATA.DA_");
    // Names the packed file and the name it gets when unpacked; the copy test expects data.dat and
    // no DATA.DA_.
    WriteFile(disc_ + "/brz_pack.inf", "[unpack]\r\nDATA.DA_=data.dat\r\n");
  }

  static bool displayed_;
  std::string disc_;
  std::string data_;
};
bool ServicesWindowTest::displayed_ = false;

TEST_F(ServicesWindowTest, InstallCopiesTheProgramAndRecordsIt) {
  const std::string program = folder_ / "program";
  fs::create_directories(program + "/talk");
  WriteFile(program + "/brazenhall", "program");
  // Mode 0750 is unlike the usual result of creating a file, so equal permissions below mean they
  // were carried over.
  fs::permissions(program + "/brazenhall", fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec);
  WriteFile(program + "/talk/ru.tlk", "talk");
  win_service_qdk_v6 service(program + "/brazenhall", {});
  // There is no source until an installation has been made; afterwards it is the folder the
  // program was copied from.
  EXPECT_EQ(service.install_source(), nullptr);
  const std::string target = folder_ / "home/Brazenhall";
  ASSERT_TRUE(service.install(target.c_str(), false));
  // The program file of the installation, the one the engine starts afterwards, runnable as the
  // original.
  EXPECT_EQ(ReadFile(target + "/brz9"), "program");
  EXPECT_FALSE(fs::exists(target + "/brazenhall"));
  EXPECT_EQ(fs::status(target + "/brz9").permissions(), fs::status(program + "/brazenhall").permissions());
  ASSERT_NE(service.install_source(), nullptr);
  EXPECT_EQ(std::string(service.install_source()), program) << "the databases come from there";
  EXPECT_NE(ReadFile(folder_ / ("home/.local/share/applications/Brazenhall/" + std::string(kShortcutName)))
                .find("Exec=" + exec_argument(target + "/brz9") + "\n"),
            std::string::npos);
  EXPECT_EQ(ReadFile(target + "/talk/ru.tlk"), "talk");
  char buffer[260];
  ASSERT_TRUE(service.read_install_path("brz9", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), target);
  EXPECT_TRUE(fs::exists(folder_ / ("home/.local/share/applications/Brazenhall/" + std::string(kShortcutName))));
  // Into its own folder: nothing copied, and still installed.
  EXPECT_TRUE(service.install(program.c_str(), false));
  // An empty target is refused.
  EXPECT_FALSE(service.install("", false));
}

TEST_F(ServicesWindowTest, CopyTreeInstallsTheEditionInItsProgressDialog) {
  MakeDisc();
  // The program named here is never created: copy_tree works from the target and disc folders it
  // is given.
  win_service_qdk_v6 service(folder_ / "program/brazenhall", {});
  copy_watch watch;
  watch.picture = folder_ / "install_copy_dialog.png";
  // Must be set before copy_tree, which does not return until the copy is over. The watch lives on
  // this test's stack and is reached through the pointer.
  g_timeout_add(20, &WatchCopy, &watch);
  const std::string target = folder_ / "db/e1";
  ASSERT_TRUE(service.copy_tree(18, "", target.c_str(), disc_.c_str()));
  EXPECT_TRUE(watch.seen) << "the dialog never showed the second pass";
  // Comparing inside EXPECT_TRUE keeps 150003 bytes out of the message when it fails.
  EXPECT_TRUE(ReadFile(target + "/data.dat") == data_);
  EXPECT_FALSE(fs::exists(target + "/DATA.DA_"));
  // The last file made: 239 % 26 is 5, so it is filled with the letter f.
  EXPECT_EQ(ReadFile(target + "/sub/f239.dat"), std::string(40000, 'a' + 239 % 26));
  EXPECT_GT(fs::file_size(watch.picture), 1000u);
  EXPECT_EQ(FindShownWindow(kCopyCaption), nullptr) << "the dialog is closed";
}

TEST_F(ServicesWindowTest, CancelInTheSecondPassLeavesTheOldEditionAndNoStaging) {
  MakeDisc();
  const std::string target = folder_ / "db/e1";
  fs::create_directories(target);
  // Stands for the edition already installed, which a cancelled copy must not replace or mix with
  // new files.
  WriteFile(target + "/old.dat", "old edition");
  win_service_qdk_v6 service(folder_ / "program/brazenhall", {});
  copy_watch watch;
  watch.press_cancel = true;
  g_timeout_add(20, &WatchCopy, &watch);
  EXPECT_FALSE(service.copy_tree(18, "", target.c_str(), disc_.c_str()));
  EXPECT_TRUE(watch.seen);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "db")) names.insert(entry.path().filename().string());
  // The parent folder is listed because a staging folder left beside the target would show up
  // there as a second name.
  EXPECT_EQ(names, std::set<std::string>{"e1"});
  EXPECT_EQ(ReadFile(target + "/old.dat"), "old edition");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(target)) ++files;
  // Counts through all subfolders: the old file is the only entry, so nothing of the disc has
  // reached the target.
  EXPECT_EQ(files, 1u);
}

TEST_F(ServicesWindowTest, TheProgressWindowIsTheCopyFormWithEmptyPaths) {
  win_service_qdk_v6 service(folder_ / "program/brazenhall", {});
  // The number given is the total of steps, against which progress_set is measured.
  service.progress_open(8);
  TGetCopyDBFrm* form = service.progress_form();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->visible());
  EXPECT_EQ(form->label_text("Label3"), "");
  EXPECT_DOUBLE_EQ(form->fraction(), 0.0);
  service.progress_set(2);
  // 2 of 8 steps make 0.25.
  EXPECT_DOUBLE_EQ(form->fraction(), 0.25);
  service.progress_set(99);
  // 99 of 8 steps would be more than the whole, so the bar stops at 1.0.
  EXPECT_DOUBLE_EQ(form->fraction(), 1.0);
  service.progress_close();
  // Closing gives the form up, and the accessor answers null again.
  EXPECT_EQ(service.progress_form(), nullptr);
}

// Polled until the chooser shows, then answers it with OK and leaves the entered folder as it is.
gboolean PressFolderOk(gpointer) {
  GtkWidget* window = FindShownWindow("Choose");
  if (window == nullptr) return G_SOURCE_CONTINUE;
  gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  return G_SOURCE_REMOVE;
}

TEST_F(ServicesWindowTest, ChooseFolderGivesTheFormsResult) {
  fs::create_directories(folder_ / "opt");
  win_service_qdk_v6 service(folder_ / "program/brazenhall", {});
  char buffer[260];
  // The buffer carries the proposal in and the result out. Only opt exists; the folder Brazenhall
  // below it does not, and the path still comes back unchanged.
  std::snprintf(buffer, sizeof buffer, "%s", (folder_ / "opt/Brazenhall").c_str());
  g_timeout_add(50, &PressFolderOk, nullptr);
  ASSERT_TRUE(service.choose_folder(18, "Choose", buffer, sizeof buffer));
  EXPECT_EQ(std::string(buffer), folder_ / "opt/Brazenhall");
  char empty[4] = {};
  // With no room for a result the call gives false. No timer is set this time, so it must return
  // without waiting for an answer in a dialog.
  EXPECT_FALSE(service.choose_folder(18, "Choose", empty, 0));
}

}  // namespace
