// The session's database on the server road: every request is an engine run of its own, and the
// edition the session opened is open again on the next one; a failed opening or a vanished edition
// leaves the session with none.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

// The database panel: the choice frame without the page header.
bool IsPanelPage(const std::string& page) {
  return page.find("id=\"div_setup1\"") != std::string::npos && page.find("id=\"tbl_header\"") == std::string::npos;
}

class SessionDatabaseTest : public ProgramTest {
 protected:
  void SetUp() override { MakeDemoDatabase(); }

  // One request of the session as the CGI front answers it: an engine run started on the request
  // and answering it, then stopped. The page.
  std::string Request(const std::string& fields) {
    const std::string request = token_.empty() ? fields : "SSr=" + token_ + "&" + fields;
    EXPECT_TRUE(Start(request, true)) << front_.reason();
    const std::string page = ReadFile(front_.answer(request));
    front_.stop();
    static const std::regex token("SSr\\.value='([^']+)'");
    std::smatch match;
    if (std::regex_search(page, match, token)) token_ = match[1].str();
    return page;
  }

  std::string token_;
};

TEST_F(SessionDatabaseTest, TheOpenedEditionIsOpenOnTheSessionsNextRequest) {
  ASSERT_TRUE(IsPanelPage(Request("usr_data=HOME"))) << "no database yet";
  ASSERT_FALSE(token_.empty());
  const std::string opened = Request("usr_data=OPENDB(disk,e00000001)");
  EXPECT_FALSE(IsPanelPage(opened)) << opened;
  // The next requests of the session: no panel, the list of all companies is written.
  EXPECT_FALSE(IsPanelPage(Request("usr_data=HOME")));
  const std::string list = Request("usr_data=ALL_COMPANIES");
  EXPECT_FALSE(IsPanelPage(list)) << list;
  EXPECT_NE(list.find("VCo("), std::string::npos) << "no company card on the list page";
  // Another session knows nothing of it.
  const std::string own = token_;
  token_.clear();
  EXPECT_TRUE(IsPanelPage(Request("usr_data=HOME")));
  token_ = own;
  EXPECT_FALSE(IsPanelPage(Request("usr_data=HOME")));
}

TEST_F(SessionDatabaseTest, AFailedOpeningOrAVanishedEditionLeavesTheSessionWithNone) {
  Request("usr_data=HOME");
  Request("usr_data=OPENDB(disk,e00000001)");
  // An edition that does not exist: the panel now and on the next request.
  EXPECT_TRUE(IsPanelPage(Request("usr_data=OPENDB(disk,nosuch)")));
  EXPECT_TRUE(IsPanelPage(Request("usr_data=HOME")));

  Request("usr_data=OPENDB(disk,e00000001)");
  sfs::rename(program_ + "/db/e00000001", program_ + "/db/gone");
  sfs::remove(program_ + "/db/gone/co_reg.bin");
  EXPECT_TRUE(IsPanelPage(Request("usr_data=HOME")));
  EXPECT_NE(Log().find("reopen_session_database - no edition of the session's code"), std::string::npos);
}

}  // namespace
}  // namespace site_test
