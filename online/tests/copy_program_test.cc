// Tests of the program copy: which entries are taken, forms users filled in kept, and a target
// that is the source itself however written.
#include "online/copy_program.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/tests/test_peers.h"
#include "storage/ex_db_set.h"

namespace {

using online_test::ReadFile;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// Takes the place of the progress window and keeps totals, so the test can check what the copy
// reported.
class CountingForm : public copy_form_abs {
 public:
  void show() override { ++shown; }
  // Only the source path is kept; an empty list therefore means that no file was announced.
  void set_paths(const char* from, const char*) override { paths.push_back(from); }
  void set_range(int64_t maximum, int64_t) override { this->maximum = maximum; }
  void step_by(int64_t amount) override { steps += amount; }
  void close() override { ++closed; }
  int shown = 0, closed = 0;
  // Starting at -1 tells a range of 0 from a range that was never set.
  int64_t maximum = -1, steps = 0;
  std::vector<std::string> paths;
};

TEST(CopyProgramTest, TakesTheProgramFoldersAndKeepsFilledForms) {
  struct Case {
    const char* path;
    bool is_folder;
    bool taken;
  };
  // Folder names match in either case: "TALK/ru.tlk" is taken and "lib/PATRNS/a" is not. A folder
  // can be taken while its files are not, as "pictures" shows, whereas for "db" both are left out.
  const Case cases[] = {
      {"brz9", false, true},          {"Autorun.inf", false, false}, {"disk_info.dat", false, false},
      {"talk", true, true},           {"TALK/ru.tlk", false, true},  {"db", true, false},
      {"db/x.dat", false, false},     {"lib/patrns/a", false, false}, {"lib/PATRNS/a", false, false},
      {"x/patrns/a", false, false},   {"users", true, true},         {"users/u1/f._FM", false, true},
      {"pictures", true, true},       {"pictures/a", false, false},
  };
  for (const Case& c : cases) EXPECT_EQ(program_copy_takes(c.path, c.is_folder), c.taken) << c.path;

  TestFolder dir("copy-program");
  const std::string program = dir / "program";
  for (const char* folder : {"talk", "lib", "users/u1", "db"}) stdfs::create_directories(program + "/" + folder);
  WriteFile(program + "/brz9", "program");
  WriteFile(program + "/Autorun.inf", "autorun");
  WriteFile(program + "/talk/ru.tlk", "talk");
  WriteFile(program + "/db/data.dat", "data");
  WriteFile(program + "/users/u1/form._FM", "new form");
  WriteFile(program + "/users/u1/other._FM", "other form");
  const std::string target = dir / "installed/brazenhall";
  stdfs::create_directories(target + "/users/u1");
  // One form already exists in the target with the user's text and the other does not, so one run
  // checks both keeping and copying.
  WriteFile(target + "/users/u1/form._FM", "filled in");
  ExDBSet blocks(dir.path().c_str());
  CountingForm form;
  std::string source, failure;
  ASSERT_EQ(copy_program(&blocks, target.c_str(), program.c_str(), &form, &source, &failure), 1) << failure;
  EXPECT_EQ(source, program);
  EXPECT_EQ(ReadFile(target + "/brz9"), "program");
  EXPECT_EQ(ReadFile(target + "/talk/ru.tlk"), "talk");
  EXPECT_EQ(ReadFile(target + "/users/u1/form._FM"), "filled in");
  EXPECT_EQ(ReadFile(target + "/users/u1/other._FM"), "other form");
  EXPECT_FALSE(stdfs::exists(target + "/Autorun.inf"));
  EXPECT_FALSE(stdfs::exists(target + "/db"));
  EXPECT_EQ(form.shown, 1);
  EXPECT_EQ(form.closed, 1);
  // The entries are brz9, Autorun.inf, talk and its file, lib, db and its file, users, u1 and two
  // forms. The range is the last index, 11 - 1 = 10, and counts entries that are not copied.
  EXPECT_EQ(form.maximum, 10);  // eleven entries
  EXPECT_GT(form.steps, 0);

  // The program's own folder, written another way, copies nothing.
  stdfs::create_directory_symlink(program, dir / "same");
  stdfs::remove(program + "/talk/ru.tlk");
  CountingForm second;
  // The target is the source reached through a link and with a trailing slash, so comparing the
  // two path texts would not show they are one folder. The call still reports success.
  EXPECT_EQ(copy_program(&blocks, (dir / "same/").c_str(), program.c_str(), &second, &source, &failure), 1);
  EXPECT_TRUE(second.paths.empty());
  // Without a block set and a form the call gives 0.
  EXPECT_EQ(copy_program(nullptr, target.c_str(), program.c_str(), nullptr, &source, &failure), 0);
}

TEST(CopyProgramTest, CopyWholeFileWritesAWholeNewTarget) {
  TestFolder dir("copy-whole");
  // The length is given because a plain literal would stop at the zero byte: 5 + 1 + 4 = 10.
  WriteFile(dir / "a", std::string("bytes\0kept", 10));
  // Longer than the 10 new bytes, so a target that was not cut would show its old tail.
  WriteFile(dir / "b", "old target, longer than the source");
  EXPECT_TRUE(copy_whole_file((dir / "b").c_str(), (dir / "a").c_str()));
  EXPECT_EQ(ReadFile(dir / "b"), std::string("bytes\0kept", 10));
  // First a missing source, then a missing target folder; the first must not leave an empty "c"
  // behind.
  EXPECT_FALSE(copy_whole_file((dir / "c").c_str(), (dir / "none").c_str()));
  EXPECT_FALSE(copy_whole_file((dir / "no/c").c_str(), (dir / "a").c_str()));
  EXPECT_FALSE(stdfs::exists(dir / "c"));
}

}  // namespace
