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

// The desktop user's user.ini as the engine wrote it, varied: none (a new user is made), other
// and unknown languages, long values, no line end at its end, a section of outside bytes, cut
// in half (a damaged file, which may refuse the start login).
std::string UserFile(const std::string& written, size_t variant) {
  auto set = [](std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find("\r\n" + key + "=");
    if (at == std::string::npos) return text + key + "=" + value + "\r\n";
    const size_t end = text.find("\r\n", at + 2);
    return text.replace(at + 2, end - at - 2, key + "=" + value);
  };
  switch (variant) {
    case 0: return "";
    case 1: return set(set(set(written, "ShellLanguage", "en"), "DataLanguage", "de"), "TransLanguage", "fr");
    case 2: return set(set(written, "ShellLanguage", "xx"), "UFormLang", "zzzz");
    case 3: return set(set(written, "Company", std::string(3000, 'n')), "ShellLanguage", std::string(600, 'r'));
    case 4: return written.substr(0, written.find_last_not_of("\r\n") + 1);
    case 5: return written + "[" + Bytes(40) + "]\r\n" + Bytes(2000) + "\r\n";
    default: return written.substr(0, written.size() / 2);
  }
}
constexpr size_t kUserVariants = 7;
constexpr size_t kDamagedUser = 6;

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
  std::string written_user;
  constexpr int kStarts = 300;
  for (int n = 0; n < kStarts; ++n) {
    SCOPED_TRACE("start " + std::to_string(n));
    WriteFile(program_ + "/brz9x.ini", setups[n % setups.size()]);
    const size_t user_variant = n % kUserVariants;
    if (user_variant == 0 || written_user.empty()) sfs::remove(user_ini);
    else WriteFile(user_ini, UserFile(written_user, user_variant));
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
    const size_t setup = n % setups.size();
    if (!Start("", server)) {
      // Only a setup file without its database section or a damaged user.ini may refuse the
      // start, and it says why.
      EXPECT_TRUE(setup == 4 || (user_variant == kDamagedUser && !written_user.empty())) << front_.reason();
      EXPECT_FALSE(front_.reason().empty());
      continue;
    }
    if (user_variant == 0 && !server) written_user = ReadFile(user_ini);
    // The first page carries the operand script of the list operations.
    EXPECT_NE(ReadFile(front_.first_page()).find("function vsc_ULOP(ULOP)"), std::string::npos);
    front_.answer("usr_data=OPENDB(disk,e00000001)");
    front_.answer(n % 3 == 0 ? "usr_data=ALL_Cmp" : "procX17=brz&fun_id=brz|brz&usr_data=HOME");
    front_.stop();
  }
}

}  // namespace
}  // namespace site_test
