// The copy/download form under a display: the program copy shown file by file,
// nothing without a block set, and a download from a web server on loopback shown while it
// arrives, its failure in a message box with no file left.
#include "shell/copy_db_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/sys_message.h"
#include "shell/tests/window_picture.h"
#include "storage/ex_db_set.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;
using brz_test::ReadFile;
using brz_test::WriteFile;

// The copy form does real work here: it copies a small program folder, and it downloads from a
// Python web server started for the test on the loopback address. Results are read from the files
// on disk and from the form's labels and bar. Message boxes are caught by a hook that appends to
// g_box, so an empty g_box means that no box was shown. The hook is set and g_box cleared before
// each test, and the former hook comes back afterwards.
std::string g_box;

int RecordingBox(WindowHandle /*owner*/, const char* text, const char* caption, unsigned /*type*/) {
  g_box += std::string(caption) + "|" + text + "\n";
  return IDOK;
}

class CopyDbFormTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { displayed_ = gtk_init_check(nullptr, nullptr); }
  void SetUp() override {
    ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a";
    previous_ = SetMessageBoxHook(&RecordingBox);
    g_box.clear();
  }
  void TearDown() override { SetMessageBoxHook(previous_); }

  // A web server on loopback serving the folder.
  ::testing::AssertionResult StartServer(const std::string& root) {
    // The port is looked up for each start and kept, because the tests build their addresses from
    // it.
    port_ = brz_test::FreePort();
    brz::SpawnRequest server;
    server.argv = {"/usr/bin/python3", "-m", "http.server", std::to_string(port_), "--bind", "127.0.0.1",
                   "--directory", root};
    // The server's output goes to files in the test folder, which keeps it out of the test's own
    // output.
    server.output_file = folder_ / "http.out";
    server.error_file = folder_ / "http.err";
    return server_.StartOnPort(server, port_);
  }

  static bool displayed_;
  MessageBoxHook previous_ = nullptr;
  // The folder carries the running test's name, so the two tests do not share files.
  brz_test::TestFolder folder_{std::string("copy_db_form_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  brz_test::Service server_{"http.server"};
  int port_ = -1;
};
bool CopyDbFormTest::displayed_ = false;

TEST_F(CopyDbFormTest, TheProgramCopyIsShownFileByFile) {
  const std::string program = folder_ / "program";
  fs::create_directories(program + "/talk");
  fs::create_directories(program + "/lib");
  // Of the three subfolders, talk and lib belong to the program copy; "other" is there to be left
  // out.
  fs::create_directories(program + "/other");
  WriteFile(program + "/brazenhall", "program");
  WriteFile(program + "/talk/ru.tlk", "talk");
  WriteFile(program + "/lib/brz9.js", "script");
  WriteFile(program + "/other/skipped.txt", "no");
  ExDBSet blocks((folder_ / "blocks").c_str());
  fs::create_directories(folder_ / "blocks");
  TGetCopyDBFrm form(nullptr, &blocks);
  ASSERT_TRUE(form.made());
  std::string source, failure;
  const std::string target = folder_ / "installed/brz";
  // The result is 1 for a copy made and 0 for none. The source comes back through the third
  // argument, and the failure text is shown if the check does not hold.
  ASSERT_EQ(form.copy_program(target.c_str(), program, &source, &failure), 1) << failure;
  EXPECT_EQ(source, program);
  EXPECT_EQ(ReadFile(target + "/talk/ru.tlk"), "talk");
  EXPECT_EQ(ReadFile(target + "/brazenhall"), "program");
  EXPECT_FALSE(fs::exists(target + "/other"));
  // The bar steps for every folder made and file copied (5 of the scan's 7 entries).
  EXPECT_GT(form.fraction(), 0.5);
  EXPECT_FALSE(form.label_text("Label3").empty());
  // Both labels show the same text for a file, as set_paths is also given the same path twice
  // below.
  EXPECT_EQ(form.label_text("Label3"), form.label_text("Label4"));
  EXPECT_FALSE(form.visible()) << "closed after the copy";

  // The form as it shows a file.
  form.show();
  form.set_paths("talk/ru.tlk", "talk/ru.tlk");
  form.set_range(4, 1);
  form.step_by(3);
  EXPECT_TRUE(SaveWindowPicture(form.window(), folder_ / "copy_form.png"));
  form.close();

  // Without a block set the copy gives 0 and puts no program file in the target.
  TGetCopyDBFrm without(nullptr, nullptr);
  EXPECT_EQ(without.copy_program((folder_ / "nowhere").c_str(), program, &source, &failure), 0);
  EXPECT_FALSE(fs::exists(folder_ / "nowhere/brazenhall"));
}

TEST_F(CopyDbFormTest, ADownloadIsShownWhileItArrivesAndAFailureLeavesNoFile) {
  const std::string root = folder_ / "web";
  std::string body;
  // The body is numbers, with a zero byte after every seventh one from the first and a blank after
  // the others. Code that took the data for a C string would stop at the first zero byte, right
  // after "0".
  for (int i = 0; body.size() < 300000; ++i) body += std::to_string(i) + (i % 7 == 0 ? std::string(1, '\0') : " ");
  fs::create_directories(root + "/files");
  WriteFile(root + "/files/data.bin", body);
  ASSERT_TRUE(StartServer(root));
  const std::string target = folder_ / "downloads";
  fs::create_directories(target);
  const std::string address = "http://127.0.0.1:" + std::to_string(port_) + "/files/data.bin";
  TGetCopyDBFrm form(nullptr, nullptr);
  char path[260] = {};
  // The file takes the last part of the address as its name, and its full path is returned in the
  // buffer.
  ASSERT_EQ(form.CopyFileFromInet(path, sizeof path, target.c_str(), address.c_str(), true, 10), 1) << g_box;
  EXPECT_EQ(std::string(path), target + "/data.bin");
  // Compared inside EXPECT_TRUE, so a difference does not print two bodies of 300,000 bytes.
  EXPECT_TRUE(ReadFile(target + "/data.bin") == body);
  EXPECT_EQ(form.label_text("Label3"), address);
  EXPECT_EQ(form.label_text("Label4"), target + "/data.bin");
  EXPECT_DOUBLE_EQ(form.fraction(), 1.0);
  EXPECT_EQ(g_box, "");

  const std::string missing = "http://127.0.0.1:" + std::to_string(port_) + "/files/missing.bin";
  EXPECT_EQ(form.CopyFileFromInet(path, sizeof path, target.c_str(), missing.c_str(), true, 10), 0);
  // g_box was still empty after the good download, so this is the one box of the failed one.
  EXPECT_EQ(g_box, "Error!|File not found!\n");
  size_t files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(target)) ++files;
  // The file counted is data.bin from the first download.
  EXPECT_EQ(files, 1u) << "nothing of the failed download";
}

}  // namespace
