// Tests of the install copy: an edition from a fixture disc with packed files, the receiver's
// texts and percentages, and every failure leaving the target as it was and no staging folder.
#include "online/install_copy.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "online/tests/szdd_packer.h"
#include "online/tests/test_peers.h"
#include "platform/file_system.h"
#include "storage/ex_db_set.h"

namespace {

using online_test::ReadFile;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// Records the dialog's texts and positions; `hook` runs on every text set.
class FakeDialog : public progress_dialog_abs {
 public:
  bool open(int type, const char* caption, cancel_copy* cancel) override {
    this->type = type;
    this->caption = caption;
    // Kept so that a hook can cancel the copy while install_copy is still running.
    this->cancel = cancel;
    return true;
  }
  void clear() override { log.push_back("clear"); }
  void set_text(int control, const char* text) override {
    // An entry reads "control=text", for example "5005=DATA.DA_", which is the form the tests
    // search for.
    log.push_back(std::to_string(control) + "=" + text);
    // The hook runs inside the copy's own call, after the text is logged, so what it does to the
    // disc or the cancel object takes effect at a known step of the copy.
    if (hook) hook(control, text);
  }
  void set_position(int percent) override { positions.push_back(percent); }
  void close() override { closed = true; }

  int type = 0;
  std::string caption;
  cancel_copy* cancel = nullptr;
  std::vector<std::string> log;
  std::vector<int> positions;
  bool closed = false;
  std::function<void(int, const std::string&)> hook;
};

// Repeats "record " with a letter that moves through 20 values from the seed, then cuts the text
// to the exact size. Different seeds keep the three files distinct, so a mix-up of files shows in
// the comparison.
std::string Data(size_t size, char seed) {
  std::string s;
  for (size_t i = 0; s.size() < size; ++i) s += std::string("record ") + static_cast<char>(seed + i % 20) + " ";
  s.resize(size);
  return s;
}


// A disc with an edition "e1": a packed DATA.DA_ mapped to data.dat, a plain file, a sub-folder
// with a packed file under its own name, and originals kept beside for comparison.
class InstallCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    disc = dir / "disc/e1";
    originals = dir / "originals";
    db = dir / "db";
    stdfs::create_directories(disc + "/sub");
    stdfs::create_directories(originals);
    stdfs::create_directories(db);
    // The comparisons read these files and not the disc's, because two of the disc's files are
    // packed and one test damages its copy.
    WriteFile(originals + "/data.dat", Data(200000, 'a'));
    WriteFile(originals + "/index.idx", Data(70000, 'k'));
    WriteFile(originals + "/plain.txt", Data(5000, 'p'));
    WriteFile(disc + "/plain.txt", ReadFile(originals + "/plain.txt"));
    WriteFile(dir / "tmp-data.dat", ReadFile(originals + "/data.dat"));
    PackSzdd(dir / "tmp-data.dat", disc + "/DATA.DA_");
    WriteFile(dir / "tmp-index.idx", ReadFile(originals + "/index.idx"));
    // This packed file keeps its plain name and has no line in brz_pack.inf, so the copy has to
    // recognise it by its content.
    PackSzdd(dir / "tmp-index.idx", disc + "/sub/index.idx");
    // The left side is the name on the disc, the right side the name in the installed edition.
    WriteFile(disc + "/brz_pack.inf", "[unpack]\r\nDATA.DA_=data.dat\r\n");
    env.blocks = &blocks;
    env.dialog = &dialog;
  }
  // Runs after each test of the fixture, whether its copy succeeded or failed. It looks at the
  // direct entries of db, so a test that installs elsewhere has to check its own folder, as the
  // one with the long path does.
  void TearDown() override {
    for (const auto& e : stdfs::directory_iterator(db)) {
      EXPECT_EQ(e.path().filename().string().find(".brz-"), std::string::npos) << "left behind: " << e.path();
    }
  }
  // Takes the write bits from files and folders alike. Call it after the last change to the disc,
  // since the fixture's own writes there need them too.
  void MakeDiscReadOnly() {
    for (const auto& e : stdfs::recursive_directory_iterator(dir / "disc")) {
      stdfs::permissions(e.path(), stdfs::perms::owner_write | stdfs::perms::group_write | stdfs::perms::others_write,
                         stdfs::perm_options::remove);
    }
  }
  void ExpectEdition(const std::string& edition) {
    // Compared inside EXPECT_TRUE and not with EXPECT_EQ, so that a failure does not print up to
    // 200000 bytes.
    EXPECT_TRUE(ReadFile(edition + "/data.dat") == ReadFile(originals + "/data.dat"));
    EXPECT_TRUE(ReadFile(edition + "/sub/index.idx") == ReadFile(originals + "/index.idx"));
    EXPECT_TRUE(ReadFile(edition + "/plain.txt") == ReadFile(originals + "/plain.txt"));
    // The packed name must be gone: the file appears as data.dat and not under both names.
    EXPECT_FALSE(stdfs::exists(edition + "/DATA.DA_"));
  }
  // An existing edition that a failed copy must leave byte-identical.
  void MakeOldEdition() {
    stdfs::create_directories(db + "/e1");
    WriteFile(db + "/e1/old.dat", "old edition");
  }
  void ExpectOldEdition() {
    EXPECT_EQ(ReadFile(db + "/e1/old.dat"), "old edition");
    // The count covers sub-folders as well. With old.dat as the single entry it is 1, and a file
    // or folder left by the failed copy would raise it.
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : stdfs::recursive_directory_iterator(db + "/e1")) ++n;
    EXPECT_EQ(n, 1u);
  }
  bool Install(std::string* failure) { return install_copy(env, (db + "/e1").c_str(), disc.c_str(), failure); }

  // The order of these members matters: blocks is built from dir's path, so dir has to be declared
  // before it, and env holds pointers to blocks and dialog, which are declared before env and so
  // outlive it.
  TestFolder dir{"install"};
  std::string disc, originals, db;
  ExDBSet blocks{dir.path().c_str()};
  FakeDialog dialog;
  install_copy_env env;
};

// A dialog text as shown: '^' a line break.
std::string LineBroken(std::string text) {
  for (char& c : text) {
    if (c == '^') c = '\n';
  }
  return text;
}

bool Contains(const std::vector<std::string>& log, const std::string& line) {
  for (const std::string& l : log) {
    if (l == line) return true;
  }
  return false;
}

TEST_F(InstallCopyTest, AnEditionFromAReadOnlyDiscAppearsWithExpandedFiles) {
  // Done before the copy so that an edition which took over the disc's missing write bits, on its
  // folders above all, would show up as a failure here.
  MakeDiscReadOnly();
  MakeOldEdition();
  std::string failure;
  ASSERT_TRUE(Install(&failure)) << failure;
  ExpectEdition(db + "/e1");
  // The new edition replaces the old one as a whole; files of the two are not merged.
  EXPECT_FALSE(stdfs::exists(db + "/e1/old.dat"));
  EXPECT_EQ(dialog.type, kProgressFullDialog);
  EXPECT_EQ(dialog.caption, BuiltInTextDefault(kCopyCaption));
  EXPECT_TRUE(dialog.closed);
  // Both searches give places in the same log, so comparing the iterators compares the times at
  // which the two texts were set.
  const auto counting = std::find(dialog.log.begin(), dialog.log.end(), "5004=" + std::string(BuiltInTextDefault(kCopyCounting)));
  const auto copying = std::find(dialog.log.begin(), dialog.log.end(), "5004=" + LineBroken(BuiltInTextDefault(kCopyCopying)));
  ASSERT_NE(counting, dialog.log.end());
  // Needed for the order check below: a missing copying text would be end(), which lies after
  // counting and would pass as later.
  ASSERT_NE(copying, dialog.log.end());
  EXPECT_LT(counting, copying);
  EXPECT_TRUE(Contains(dialog.log, "5005=DATA.DA_"));
  // The destination shown is the final path with the unpacked name, not a path in the staging
  // folder.
  EXPECT_TRUE(Contains(dialog.log, "5006=" + db + "/e1/data.dat"));
  EXPECT_TRUE(Contains(dialog.log, "5008=total: 100%"));
  // Stops the test on an empty list, for which back() and begin() + 1 below would be undefined.
  ASSERT_FALSE(dialog.positions.empty());
  EXPECT_EQ(dialog.positions.back(), 100);
  // The percentage rises through the second pass.
  const size_t second = static_cast<size_t>(std::find(dialog.positions.begin() + 1, dialog.positions.end(), 1) -
                                            dialog.positions.begin());
  // The second pass is taken to start at the first 1 after index 0. With 0, 50, 1, 40, 40, 100
  // that is index 2, so the fall from 50 to 1 is not compared and the equal neighbours pass.
  for (size_t i = second + 1; i < dialog.positions.size(); ++i) EXPECT_GE(dialog.positions[i], dialog.positions[i - 1]);
}

TEST_F(InstallCopyTest, CancelInTheSecondPassKeepsTheOldEdition) {
  MakeOldEdition();
  bool second_pass = false;
  // A destination text marks the second pass. The cancel then comes with a file size text, when
  // files are already being copied, so there is staged work to clear away and an old edition to
  // keep.
  dialog.hook = [&](int control, const std::string& text) {
    if (control == kProgressDestination) second_pass = true;
    if (second_pass && control == kProgressFileSize) dialog.cancel->cancel();
    (void)text;
  };
  std::string failure;
  EXPECT_FALSE(Install(&failure));
  EXPECT_EQ(failure, "The copy was cancelled.");
  EXPECT_TRUE(Contains(dialog.log, "5002=" + std::string(BuiltInTextDefault(kCopyClearing))));
  ExpectOldEdition();
}

TEST_F(InstallCopyTest, ATruncatedPackedFileFailsAndNamesTheFile) {
  MakeOldEdition();
  const std::string packed = ReadFile(disc + "/sub/index.idx");
  // Half of the packed file still begins like a packed one, but its data ends before the expanded
  // size is reached.
  WriteFile(disc + "/sub/index.idx", packed.substr(0, packed.size() / 2));
  // Static because the hook below captures nothing and can reach the list in no other way. It is
  // cleared since a static keeps its content when the test is repeated in one process.
  static std::vector<std::string> boxes;
  boxes.clear();
  MessageBoxHook old = SetMessageBoxHook([](WindowHandle, const char* text, const char*, unsigned) -> int {
    boxes.push_back(text);
    return IDOK;
  });
  std::string failure;
  EXPECT_FALSE(Install(&failure));
  // Put back before the checks, so that later tests do not run with this hook.
  SetMessageBoxHook(old);
  EXPECT_NE(failure.find("sub/index.idx"), std::string::npos) << failure;
  // Comparing the whole list also proves that a single box was shown.
  EXPECT_EQ(boxes, std::vector<std::string>{"The source file format was not valid."});
  ExpectOldEdition();
}

TEST_F(InstallCopyTest, AFileThatVanishesFailsAndNamesTheFile) {
  dialog.hook = [&](int control, const std::string&) {
    // The file is there while the disc is being counted and goes away once copying has begun.
    // Later destination texts call remove again, which just returns false for a missing file.
    if (control == kProgressDestination) stdfs::remove(disc + "/sub/index.idx");
  };
  MessageBoxHook old = SetMessageBoxHook([](WindowHandle, const char*, const char*, unsigned) -> int { return IDOK; });
  std::string failure;
  EXPECT_FALSE(Install(&failure));
  SetMessageBoxHook(old);
  EXPECT_NE(failure.find("sub/index.idx"), std::string::npos) << failure;
  // There was no edition before, so leaving the target as it was means that it does not exist.
  EXPECT_FALSE(stdfs::exists(db + "/e1"));
}

int64_t g_write_budget = 0;
// Stands in for the write call and fails when a block is larger than what is left of the budget.
// With blocks of 65536 bytes and a budget of 100000 the first passes, leaving 34464, and the
// second gets -1.
int64_t LimitedWrite(int fd, const void* data, size_t size) {
  if (g_write_budget < static_cast<int64_t>(size)) return -1;
  g_write_budget -= static_cast<int64_t>(size);
  // Goes to the real calls directly; through Calls(), whose write is this function during the
  // test, it would call itself without end.
  return brz::fs::RealCalls().write(fd, data, size);
}

TEST_F(InstallCopyTest, AFullDiscFailsAndKeepsTheOldEdition) {
  MakeOldEdition();
  MessageBoxHook old = SetMessageBoxHook([](WindowHandle, const char*, const char*, unsigned) -> int { return IDOK; });
  // The budget makes data.dat the file that fails in whatever order the folder is read: the other
  // two need 70000 + 5000 = 75000 bytes and fit, while data.dat alone needs 200000.
  g_write_budget = 100000;
  const brz::fs::SysCalls saved = brz::fs::Calls();
  // Replaced after the old edition is written, so that the fixture's files do not draw on the
  // budget.
  brz::fs::Calls().write = LimitedWrite;
  std::string failure;
  EXPECT_FALSE(Install(&failure));
  // The whole table is put back from the copy, before anything else in the process writes.
  brz::fs::Calls() = saved;
  SetMessageBoxHook(old);
  EXPECT_NE(failure.find("data.dat"), std::string::npos) << failure;
  ExpectOldEdition();
}

TEST_F(InstallCopyTest, UnsafeUnpackNamesAndLinksWriteNothingOutsideTheTarget) {
  // From db/e1 this name leads two folders up, to x beside db, which is the path checked below.
  WriteFile(disc + "/brz_pack.inf", "[unpack]\r\nDATA.DA_=../../x\r\n");
  std::string failure;
  EXPECT_FALSE(Install(&failure));
  EXPECT_NE(failure.find("DATA.DA_"), std::string::npos) << failure;
  EXPECT_FALSE(stdfs::exists(db + "/e1"));
  EXPECT_FALSE(stdfs::exists(dir / "x"));

  // With a usable name again, the same disc now holds a link to a folder and one to a file.
  // Neither makes the copy fail; both are left out of the edition.
  WriteFile(disc + "/brz_pack.inf", "[unpack]\r\nDATA.DA_=data.dat\r\n");
  stdfs::create_directory_symlink("/etc", disc + "/etc");
  stdfs::create_symlink("/etc/passwd", disc + "/passwd");
  ASSERT_TRUE(Install(&failure)) << failure;
  ExpectEdition(db + "/e1");
  // exists() follows links, so this would be true for a copied link to /etc as well as for a
  // copied folder.
  EXPECT_FALSE(stdfs::exists(db + "/e1/etc"));
  EXPECT_FALSE(stdfs::exists(db + "/e1/passwd"));
}

TEST_F(InstallCopyTest, APathTooLongFailsAndNamesTheFile) {
  stdfs::create_directories(disc + "/" + std::string(60, 'd'));
  WriteFile(disc + "/" + std::string(60, 'd') + "/" + std::string(60, 'f'), "x");
  // The target's length is what breaks the limit: 150 + 3 for "/e1" + 61 + 61 makes 275 characters
  // even before the test folder's own path, while the path on the disc is much shorter.
  const std::string deep_db = dir / std::string(150, 'x');
  stdfs::create_directories(deep_db);
  std::string failure;
  EXPECT_FALSE(install_copy(env, (deep_db + "/e1").c_str(), disc.c_str(), &failure));
  // Position 0 means that the failure begins with this text; the path follows it.
  EXPECT_EQ(failure.find("The path is too long: "), 0u) << failure;
  EXPECT_NE(failure.find("/e1/" + std::string(60, 'd')), std::string::npos) << failure;
  // Neither the target nor a staging folder may remain. TearDown does not look into this folder.
  EXPECT_TRUE(stdfs::is_empty(deep_db));
}

TEST_F(InstallCopyTest, EmptyFilesOnlyShowOneHundredPercent) {
  const std::string empty = dir / "empty";
  stdfs::create_directories(empty + "/a");
  // The total is 0 bytes, so no share of it can be worked out, yet the dialog must still end at
  // 100.
  WriteFile(empty + "/a/z.dat", "");
  std::string failure;
  ASSERT_TRUE(install_copy(env, (db + "/e2").c_str(), empty.c_str(), &failure)) << failure;
  EXPECT_TRUE(stdfs::exists(db + "/e2/a/z.dat"));
  EXPECT_EQ(dialog.positions.back(), 100);
}

}  // namespace
