// The modes of what the engine makes: after a run of both roads (a user registers, logs in,
// searches, saves a list and sends a request and a questionnaire into a mail server that refuses,
// so that the mails stay unsent), every folder the run made under the working folders is 0700 and
// every file 0600, with the process's umask cleared for the run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tools/tests/mail_server.h"
#include "walk/tests/hostile_walk_fixture.h"

namespace brz_walk {
namespace {

constexpr char kRegistration[] =
    "usr_data=TRYNEWREG&Cpage=UTF8&u_Company=Ann+Ltd&u_Person=Ann&u_Region=RU:78&u_FullAddress=Main+st.+1"
    "&u_Phone=123&u_EMail=ann@example.org&u_PWord=pw-1&u_PWord_rpt=pw-1&chk_acc_udata=on&u_UName=";

class WorkingModesTest : public HostileWalkFixture {
 protected:
  // Every path below the root.
  std::set<std::string> PathsNow() const {
    std::set<std::string> paths;
    for (const auto& entry : sfs::recursive_directory_iterator(root_)) paths.insert(entry.path().string());
    return paths;
  }

  // One user's day on a road: `answer` answers a request.
  template <typename Answer>
  void UsersDay(const std::string& name, Answer answer) {
    answer(kOpenDatabase);
    answer(kRegistration + name);
    answer("UName=" + name + "&PWord=pw-1&usr_data=HOME");
    const std::string found =
        answer("usr_data=SEARCHNOW&SearchZone=co_Full&SearchText=" + brz_test::EncodeAll("Краснопартизанская"));
    std::smatch list;
    ASSERT_TRUE(std::regex_search(found, list, std::regex("NAME=\"CHFL\" VALUE=\"([0-9a-f]+)\""))) << name;
    answer("usr_data=" + brz_test::EncodeAll("SAVELIST(kept,by_mnu)") + "&CHFL=" + list[1].str());
    answer("usr_data=ULIST");
    answer("usr_data=user_RQST(props_ru)&cont_Name=Bob&cont_Phone=1&cont_Email=bob@example.org&cont_Region=RU:78");
    answer("usr_data=cF_send_form&cF_co_process=1&Cpage=UTF8&cmp_name=Steel+Works");
  }
};

TEST_F(WorkingModesTest, EveryFolderAndFileTheRunMadeIsItsAccountsOnly) {
  brz_test::MailServer mail;
  ASSERT_TRUE(mail.Start(root_ + "/smtp", "refuse_rcpt"));
  mail.Configure(program_);
  const std::set<std::string> before = PathsNow();
  const mode_t old_mask = ::umask(0);
  ASSERT_TRUE(Start()) << front_.reason();
  UsersDay("anna", [&](const std::string& request) { return Answer(request, request); });
  front_.stop();
  std::string token = StartSession();
  ASSERT_FALSE(token.empty());
  UsersDay("boris", [&](const std::string& request) {
    const std::string page = Serve("SSr=" + token + "&" + request, request);
    const std::string next = brz_test::SessionToken(page);
    if (!next.empty()) token = next;
    return page;
  });
  ::umask(old_mask);
  mail.Stop();

  size_t made = 0;
  std::set<std::string> kinds;
  for (const std::string& path : PathsNow()) {
    if (before.count(path) != 0 || path.rfind(root_ + "/smtp", 0) == 0) continue;
    struct stat st {};
    ASSERT_EQ(::lstat(path.c_str(), &st), 0) << path;
    const unsigned mode = st.st_mode & 07777;
    const std::string relative = path.substr(root_.size() + 1);
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(mode, 0700u) << relative;
    } else {
      EXPECT_TRUE(S_ISREG(st.st_mode)) << relative;
      EXPECT_EQ(mode, 0600u) << relative;
      kinds.insert(sfs::path(path).filename().string());
      std::printf("[modes] %s\n", relative.c_str());
    }
    ++made;
  }
  // The run made the files that hold what is private.
  for (const char* name : {"user.ini", "session.key", "session.bin"}) EXPECT_EQ(kinds.count(name), 1u) << name;
  bool unsent = false;
  for (const std::string& name : kinds) unsent = unsent || (name.size() > 4 && name.substr(name.size() - 4) == ".eml");
  EXPECT_TRUE(unsent) << "no unsent mail was kept";
  EXPECT_EQ(kinds.count("user.ini$-bak"), 0u);
  std::printf("[modes] %zu folders and files made by the run\n", made);
}

}  // namespace
}  // namespace brz_walk
