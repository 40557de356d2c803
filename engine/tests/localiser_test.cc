// Tests of the run-mode object: modes by drive kind and setup flags, the working folders it makes
// and removes, the refused temporary folder, and rewriting or moving the setup file.
#include "engine/localiser.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/module_fixtures.h"
#include "storage/fa_priv_ini_file.h"

namespace {

using module_test::ReadFile;
using module_test::ScopedDriveKind;
using module_test::ScopedEnv;
using module_test::TempFolder;
using module_test::WriteFile;
namespace sfs = std::filesystem;

// The text ends inside [DEFAULTS], so whatever WriteSetup appends falls into that section. The
// mail keys are there to show that values survive when the file is copied or rewritten.
constexpr char kMailLines[] = "[DEFAULTS]\r\neMail_DomainName=example.org\r\ndef_support_EMail=s@example.org\r\n";

class LocaliserTest : public testing::Test {
 protected:
  // Members are built in the order of their declaration: root_ first, because both paths come from
  // it, and env_ last, because it takes the text of runtime_. Reordering the fields would break
  // this.
  LocaliserTest()
      : root_("localiser"),
        program_(root_.Sub("prog")),
        runtime_(root_.Sub("run")),
        env_("XDG_RUNTIME_DIR", runtime_.c_str()) {
    sfs::create_directories(program_);
    sfs::create_directories(runtime_);
    // The XDG rules want the runtime folder open to its owner alone, so the mode is set outright
    // and does not depend on the umask.
    sfs::permissions(runtime_, sfs::perms::owner_all);
  }

  // The tests write no program file; the path serves to tell the localiser its program folder.
  std::string ProgramPath() const { return program_ + "/brz9"; }
  std::string TempWork() const { return runtime_ + "/brz-temp"; }
  void WriteSetup(const std::string& extra) { WriteFile(program_ + "/brz9x.ini", kMailLines + extra); }

  static std::string Value(const std::string& file, const char* section, const char* key) {
    fa_PrivIniFile ini;
    if (ini.Load(file.c_str()) == 0) return "<no file>";
    char value[300];
    ini.GetString(section, key, value, sizeof(value), "<none>");
    return value;
  }

  TempFolder root_;
  std::string program_;
  std::string runtime_;
  ScopedEnv env_;
};

TEST_F(LocaliserTest, CdRomRunsInThePerUserTemporaryFolderAndRemovesIt) {
  WriteSetup("");
  // The drive kind must be in place before the localiser is made, since the constructor already
  // picks the mode and makes the folders. Being declared first, it also outlives the localiser.
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    EXPECT_EQ(localiser.run_mode(), rtMode_HDD_RUN_ONLY);
    EXPECT_FALSE(localiser.is_inet_mode());
    EXPECT_EQ(localiser.work_folder(), TempWork());
    EXPECT_EQ(localiser.program_folder(), program_);
    EXPECT_EQ(localiser.start_request(), nullptr);
    const std::string ini = TempWork() + "/brz9x.ini";
    EXPECT_EQ(Value(ini, "DEFAULTS", "home_IP"), "127.0.0.1");
    EXPECT_EQ(Value(ini, "DEFAULTS", "mount_pt_patterns"), "BY EDITION");
    EXPECT_EQ(Value(ini, "DEFAULTS", "home_URL"), "brazenhall.invalid");
    EXPECT_EQ(Value(ini, "DEFAULTS", "home_URL_with_protocol"), "http://brazenhall.invalid");
    EXPECT_EQ(Value(ini, "DEFAULTS", "temp"), TempWork() + "/temp");
    // What the run writes, such as users and temp, points to the working folder; the talk mount
    // and the database stay in the program folder on the medium.
    EXPECT_EQ(Value(ini, "DEFAULTS", "mount_pt_users"), TempWork());
    EXPECT_EQ(Value(ini, "DEFAULTS", "mount_pt_talk"), program_);
    EXPECT_EQ(Value(ini, "DEFAULTS", "instal_complete"), "1");
    EXPECT_EQ(Value(ini, "DEFAULTS", "eMail_DomainName"), "example.org");
    EXPECT_EQ(Value(ini, "DATABASE", "folder"), program_ + "/db");
    EXPECT_EQ(Value(ini, "DATABASE", "temp"), TempWork() + "/temp");
    for (const char* sub : {"temp", "users/admin", "users/reg", "users/temp", "users/archive", "day_temp",
                            "day_log", "log", "fatal"}) {
      EXPECT_TRUE(sfs::is_directory(TempWork() + "/" + sub)) << sub;
    }
    // The mask drops the special bits, so the test compares the nine access bits: all for the
    // owner, none for group or others.
    EXPECT_EQ(sfs::status(TempWork()).permissions() & sfs::perms::all, sfs::perms::owner_all);
    EXPECT_EQ(Value(program_ + "/brz9x.ini", "DEFAULTS", "home_IP"), "<none>");  // the original stays
    // A file deep in the tree makes the destructor prove that it removes full folders too. The
    // inner block exists so that it runs before the checks below.
    WriteFile(TempWork() + "/users/temp/page.htm", "x");
  }
  EXPECT_FALSE(sfs::exists(TempWork()));
  EXPECT_TRUE(sfs::exists(program_ + "/brz9x.ini"));
}

TEST_F(LocaliserTest, ModeByDriveKindAndSetupFlags) {
  struct Case {
    brz::DriveKind kind;
    // Appended to the mail lines. On removable, RAM, unknown and rootless drives the run stays
    // run-only even with instal_complete=1; the flag makes a difference on a fixed disk.
    const char* setup;
    int32_t mode;
  };
  const Case cases[] = {
      {brz::DriveKind::kRemovable, "instal_complete=1\r\n", rtMode_HDD_RUN_ONLY},
      {brz::DriveKind::kRamDisk, "instal_complete=1\r\n", rtMode_HDD_RUN_ONLY},
      {brz::DriveKind::kUnknown, "instal_complete=1\r\n", rtMode_HDD_RUN_ONLY},
      {brz::DriveKind::kNoRoot, "instal_complete=1\r\n", rtMode_HDD_RUN_ONLY},
      {brz::DriveKind::kFixed, "instal_complete=1\r\n", rtMode_HDD_INSTALLED},
      {brz::DriveKind::kRemote, "instal_complete=1\r\n", rtMode_HDD_INSTALLED},
      {brz::DriveKind::kFixed, "", rtMode_HDD_RUN_ONLY},  // neither flag: as from removable media
      {static_cast<brz::DriveKind>(7), "", rtMode_UNKNOWN},
  };
  // Each pass rewrites the setup file and ends its localiser, so the temporary folder of a
  // run-only case is gone before the next case starts.
  for (const Case& c : cases) {
    WriteSetup(c.setup);
    ScopedDriveKind kind(c.kind);
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    EXPECT_EQ(localiser.run_mode(), c.mode) << static_cast<int>(c.kind) << " " << c.setup;
    if (c.mode == rtMode_HDD_RUN_ONLY) {
      EXPECT_EQ(localiser.work_folder(), TempWork());
    } else {
      // This branch also takes the rtMode_UNKNOWN case: a drive kind that is not recognised still
      // works in the program folder.
      EXPECT_EQ(localiser.work_folder(), program_);
      EXPECT_EQ(localiser.temp_folder(), program_ + "/temp");
      EXPECT_EQ(localiser.day_temp_folder(), program_ + "/day_temp");
    }
  }
}

TEST_F(LocaliserTest, FixAsIsWritesTheDefaultsAndTheNextStartIsInstalled) {
  WriteSetup("fix_as_is=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  {
    brz_Localisator first(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    // The constructor has already rewritten the setup file, but the mode of this run stays
    // unknown. The written instal_complete=1 takes effect when the next localiser reads the file.
    EXPECT_EQ(first.run_mode(), rtMode_UNKNOWN);
    EXPECT_EQ(first.work_folder(), program_);
    EXPECT_EQ(first.temp_folder(), program_ + "/temp");
  }
  const std::string ini = program_ + "/brz9x.ini";
  EXPECT_EQ(Value(ini, "DEFAULTS", "instal_complete"), "1");
  EXPECT_EQ(Value(ini, "DEFAULTS", "mount_pt_log"), program_);
  // The address was in the file before the rewrite, so the defaults are merged into the old
  // content and do not replace it.
  EXPECT_EQ(Value(ini, "DEFAULTS", "def_support_EMail"), "s@example.org");
  EXPECT_TRUE(sfs::is_directory(program_ + "/users/admin"));
  // Looks through the top level of the program folder, where the setup file lies, for a block file
  // that was not removed after writing.
  for (const auto& entry : sfs::directory_iterator(program_)) {
    EXPECT_EQ(entry.path().extension().string() == ".$$$", false) << "block file left: " << entry.path();
  }
  brz_Localisator second(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
  EXPECT_EQ(second.run_mode(), rtMode_HDD_INSTALLED);
}

// The setup file read for the run mode of an installed run is given, once, to the first asker of
// that same file; a run that wrote the file (fix_as_is) or reads none of its own gives nothing.
TEST_F(LocaliserTest, TheSetupFileReadForTheModeIsGivenOnceForThatFileOnly) {
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  const std::string ini = program_ + "/brz9x.ini";
  WriteSetup("instal_complete=1\r\n");
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    ASSERT_EQ(localiser.run_mode(), rtMode_HDD_INSTALLED);
    fa_PrivIniFile wrong;
    EXPECT_FALSE(localiser.give_setup_lines((program_ + "/other.ini").c_str(), &wrong));
    fa_PrivIniFile late;
    // The path is right this time, yet the answer is false: the refused request for other.ini has
    // already used up the lines. The next block needs a new localiser for that reason.
    EXPECT_FALSE(localiser.give_setup_lines(ini.c_str(), &late));
  }
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    fa_PrivIniFile first;
    ASSERT_TRUE(localiser.give_setup_lines(ini.c_str(), &first));
    char value[64];
    first.GetString("DEFAULTS", "def_support_EMail", value, sizeof value, "");
    EXPECT_STREQ(value, "s@example.org");
    fa_PrivIniFile second;
    EXPECT_FALSE(localiser.give_setup_lines(ini.c_str(), &second));
  }
  WriteSetup("fix_as_is=1\r\n");
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    ASSERT_EQ(localiser.run_mode(), rtMode_UNKNOWN);
    fa_PrivIniFile after_write;
    // Here the constructor wrote the file after reading it, so the lines it had read no longer
    // match the disk and are not given out.
    EXPECT_FALSE(localiser.give_setup_lines(ini.c_str(), &after_write));
  }
}

TEST_F(LocaliserTest, InstalledRunEmptiesTempAndDayTempButKeepsThem) {
  WriteSetup("instal_complete=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  WriteFile(program_ + "/temp/00000000.htm", "page");
  // The file sits one folder down, so emptying day_temp has to remove subfolders as well. The user
  // file below lies outside both folders and must survive.
  WriteFile(program_ + "/day_temp/today/list.bin", "list");
  WriteFile(program_ + "/users/admin/user.ini", "kept");
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    ASSERT_EQ(localiser.run_mode(), rtMode_HDD_INSTALLED);
  }
  EXPECT_TRUE(sfs::is_directory(program_ + "/temp"));
  EXPECT_TRUE(sfs::is_empty(program_ + "/temp"));
  EXPECT_TRUE(sfs::is_directory(program_ + "/day_temp"));
  EXPECT_TRUE(sfs::is_empty(program_ + "/day_temp"));
  EXPECT_EQ(ReadFile(program_ + "/users/admin/user.ini"), "kept");
}

// Another window or driver on the same program folder keeps its pages: the page folder of a
// process that still runs (pid 1 always does) stays, that of an ended one goes with the rest.
TEST_F(LocaliserTest, AnInstalledRunLeavesThePagesOfAProcessStillRunning) {
  WriteSetup("instal_complete=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  // A page folder is named rq, the process id in decimal and eight hexadecimal digits. The
  // destructor reads the id from the name to decide whether the folder may go.
  WriteFile(program_ + "/temp/rq-1-0000ABCD/00000000.htm", "page of a running process");
  // This id is above the largest that Linux hands out, so no running process can have it.
  WriteFile(program_ + "/temp/rq-999999999-0000ABCD/00000000.htm", "page of an ended process");
  WriteFile(program_ + "/temp/00000000.htm", "page");
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    ASSERT_EQ(localiser.run_mode(), rtMode_HDD_INSTALLED);
  }
  EXPECT_EQ(ReadFile(program_ + "/temp/rq-1-0000ABCD/00000000.htm"), "page of a running process");
  EXPECT_FALSE(sfs::exists(program_ + "/temp/rq-999999999-0000ABCD"));
  EXPECT_FALSE(sfs::exists(program_ + "/temp/00000000.htm"));
  EXPECT_EQ(PageFolderProcess("rq-1-0000ABCD"), 1);
  // The name must fit exactly, otherwise the result is -1: small hexadecimal letters, an empty
  // process id and an ordinary page name all fail. Such entries are then not protected as page
  // folders.
  EXPECT_EQ(PageFolderProcess("rq-1-0000abcd"), -1);
  EXPECT_EQ(PageFolderProcess("rq--0000ABCD"), -1);
  EXPECT_EQ(PageFolderProcess("00000000.htm"), -1);
}

TEST_F(LocaliserTest, AnInternetRunOfTheInstalledFolderRemovesNothing) {
  WriteSetup("instal_complete=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  WriteFile(program_ + "/temp/00000000.htm", "page of another request");
  WriteFile(program_ + "/day_temp/today/session.bin", "session of another request");
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    // The mode is changed after construction and the destructor goes by the mode it finds at the
    // end. With the same setup left in the installed mode, both files would be removed, as the
    // tests above show.
    localiser.set_run_mode(rtMode_INET_PURE);
  }
  EXPECT_EQ(ReadFile(program_ + "/temp/00000000.htm"), "page of another request");
  EXPECT_EQ(ReadFile(program_ + "/day_temp/today/session.bin"), "session of another request");
}

TEST_F(LocaliserTest, MissingSetupFileOnAnInstalledDiskEndsTheProgram) {
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  // EXPECT_EXIT runs the constructor in a child process, so the exit does not end the test
  // program. It checks for exit code 1 and for the file name in the error output.
  EXPECT_EXIT(brz_Localisator(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost), testing::ExitedWithCode(1),
              "brz9x.ini");
}

TEST_F(LocaliserTest, MissingSetupFileOnRemovableMediaCopiesNothing) {
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    EXPECT_EQ(localiser.run_mode(), rtMode_HDD_RUN_ONLY);
    // Without a setup file the mode still follows from the drive, but neither the copy nor the
    // users folder is made.
    EXPECT_FALSE(sfs::exists(TempWork() + "/brz9x.ini"));
    EXPECT_FALSE(sfs::exists(TempWork() + "/users"));
  }
  EXPECT_FALSE(sfs::exists(TempWork()));
}

TEST_F(LocaliserTest, TemporaryFolderPlantedAsALinkIsRefusedAndItsTargetUntouched) {
  WriteSetup("");
  const std::string victim = root_.Sub("victim");
  WriteFile(victim + "/precious.txt", "mine");
  // The link takes the very path where the localiser wants its temporary folder, and it must exist
  // before the constructor runs.
  sfs::create_directory_symlink(victim, TempWork());
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    EXPECT_EQ(localiser.run_mode(), rtMode_HDD_RUN_ONLY);
    // An empty working folder is the sign of the refusal; the mode is still the one for this
    // drive.
    EXPECT_STREQ(localiser.work_folder(), "");
  }
  // The destructor must leave the link alone as well, since the localiser did not make it.
  EXPECT_TRUE(sfs::is_symlink(TempWork()));
  EXPECT_EQ(ReadFile(victim + "/precious.txt"), "mine");
  int entries = 0;
  for (const auto& entry : sfs::directory_iterator(victim)) {
    (void)entry;
    ++entries;
  }
  // The one entry is precious.txt, so no setup file or folder was written through the link.
  EXPECT_EQ(entries, 1);
}

TEST_F(LocaliserTest, LinkPlantedInsideTheWorkingFolderIsRemovedNotFollowed) {
  WriteSetup("");
  const std::string victim = root_.Sub("victim");
  WriteFile(victim + "/precious.txt", "mine");
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  {
    brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
    // The link is made after the constructor because it needs the users folder. Removal has to
    // delete the link itself; going through it would delete precious.txt.
    sfs::create_directory_symlink(victim, TempWork() + "/users/escape");
  }
  EXPECT_FALSE(sfs::exists(TempWork()));
  EXPECT_EQ(ReadFile(victim + "/precious.txt"), "mine");
}

TEST_F(LocaliserTest, WriteSetupFileAndMoveWorkFolder) {
  const std::string target = root_.Sub("installed");
  sfs::create_directories(target);
  WriteFile(target + "/brz9x.ini", kMailLines);
  // A static call, so no localiser and no run mode are involved. The folder values come from the
  // target passed in, and the mail domain is kept from the file already there.
  ASSERT_TRUE(brz_Localisator::write_setup_file(target.c_str(), "brz9x.ini", kBrzPseudoHost));
  EXPECT_EQ(Value(target + "/brz9x.ini", "DEFAULTS", "home_URL_Folder"), target);
  EXPECT_EQ(Value(target + "/brz9x.ini", "DATABASE", "folder"), target + "/db");
  EXPECT_EQ(Value(target + "/brz9x.ini", "DEFAULTS", "eMail_DomainName"), "example.org");

  WriteSetup("instal_complete=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  const std::string local = root_.Sub("local");
  sfs::create_directories(local);
  brz_Localisator localiser(ProgramPath().c_str(), "brz9x.ini", kBrzPseudoHost);
  // Written after construction, so the page is in temp when the move starts and shows that
  // existing content is taken along.
  WriteFile(program_ + "/temp/keep.htm", "page");
  ASSERT_TRUE(localiser.move_work_folder(local.c_str(), program_.c_str(), "brz9x.ini", kBrzPseudoHost));
  EXPECT_EQ(localiser.work_folder(), local);
  EXPECT_EQ(localiser.temp_folder(), local + "/temp");
  EXPECT_EQ(ReadFile(local + "/temp/keep.htm"), "page");
  EXPECT_EQ(Value(local + "/brz9x.ini", "DEFAULTS", "mount_pt_users"), local);
  // The users mount follows the move to the new folder, but the talk mount stays with the program
  // folder, the same split as on a CD-ROM run.
  EXPECT_EQ(Value(local + "/brz9x.ini", "DEFAULTS", "mount_pt_talk"), program_);
  // The second argument names a folder that does not exist, and the call reports this by returning
  // false.
  EXPECT_FALSE(localiser.move_work_folder(local.c_str(), root_.Sub("nowhere").c_str(), "brz9x.ini",
                                          kBrzPseudoHost));
}

TEST(RunModeNameTest, NamesAndInvalidValues) {
  EXPECT_STREQ(RunModeName(-1), "rtMode_UNKNOWN");
  EXPECT_STREQ(RunModeName(1), "rtMode_INET_PURE");
  EXPECT_STREQ(RunModeName(2), "rtMode_INET_HDD_RUN_ONLY");
  EXPECT_STREQ(RunModeName(3), "rtMode_INET_HDD_INSTALLED");
  EXPECT_STREQ(RunModeName(5), "rtMode_HDD_RUN_ONLY");
  EXPECT_STREQ(RunModeName(6), "rtMode_HDD_INSTALLED");
  // 4 is a gap: the internet modes end at 3 and the disk modes start at 5. A number without a mode
  // gives a fixed text and never null.
  EXPECT_STREQ(RunModeName(4), "!!! INVALID !!!");
}

TEST(ProgramPathTest, HeldWhileTheServicesObjectGivesIt) {
  SetProgramPath("/opt/brz/brz9");
  EXPECT_STREQ(ProgramPath(), "/opt/brz/brz9");
  // The path is shared by the whole process, so it is cleared here and later tests do not find it
  // set.
  SetProgramPath(nullptr);
  EXPECT_EQ(ProgramPath(), nullptr);
}

}  // namespace
