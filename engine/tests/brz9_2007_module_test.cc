// Tests of the desktop module over a run-mode object: the setup file of the working folder, the
// database section, the own address by run mode, the style sheet, settings, and the regions.
#include "engine/brz9_2007_module.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/localiser.h"
#include "engine/tests/module_fixtures.h"
#include "text/log_file.h"

namespace {

using module_test::DefaultsLines;
using module_test::ReadFile;
using module_test::ScopedDriveKind;
using module_test::ScopedEnv;
using module_test::TempFolder;
using module_test::WriteFile;
namespace sfs = std::filesystem;

// Fixture that lays out a throwaway installation: a program folder with the setup file and a
// runtime folder reached through XDG_RUNTIME_DIR. Members are initialised in the order they are
// declared, so folder_ must stay first and runtime_ ahead of env_, whose value is taken from it.
class Brz9ModuleTest : public testing::Test {
 protected:
  Brz9ModuleTest()
      : folder_("brz9_module"),
        program_(folder_.Sub("prog")),
        runtime_(folder_.Sub("run")),
        env_("XDG_RUNTIME_DIR", runtime_.c_str()),
        server_("SERVER_NAME", nullptr) {
    // The folder must exist before its mode can be set. The call replaces the whole mode, leaving
    // access to the owner alone, as the XDG standard demands of a runtime folder.
    sfs::create_directories(runtime_);
    sfs::permissions(runtime_, sfs::perms::owner_all);
  }
  ~Brz9ModuleTest() override {
    // Both settings outlive a single test. The destructor body runs before the members go, so the
    // log, which lies inside folder_, is detached before folder_ is destroyed.
    SetFatalMailSender(nullptr);
    Brz_SetLogFile(nullptr);
  }

  // The extra text follows the default lines directly, so keys at its start still belong to
  // [DEFAULTS] until it opens a section of its own. With "instal_complete=1" and then
  // "[DATABASE]", the first key is a default and the rest is the database section.
  void WriteSetup(const std::string& extra) {
    WriteFile(program_ + "/brz9x.ini", "[DEFAULTS]\r\n" + DefaultsLines(program_) + extra);
  }

  std::string ProgramPath() const { return program_ + "/brz9"; }

  TempFolder folder_;
  std::string program_;
  std::string runtime_;
  ScopedEnv env_;
  ScopedEnv server_;
};

TEST_F(Brz9ModuleTest, InstalledModuleReadsItsSetupAndDatabaseSections) {
  WriteSetup("instal_complete=1\r\n[DATABASE]\r\nfolder=/data/main\r\n[DATABASE-ex]\r\nfolder=/data/ex\r\n"
             "[DATABASE-empty]\r\nportals_cache=1\r\n[PORTALS]\r\ncount=4\r\n");
  // The drive kind has to be in place before the localiser is made: a fixed drive together with
  // instal_complete=1 is expected to give the installed mode.
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  brz9_2007_module module(&localiser);
  ASSERT_TRUE(module.is_ok());
  EXPECT_STREQ(module.module_name(), "brz9");
  EXPECT_EQ(module.run_mode(), rtMode_HDD_INSTALLED);
  EXPECT_STREQ(module.database_section(), "DATABASE");
  EXPECT_STREQ(module.database_folder(), "/data/main");
  module.set_database_section("DATABASE-ex");
  EXPECT_STREQ(module.database_folder(), "/data/ex");
  // This section exists but has no folder key, so the module is expected to go back to "DATABASE"
  // in both the section name and the folder, not to keep "DATABASE-ex" from the step before.
  module.set_database_section("DATABASE-empty");
  EXPECT_STREQ(module.database_section(), "DATABASE");
  EXPECT_STREQ(module.database_folder(), "/data/main");
  module.set_database_section(nullptr);
  EXPECT_STREQ(module.database_section(), "DATABASE");

  char value[32];
  module.read_setting("PORTALS", "count", value, sizeof(value), "0");
  EXPECT_STREQ(value, "4");
  module.read_setting("PORTALS", "none", value, sizeof(value), "dflt");
  EXPECT_STREQ(value, "dflt");
  EXPECT_EQ(module.read_setting_long("PORTALS", "count", 0), 4);
}

TEST_F(Brz9ModuleTest, OwnAddressUsesTheCustomSchemeInDesktopModesAndHttpInInternetModes) {
  WriteSetup("");
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  brz9_2007_module module(&localiser);
  ASSERT_TRUE(module.is_ok());
  EXPECT_EQ(module.run_mode(), rtMode_HDD_RUN_ONLY);
  EXPECT_STREQ(module.own_script_url(true), "brz://brazenhall.invalid/Scripts/brz9.exe");
  EXPECT_STREQ(module.own_script_url(false), "/Scripts/brz9.exe");
  EXPECT_STREQ(module.temp_folder(), (runtime_ + "/brz-temp/temp").c_str());
  // The mode changes on the localiser after the module was built, and the next address already
  // starts with http. The module therefore has to follow the current mode and may not keep an
  // address from its construction.
  localiser.set_run_mode(rtMode_INET_HDD_INSTALLED);
  EXPECT_STREQ(module.own_script_url(true), "http://brazenhall.invalid/Scripts/brz9.exe");

  EXPECT_STREQ(module.base_url(), "http://brazenhall.invalid");
  module.set_base_url("file:///opt/brz");
  EXPECT_STREQ(module.base_url(), "file:///opt/brz");
  char buffer[kModuleBufferSize];
  // Until a folder is set, the call succeeds and gives the marker "BY EDITION", which is not a
  // path. Callers must be ready for that text.
  ASSERT_TRUE(module.patterns_folder(buffer));
  EXPECT_STREQ(buffer, "BY EDITION");
  module.set_patterns_folder("/opt/brz/patrns");
  ASSERT_TRUE(module.patterns_folder(buffer));
  EXPECT_STREQ(buffer, "/opt/brz/patrns");
}

TEST_F(Brz9ModuleTest, ModuleWithoutItsSetupFileIsNotOk) {
  ScopedDriveKind cd(brz::DriveKind::kCdRom);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  brz9_2007_module module(&localiser);
  EXPECT_FALSE(module.is_ok());
  // The path in the message shows which copy is opened in this mode: the one under brz-temp in the
  // runtime folder, not one beside the program.
  EXPECT_EQ(std::string(module.error_at(1)->text()), "can't open: " + runtime_ + "/brz-temp/brz9x.ini");
  char value[8];
  // Settings can still be asked for after a failed start; the caller's default comes back.
  module.read_setting("DEFAULTS", "langs", value, sizeof(value), "ru");
  EXPECT_STREQ(value, "ru");
}

TEST_F(Brz9ModuleTest, StyleSheetIsCopiedFromTheBaseSheetWhenMissing) {
  WriteSetup("instal_complete=1\r\ncss_version=3\r\n");
  WriteFile(program_ + "/lib/brz9.css", "body{}");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  brz9_2007_module module(&localiser);
  char folder[kModuleBufferSize];
  char file[kModuleBufferSize];
  // The sheet's name is built from css_version, so 3 gives "brz9_3.css". That file does not exist
  // yet, and asking for the name is what creates it from lib/brz9.css.
  module.css_file(folder, file);
  EXPECT_STREQ(folder, "lib");
  EXPECT_STREQ(file, "brz9_3.css");
  EXPECT_EQ(ReadFile(program_ + "/lib/brz9_3.css"), "body{}");

  // A name set explicitly is given back as it is, without the version, though no such file was
  // written.
  module.set_css_name("print.css");
  module.css_file(folder, file);
  EXPECT_STREQ(folder, "lib");
  EXPECT_STREQ(file, "print.css");

  // With the folder gone, neither the versioned sheet nor its base can be found, which forces the
  // failure report.
  sfs::remove_all(program_ + "/lib");
  module.set_css_name("");
  module.css_file(folder, file);
  // The test does not know the report's file name, so it reads the first entry of the fatal
  // folder.
  EXPECT_NE(ReadFile(program_ + "/fatal/" + sfs::directory_iterator(program_ + "/fatal")->path().filename().string())
                .find("err. open: " + program_ + "/lib/brz9.css"),
            std::string::npos);
}

TEST_F(Brz9ModuleTest, RegionsOfTheSystemInfoFileAndTheDestructorLog) {
  WriteSetup("instal_complete=1\r\n");
  WriteFile(program_ + "/patrns/brz9_sys.ini",
            "[language_localisations]\r\nen=#\r\n[REGIONS]\r\ndefault=Head office|a@example.org\r\n"
            "MS=Moscow office|b@example.org\r\nSP=Saint Petersburg\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  const std::string log = folder_.Sub("run.log");
  {
    brz9_2007_module module(&localiser);
    module.set_patterns_folder(program_.c_str());
    ASSERT_NE(module.sys_info(), nullptr);
    // The "default" entry stands first in the section but is not listed as a region; the others
    // come in file order, and null ends the walk.
    EXPECT_STREQ(module.first_region(), "MS");
    EXPECT_STREQ(module.next_region(), "SP");
    EXPECT_EQ(module.next_region(), nullptr);
    char email[kModuleBufferSize];
    char office[kModuleBufferSize];
    // An unknown code such as "XX" gets the default office.
    ASSERT_TRUE(module.region_office("XX", email, office));
    EXPECT_STREQ(office, "Head office");
    EXPECT_STREQ(email, "a@example.org");
    ASSERT_TRUE(module.region_office("MS", email, office));
    EXPECT_STREQ(office, "Moscow office");
    EXPECT_STREQ(email, "b@example.org");
    // "SP" is known but its entry has no "|" and address. That counts as an error and does not
    // fall back to the default office.
    EXPECT_FALSE(module.region_office("SP", email, office));
    EXPECT_EQ(std::string(module.error_at(module.last_error_index())->text()), "error in section [REGIONS]");

    uint8_t language = 2;
    char name[sys_info_regions::kRegionNameSize];
    EXPECT_EQ(module.region_name("MS", language, name), 1);
    EXPECT_STREQ(name, "MS");
    EXPECT_EQ(std::string(module.error_at(module.last_error_index())->text()),
              "Error in [language_localisations] en=?; declared in: brz9_sys.ini");
    // The log is switched on just before the scope ends, so it catches the lines of the module's
    // destruction.
    Brz_SetLogFile(log.c_str());
  }
  const std::string text = ReadFile(log);
  const size_t begin = text.find(">>> ~brz9_2007_module");
  const size_t off = text.find(">>> sys_info_file::off");
  const size_t end = text.find("<<< ~brz9_2007_module");
  const size_t base = text.find(">>> ~brz_Module_abs");
  ASSERT_NE(begin, std::string::npos);
  // The system-info file must be let go inside the derived destructor, before the base destructor
  // starts.
  EXPECT_LT(begin, off);
  EXPECT_LT(off, end);
  EXPECT_LT(end, base);
}

TEST_F(Brz9ModuleTest, SystemInfoFileOfPatternsByEditionIsTheTalkFoldersBeforeAPatternsFolderIsChosen) {
  // As a server's setup file has it: each edition's own patterns, the installation's in the talk
  // folder. The start opens the system-info file before the site chooses its patterns folder.
  std::string lines = DefaultsLines(program_);
  const std::string patterns = "mount_pt_patterns=" + program_ + "\r\n";
  // If the default lines ever lose this entry, find gives npos and replace throws, so the test
  // cannot run on with the wrong setup.
  lines.replace(lines.find(patterns), patterns.size(), "mount_pt_patterns=BY EDITION\r\n");
  WriteFile(program_ + "/brz9x.ini", "[DEFAULTS]\r\n" + lines + "instal_complete=1\r\n");
  WriteFile(program_ + "/patrns/brz9_sys.ini", "[REGIONS]\r\ndefault=Head office|a@example.org\r\nMS=Moscow|b@example.org\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  const std::string log = folder_.Sub("run.log");
  // The log is set before the module is made, so a failed open during construction would show up
  // in it.
  Brz_SetLogFile(log.c_str());
  {
    brz9_2007_module module(&localiser);
    ASSERT_NE(module.sys_info(), nullptr);
    EXPECT_STREQ(module.first_region(), "MS");
  }
  EXPECT_EQ(ReadFile(log).find("Can't open file"), std::string::npos) << ReadFile(log);
}

TEST_F(Brz9ModuleTest, FallbackOfficeFromTheSetupFileOrBuiltIn) {
  WriteSetup("instal_complete=1\r\n");
  ScopedDriveKind fixed(brz::DriveKind::kFixed);
  brz_Localisator localiser(ProgramPath().c_str(), kBrzSetupFileName, kBrzPseudoHost);
  {
    // The first module is gone before the setup file is rewritten; the second, made over the same
    // localiser, must see the new entry.
    brz9_2007_module module(&localiser);
    EXPECT_NE(std::string(module.fallback_office_entry()).find('|'), std::string::npos);
  }
  WriteSetup("instal_complete=1\r\nfallback_office=Local office|local@example.org\r\n");
  brz9_2007_module module(&localiser);
  EXPECT_STREQ(module.fallback_office_entry(), "Local office|local@example.org");
}

}  // namespace
