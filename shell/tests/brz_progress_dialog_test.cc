// The progress dialogs' logic: the receiver while open, nesting, the setters, the copy with
// progress and deleting a folder's contents.
#include "shell/brz_progress_dialog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/file_system.h"
#include "shell/tests/recording_views.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

// Progress dialogs are driven over recording views, so their logic runs without a display. An open
// dialog becomes the current SysMessage, and code that reports progress finds it there and not
// through a parameter; closing puts the former receiver back, so nested dialogs have to close in
// reverse order. The file functions are tested on real temporary folders, with one system call
// replaced to imitate a full disc.
TEST(ProgressDialog, IsTheReceiverWhileOpenAndNestedDialogsRestoreTheirs) {
  recording_progress_view outer_view;
  recording_progress_view inner_view;
  brz_progress_dialog outer(&outer_view);
  brz_progress_dialog inner(&inner_view);
  // The receiver from before the first open is what both the last close and a refused open must
  // leave in place.
  SysMessage* base = current_SysMessage();
  ASSERT_TRUE(outer.open(nullptr, "Outer", 1, nullptr, nullptr));
  EXPECT_EQ(current_SysMessage(), &outer);
  ASSERT_TRUE(inner.open(nullptr, nullptr, 2, nullptr, nullptr));
  EXPECT_EQ(current_SysMessage(), &inner);
  inner.close();
  EXPECT_EQ(current_SysMessage(), &outer);
  outer.close();
  EXPECT_EQ(current_SysMessage(), base);
  // The number given to open chooses the built-in template: 1 is the full one, 2 is brief1 and 3
  // is brief2.
  EXPECT_EQ(outer_view.templates, std::vector<std::string>{"brz_progress_full"});
  EXPECT_EQ(inner_view.templates, std::vector<std::string>{"brz_progress_brief1"});
  recording_progress_view refusing;
  refusing.refuse = true;
  brz_progress_dialog broken(&refusing);
  EXPECT_FALSE(broken.open(nullptr, nullptr, 3, nullptr, "no_such_template"));
  EXPECT_EQ(current_SysMessage(), base) << "a window that cannot be made leaves the receiver";
}

TEST(ProgressDialog, ReceiverShowsOnlyChangedPercentages) {
  recording_progress_view view;
  brz_progress_dialog dialog(&view);
  ASSERT_TRUE(dialog.open(nullptr, nullptr, 3, nullptr, nullptr));
  EXPECT_EQ(view.templates.back(), "brz_progress_brief2");
  SysMessage* receiver = current_SysMessage();
  // A total of 0 gives no ratio to compute. The expected record has a single 0 for the calls made
  // before the total becomes 200.
  receiver->PROGRESS_BAR_SET_total(0);
  receiver->PROGRESS_BAR_SET_cur(0);
  receiver->PROGRESS_BAR_SET_total(200);
  // 50 of 200 is 25 %, 51 of 200 is 25.5 % and is cut to 25, and 999 is held at 100.
  receiver->PROGRESS_BAR_SET_cur(50);
  receiver->PROGRESS_BAR_SET_cur(51);   // still 25 %
  receiver->PROGRESS_BAR_SET_cur(50);
  receiver->PROGRESS_BAR_SET_cur(999);  // past the total
  EXPECT_EQ(view.bars, (std::vector<int>{0, 25, 100}));
  dialog.set_position(100);
  EXPECT_EQ(view.bars.size(), 3u) << "the same position twice is one update";
  dialog.close();
}

TEST(ProgressDialog, CancelNeedsACancelObjectAndSettersFollowTheControls) {
  recording_progress_view view;
  // The view now lacks control 5007, so a text set for it must be dropped and leave no entry.
  view.controls.erase(5007);
  brz_progress_dialog dialog(&view);
  ASSERT_TRUE(dialog.open(nullptr, "Copy", 1, nullptr, nullptr));
  EXPECT_FALSE(view.cancel_enabled);
  // The text for 5002 gets a blank on both sides, while an empty text stays empty and 5004 takes
  // its text unchanged.
  dialog.set_text(5002, "Process");
  dialog.set_text(5003, "");
  dialog.set_text(5004, "as is");
  dialog.set_text(5007, "missing control");
  dialog.PROGRESS_BAR_PROCESS("a file");
  dialog.PROGRESS_BAR_ACTION("copying");
  EXPECT_EQ(view.texts[5002], " Process ");
  EXPECT_EQ(view.texts[5003], "");
  EXPECT_EQ(view.texts[5004], "as is");
  EXPECT_EQ(view.texts.count(5007), 0u);
  EXPECT_EQ(view.texts[5005], "a file");
  EXPECT_EQ(view.texts[5006], "copying");
  dialog.clear();
  EXPECT_EQ(view.texts[5005], "");
  EXPECT_EQ(view.bars.back(), 0);
  cancel_copy cancel;
  ASSERT_TRUE(dialog.open(nullptr, "Copy", 1, &cancel, nullptr));
  EXPECT_TRUE(view.cancel_enabled);
  // Pressing Cancel marks the cancel object given to open; the dialog is still open and is closed
  // separately.
  dialog.cancel_pressed();
  EXPECT_TRUE(cancel.cancelled());
  dialog.close();
}

TEST(ProgressDialog, CopyReportsProgressAndFailsOnAFullDisc) {
  brz_test::TestFolder folder("progress_copy");
  const std::string source = folder / "source.bin";
  // The unnamed stream is destroyed at the end of the statement, so the bytes are on disk before
  // the copy starts.
  std::ofstream(source, std::ios::binary) << std::string(5000, 'x');
  recording_progress_view view;
  brz_progress_dialog dialog(&view);
  ASSERT_TRUE(dialog.open(nullptr, nullptr, 3, nullptr, nullptr));
  // The target comes first and the source second. The dialog is not passed: the copy reports to
  // the current receiver.
  ASSERT_TRUE(copy_file_with_progress((folder / "copy.bin").c_str(), source.c_str()));
  EXPECT_EQ(brz_test::ReadFile(folder / "copy.bin"), std::string(5000, 'x'));
  EXPECT_EQ(view.bars.front(), 0);
  EXPECT_EQ(view.bars.back(), 100);
  // Five or more different percentages for 5000 bytes show that the file is copied in pieces.
  EXPECT_GE(view.bars.size(), 5u);

  std::ofstream(folder / "old.bin") << "old";
  // The table of system calls is shared by the process, so it is saved here and put back before
  // the checks below.
  brz::fs::SysCalls saved = brz::fs::Calls();
  brz::fs::Calls().write = [](int, const void*, size_t) -> int64_t {
    errno = ENOSPC;
    return -1;
  };
  const bool copied = copy_file_with_progress((folder / "old.bin").c_str(), source.c_str());
  brz::fs::Calls() = saved;
  EXPECT_FALSE(copied);
  EXPECT_EQ(brz_test::ReadFile(folder / "old.bin"), "old") << "a failed copy leaves the target as it was";
  EXPECT_FALSE(copy_file_with_progress((folder / "x.bin").c_str(), (folder / "none").c_str()));
  size_t files = 0;
  // The three are source.bin, copy.bin and old.bin; the failed copy to x.bin must not add a
  // fourth.
  for (const auto& entry : fs::directory_iterator(folder.path())) files += entry.is_regular_file() ? 1 : 0;
  EXPECT_EQ(files, 3u) << "no temporary file stays";
  dialog.close();
}

TEST(ProgressDialog, DeletingContentsRemovesLinksNotWhatTheyLeadTo) {
  brz_test::TestFolder folder("progress_delete");
  fs::create_directories(folder / "tree/sub/deeper");
  fs::create_directories(folder / "kept");
  std::ofstream(folder / "tree/a.txt") << "a";
  std::ofstream(folder / "tree/.dot") << "d";
  std::ofstream(folder / "tree/sub/deeper/b.txt") << "b";
  std::ofstream(folder / "kept/c.txt") << "c";
  // The link leads out of the tree: a deletion that followed it would remove kept/c.txt.
  fs::create_directory_symlink(folder / "kept", folder / "tree/link");
  recording_progress_view view;
  EXPECT_TRUE(delete_folder_contents(&view, nullptr, (folder / "tree").c_str()));
  // is_empty throws for a missing path, so this also shows that the folder itself stays.
  EXPECT_TRUE(fs::is_empty(folder / "tree"));
  EXPECT_TRUE(fs::exists(folder / "kept/c.txt"));
  EXPECT_EQ(view.templates, std::vector<std::string>{"brz_progress_brief2"});
  EXPECT_EQ(view.caption, " free...");
  EXPECT_FALSE(view.open);
}

}  // namespace
