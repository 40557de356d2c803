// The engine started and stopped some hundreds of times in one process, each start over another
// mix of setup file, user.ini, missing-text file and database (none, the demonstration edition, a
// damaged one), on the desktop and on the server road: every start writes its first page (with
// the head script of the list operations), answers a request or two and stops. Under the
// sanitizers this is the run that would report a read past a buffer or a leak at start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/engine_front.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using StartsTest = ProgramTest;

// A text of n bytes cycling through every byte value but NUL, CR and LF.
std::string Bytes(size_t n) {
  std::string out;
  for (size_t i = 0; out.size() < n; ++i) {
    const char c = static_cast<char>(1 + i % 255);
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// The setup file varied: as the template makes it, with a long home address, with a port, with a
// key given twice, without the database section, with bare line feeds.
std::vector<std::string> SetupFiles(const std::string& standard) {
  std::vector<std::string> files = {standard};
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = standard;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
    }
    return text;
  };
  files.push_back(replaced("brazenhall.invalid", std::string(300, 'h') + ".invalid"));
  files.push_back(replaced("brazenhall.invalid", "brazenhall.invalid:8080"));
  files.push_back(replaced("[DEFAULTS]\n", "[DEFAULTS]\nhome_URL=other.invalid\n"));
  files.push_back(standard.substr(0, standard.find("[DATABASE]")));
  files.push_back(replaced("\r\n", "\n"));
  return files;
}

// The desktop user's user.ini varied: none, other and unknown languages, long values, a line
// without its end, outside bytes, a cut file.
const std::vector<std::string>& UserFiles() {
  static const std::vector<std::string> files = {
      "",
      "[USER]\r\nShellLanguage=en\r\nDataLanguage=de\r\nTransLanguage=fr\r\nUFormLang=en\r\n",
      "[USER]\r\nShellLanguage=xx\r\nDataLanguage=\r\nUFormLang=zzzz\r\n",
      "[USER]\r\nName=" + std::string(3000, 'n') + "\r\nShellLanguage=" + std::string(600, 'r') + "\r\n",
      "[USER]\r\nShellLanguage=ru",
      "[USER]\r\n" + Bytes(2000) + "\r\n[editions]\r\n1=" + Bytes(100) + "\r\n",
      std::string("[USER]\r\nShellLang\0uage=en\r\n", 28),
  };
  return files;
}

// The missing-text file the engine appends to and reads at every start: none, empty, one line
// longer than it reads, the page's own ids with long and odd texts, outside bytes.
const std::vector<std::string>& MissingTexts() {
  static const std::vector<std::string> files = {
      "",
      std::string(),
      std::string(9000, 'x'),
      "choose_crit [ru] " + std::string(2000, 'c') + "\r\n3 [ru] a^b^c\r\nlst_ULIST [ru] \r\n\r\r\n",
      Bytes(5000),
  };
  return files;
}

TEST_F(StartsTest, HundredsOfStartsOverVariedFilesWriteTheirPagesAndStop) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  const std::string demo = root_ + "/demo_db";
  sfs::rename(program_ + "/db", demo);
  const std::vector<std::string> setups = SetupFiles(ReadFile(program_ + "/brz9x.ini"));
  const std::string user_ini = program_ + "/users/reg/localuser/user.ini";
  const std::string missing = program_ + "/talk/brz9_ru.txt";
  constexpr int kStarts = 300;
  for (int n = 0; n < kStarts; ++n) {
    SCOPED_TRACE("start " + std::to_string(n));
    WriteFile(program_ + "/brz9x.ini", setups[n % setups.size()]);
    const std::string& user = UserFiles()[n % UserFiles().size()];
    if (user.empty()) sfs::remove(user_ini);
    else WriteFile(user_ini, user);
    // The first of the missing-text variants is no file at all.
    const size_t texts = (n / 2) % MissingTexts().size();
    if (texts == 0) sfs::remove(missing);
    else WriteFile(missing, MissingTexts()[texts]);
    sfs::remove_all(program_ + "/db");
    sfs::create_directories(program_ + "/db");
    const int database = n % 4;
    if (database == 1 || database == 2) sfs::copy(demo, program_ + "/db", sfs::copy_options::recursive);
    if (database == 2) WriteFile(program_ + "/db/e00000001/brz9.bin", Bytes(700));
    const bool server = n % 5 == 4;
    if (!Start("", server)) {
      // A setup file without its database section may refuse the start: it says why.
      EXPECT_FALSE(front_.reason().empty());
      continue;
    }
    EXPECT_FALSE(ReadFile(front_.first_page()).empty());
    front_.answer("usr_data=OPENDB(disk,e00000001)");
    front_.answer(n % 3 == 0 ? "usr_data=ALL_Cmp" : "procX17=brz&fun_id=brz|brz&usr_data=HOME");
    front_.stop();
  }
}

}  // namespace
}  // namespace site_test
