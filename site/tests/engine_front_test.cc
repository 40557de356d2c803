// The server road of the engine's front: a private folder for each run's numbered files, removed
// at stop, nothing shared cleared, and the one reading of a CGI request.
#include "site/engine_front.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "html/written_page.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using FrontTest = ProgramTest;

// A server run of the program folder that answers HOME as its start request.
engine_start_options ServerHome(const std::string& program, bool first_page) {
  engine_start_options options;
  options.program_folder = program;
  options.probe_drive = false;
  options.server_road = true;
  options.start_request = "usr_data=HOME";
  options.first_page = first_page;
  return options;
}

TEST_F(FrontTest, ServerRoadUsesAPrivateFolderAndClearsNothingShared) {
  WriteFile(Temp() + "/other_request.htm", "x");
  WriteFile(program_ + "/day_temp/other/session.bin", "x");
  ASSERT_TRUE(Start("", true)) << front_.reason();
  const sfs::path first = front_.first_page();
  const std::string folder = first.parent_path().string();
  EXPECT_EQ(first.filename(), "00000000.htm");
  EXPECT_NE(folder, Temp());
  EXPECT_EQ(first.parent_path().parent_path().string(), Temp());
  EXPECT_EQ(sfs::status(folder).permissions() & sfs::perms::all, sfs::perms::owner_all);
  const std::string page = ReadFile(front_.first_page());
  // No server path in the page; the hidden frame starts blank.
  EXPECT_EQ(page.find(program_), std::string::npos) << page;
  EXPECT_NE(page.find("about:blank"), std::string::npos);
  EXPECT_EQ(sfs::path(front_.answer("usr_data=HOME")).parent_path().string(), folder);
  front_.stop();
  EXPECT_FALSE(sfs::exists(folder));
  EXPECT_TRUE(sfs::exists(Temp() + "/other_request.htm"));
  EXPECT_TRUE(sfs::exists(program_ + "/day_temp/other/session.bin"));
}

// A request killed before its stop leaves its private folder; the next request on the server road
// removes the folders of processes that have ended, and nothing else.
TEST_F(FrontTest, ServerRoadRemovesTheFoldersOfEndedRequestsOnly) {
  const int32_t ended = brz::ForkChild([] { return 0; });
  ASSERT_GT(ended, 0);
  ASSERT_TRUE(brz::WaitProcess(ended, 10000, nullptr));
  const std::string dead = Temp() + "/rq-" + std::to_string(ended) + "-0123ABCD";
  const std::string live = Temp() + "/rq-" + std::to_string(brz::CurrentProcessId()) + "-0123ABCD";
  WriteFile(dead + "/00000003.htm", "x");
  WriteFile(live + "/00000001.htm", "x");
  // Made as the road makes them: private to the user.
  sfs::permissions(dead, sfs::perms::owner_all);
  sfs::permissions(live, sfs::perms::owner_all);
  for (const std::string& other : std::vector<std::string>{"rq-" + std::to_string(ended) + "-0123abcd",
                                                            "rq-" + std::to_string(ended), "rq--0123ABCD", "other"}) {
    WriteFile(Temp() + "/" + other + "/x.htm", "x");
  }
  ASSERT_TRUE(Start("", true)) << front_.reason();
  front_.stop();
  EXPECT_FALSE(sfs::exists(dead));
  EXPECT_TRUE(sfs::exists(live + "/00000001.htm"));
  for (const char* other : {"rq--0123ABCD", "other"}) EXPECT_TRUE(sfs::exists(Temp() + "/" + other)) << other;
  EXPECT_TRUE(sfs::exists(Temp() + "/rq-" + std::to_string(ended) + "-0123abcd"));
  EXPECT_TRUE(sfs::exists(Temp() + "/rq-" + std::to_string(ended)));
}

TEST_F(FrontTest, TwoServerRunsNeverShareTheirNumberedFiles) {
  ASSERT_TRUE(Start("", true)) << front_.reason();
  engine_front second;
  engine_start_options options;
  options.program_folder = program_;
  options.probe_drive = false;
  options.server_road = true;
  ASSERT_TRUE(second.start(options)) << second.reason();
  EXPECT_NE(second.first_page(), front_.first_page());
  EXPECT_TRUE(sfs::exists(front_.first_page()));
  second.stop();
  EXPECT_TRUE(sfs::exists(front_.first_page()));
}

// A process that answers its own request at once starts without the first page: nothing is
// written at start, and the request's page is the one a start with the first page answers.
TEST_F(FrontTest, AServerStartWithoutTheFirstPageWritesOnlyTheAnswer) {
  std::string pages[2];
  for (const bool first_page : {true, false}) {
    engine_front front;
    const engine_start_options options = ServerHome(program_, first_page);
    ASSERT_TRUE(front.start(options)) << front.reason();
    const std::string folder = front.application()->numbered_folder();
    size_t written = 0;
    for (const auto& entry : sfs::directory_iterator(folder)) written += entry.path().extension() == ".htm";
    EXPECT_EQ(written, first_page ? 2u : 0u);  // the page and its swap file, or nothing
    EXPECT_EQ(front.first_page().empty(), !first_page);
    const std::string answer = front.answer(options.start_request);
    ASSERT_FALSE(answer.empty());
    pages[first_page ? 0 : 1] = ReadFile(answer);
    front.stop();
  }
  // The pages differ only by their session's token and user.
  const std::regex token("([0-9a-f]{40,})?__[0-9a-f]{8}");
  EXPECT_NE(pages[1].find("</HTML>"), std::string::npos);
  EXPECT_EQ(std::regex_replace(pages[0], token, "T"), std::regex_replace(pages[1], token, "T"));
}

// With its pages held in memory (the CGI front) a server run makes neither page files nor their
// folder, and the page it hands over is the one a run with files writes.
TEST_F(FrontTest, AServerRunWithPagesInMemoryMakesNoRequestFolder) {
  std::string pages[2];
  for (const bool in_memory : {false, true}) {
    HoldPagesInMemory(in_memory);
    engine_front front;
    const engine_start_options options = ServerHome(program_, false);
    ASSERT_TRUE(front.start(options)) << front.reason();
    const std::string answer = front.answer(options.start_request);
    ASSERT_FALSE(answer.empty());
    EXPECT_EQ(sfs::path(answer).parent_path().parent_path().string(), Temp());
    EXPECT_EQ(sfs::exists(answer), !in_memory);
    EXPECT_EQ(FilesBelow(Temp()).empty(), in_memory);
    if (in_memory) {
      ASSERT_TRUE(TakeWrittenPage(answer, &pages[1]));
    } else {
      pages[0] = ReadFile(answer);
    }
    front.stop();
    EXPECT_TRUE(FilesBelow(Temp()).empty());
  }
  HoldWrittenPages(false);
  const std::regex token("([0-9a-f]{40,})?__[0-9a-f]{8}");
  EXPECT_NE(pages[1].find("</HTML>"), std::string::npos);
  EXPECT_EQ(std::regex_replace(pages[0], token, "T"), std::regex_replace(pages[1], token, "T"));
}

TEST_F(FrontTest, DesktopStopEmptiesTheTempFolder) {
  ASSERT_TRUE(Start()) << front_.reason();
  front_.answer("usr_data=HOME");
  front_.stop();
  EXPECT_TRUE(FilesBelow(Temp()).empty());
}

TEST_F(FrontTest, TheDesktopNeverReadsTheLaunchersCgiEnvironment) {
  setenv("REQUEST_METHOD", "GET", 1);
  setenv("QUERY_STRING", "UName=nobody&PWord=wrong&usr_data=EXIT", 1);
  setenv("CONTENT_TYPE", "multipart/form-data; boundary=x", 1);
  ASSERT_TRUE(Start()) << front_.reason();
  EXPECT_EQ(ReadFile(front_.first_page()).find("Внимание!"), std::string::npos);
  EXPECT_EQ(Log().find("UName = nobody"), std::string::npos);
  const std::string page = ReadFile(front_.answer("usr_data=VCo(a,1,2)"));
  EXPECT_NE(page.find("</HTML>"), std::string::npos) << "a request after the start is answered";
  unsetenv("REQUEST_METHOD");
  unsetenv("QUERY_STRING");
  unsetenv("CONTENT_TYPE");
}

TEST_F(FrontTest, CgiRequestIsReadOnceAndTooLargeBodiesAreRefused) {
  setenv("REQUEST_METHOD", "GET", 1);
  setenv("QUERY_STRING", "usr_data=VCo(a%26b,1,2)&SSr=t+k", 1);
  std::string request;
  std::string refusal;
  ASSERT_TRUE(engine_front::read_cgi_request(&request, &refusal));
  EXPECT_EQ(request, "usr_data=VCo(a%26b,1,2)&SSr=t+k");
  setenv("REQUEST_METHOD", "POST", 1);
  setenv("CONTENT_LENGTH", "2000", 1);
  EXPECT_FALSE(engine_front::read_cgi_request(&request, &refusal, 1000));
  EXPECT_NE(refusal.find("over the limit"), std::string::npos);
  unsetenv("REQUEST_METHOD");
  unsetenv("QUERY_STRING");
  unsetenv("CONTENT_LENGTH");
}

}  // namespace
}  // namespace site_test
