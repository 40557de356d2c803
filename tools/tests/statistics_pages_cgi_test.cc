// The statistics pages over the whole CGI road (nginx, fcgiwrap, one engine process a request): a
// session views a company; it is refused the company's statistics while it owns nothing; after the
// producer indexed the day log and the session's user was given every company, the company table
// and the user's trace are answered, and the trace names the company as the list wrote it.
#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <regex>
#include <string>

#include "tools/tests/cgi_session.h"

namespace brz_test {
namespace {

// The partial answer's scripts carry the zones as JavaScript strings: "\xNN" read back.
std::string ScriptText(const std::string& answer) {
  std::string out;
  for (size_t i = 0; i < answer.size(); ++i) {
    if (answer[i] == '\\' && i + 3 < answer.size() && answer[i + 1] == 'x' && std::isxdigit(answer[i + 2]) &&
        std::isxdigit(answer[i + 3])) {
      out += static_cast<char>(std::stoi(answer.substr(i + 2, 2), nullptr, 16));
      i += 3;
    } else {
      out += answer[i];
    }
  }
  return out;
}

class StatisticsPagesCgiTest : public CgiSessionTest {
 protected:
  void SetUp() override { StartServer(12); }

  // A partial request of the session, as the pages' statistics links post it; its text.
  std::string Statistics(const std::string& arguments) {
    return ScriptText(Post("procX17=brz&fun_id=brz|brz&usr_data=co_statistics(" + arguments + ")"));
  }
  // The session's user: the name of its session folder, and that user owning every company.
  std::string UserName() const { return token_.substr(token_.rfind("__")); }
  void OwnEveryCompany() {
    std::string ini;
    std::error_code error;
    for (const auto& entry : stdfs::recursive_directory_iterator(program_ + "/users/temp", error)) {
      if (entry.path().filename() == UserName()) ini = (entry.path() / "user.ini").string();
    }
    std::string text = ReadFile(ini);
    const size_t at = text.find("[USER]\r\n");
    ASSERT_NE(at, std::string::npos) << ini << "\n" << text;
    text.insert(at + 8, "own_before=01-01-2100\r\nown_Base=ALL\r\nown_ID=-2\r\n");
    WriteFile(ini, text);
  }
};

TEST_F(StatisticsPagesCgiTest, AnOwnerSeesTheTableAndATraceThatNamesTheCompany) {
  ASSERT_FALSE(IsPanelPage(OpenSession()));
  const std::string list = Post("usr_data=ALL_Cmp");
  std::smatch card;
  ASSERT_TRUE(std::regex_search(list, card, std::regex("&#39;(VCo\\([A-Z]+,\\d+,\\d+\\))&#39;\\);\\}return false;\\}\">([^<]+)</A>")))
      << list;
  const std::string name = card[2];
  EXPECT_FALSE(IsPanelPage(Post("usr_data=" + card[1].str())));

  // Owning nothing: the refusal only.
  const std::string refused = Statistics("co,0");
  EXPECT_TRUE(Holds(refused, "statist_info_na")) << refused;
  EXPECT_FALSE(Holds(refused, "ИТОГО"));

  std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  const std::string year = std::to_string(today.tm_year + 1900);
  const std::string month = std::to_string(today.tm_mon + 1);
  brz::SpawnRequest producer;
  producer.argv = {BRZ_LG2_INDEX_PROGRAM, program_, year};
  producer.output_file = folder_ / "producer.out";
  producer.error_file = folder_ / "producer.err";
  int32_t code = -1;
  ASSERT_TRUE(RunProgram(producer, 120000, &code));
  ASSERT_EQ(code, 0) << ReadFile(producer.error_file);

  OwnEveryCompany();
  const std::string table = Statistics("co,0");
  EXPECT_TRUE(Holds(table, "ИТОГО")) << table;
  EXPECT_FALSE(Holds(table, "statist_info_na"));
  const std::string trace = Statistics("u_trace," + UserName() + "," + month + "," + year + ",0");
  EXPECT_TRUE(Holds(trace, "u_trace_record")) << trace;
  EXPECT_TRUE(Holds(trace, name)) << "the trace does not name " << name << "\n" << trace;
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

}  // namespace
}  // namespace brz_test
