// Tests of the service harness and of the tests' web server on their own: nginx serving a static
// file of a program folder and nothing else, fcgiwrap running a small CGI script, a service that
// cannot start, and the stop by process id.
#include "tools/tests/service_harness.h"

#include <gtest/gtest.h>

#include "tools/tests/web_server.h"

namespace brz_test {
namespace {

// Each test makes its TestFolder first and the services after it; locals are destroyed in reverse
// order, so a Service is stopped by its destructor before the folder holding its logs goes.
TEST(ServiceHarnessTest, NginxServesOnlyTheFoldersOfTheProgramAndTheCgi) {
  TestFolder folder("harness_web");
  const std::string program = folder / "program";
  stdfs::create_directories(program + "/lib");
  stdfs::create_directories(program + "/temp");
  WriteFile(program + "/lib/a.css", "body { color: black; }\n");
  // This file and the page below really exist on disk, so a 404 for them comes from the server's
  // rules and not from a missing file.
  WriteFile(program + "/brz9x.ini", "[DEFAULTS]\n");
  WriteFile(program + "/temp/00000000.htm", "<p>page</p>");
  const std::string cgi = folder / "hello.cgi";
  // The doubled backslashes leave \r\n for the shell's printf to expand; the empty line ends the
  // CGI headers, and the body is the method and the query joined by "|".
  WriteFile(cgi, "#!/bin/sh\nprintf 'Content-type: text/plain\\r\\n\\r\\n%s|%s' \"$REQUEST_METHOD\" \"$QUERY_STRING\"\n");
  // Mode 0755: a file written through a stream has no execute bit.
  stdfs::permissions(cgi, stdfs::perms::owner_all | stdfs::perms::group_read | stdfs::perms::group_exec |
                              stdfs::perms::others_read | stdfs::perms::others_exec);

  WebServer web;
  ASSERT_TRUE(web.Start(folder.path(), program, cgi));
  HttpAnswer css = web.Fetch("/lib/a.css");
  EXPECT_EQ(css.status, 200);
  EXPECT_EQ(css.body, "body { color: black; }\n");
  EXPECT_NE(css.headers.find("text/css"), std::string::npos) << css.headers;
  for (const char* hidden : {"/brz9x.ini", "/temp/00000000.htm", "/lib/../brz9x.ini", "/Scripts/other.exe"}) {
    EXPECT_EQ(web.Fetch(hidden).status, 404) << hidden;
  }
  // No brz9.exe was made here: the address leads to hello.cgi, whose echo shows that the query
  // arrived unchanged.
  HttpAnswer script = web.Fetch("/Scripts/brz9.exe?usr_data=HOME");
  EXPECT_EQ(script.status, 200);
  EXPECT_EQ(script.body, "GET|usr_data=HOME");
  EXPECT_NE(web.AccessLog().find("GET /lib/a.css"), std::string::npos);
}

TEST(ServiceHarnessTest, AServiceThatCannotStartFailsWithTheReason) {
  TestFolder folder("harness_fail");
  Service missing("missing");
  brz::SpawnRequest request;
  request.argv = {folder / "no-such-program"};
  ::testing::AssertionResult started = missing.StartOnPort(request, FreePort(), 2000);
  EXPECT_FALSE(started);
  EXPECT_NE(std::string(started.message()).find("missing did not start"), std::string::npos) << started.message();

  Service early("early");
  request.argv = {"/bin/sh", "-c", "echo broken configuration >&2; exit 3"};
  // Start quotes the end of this file in its failure message; with no path set, FileTail gives an
  // empty text.
  request.error_file = folder / "early.err";
  started = early.StartOnPort(request, FreePort(), 5000);
  EXPECT_FALSE(started);
  EXPECT_NE(std::string(started.message()).find("ended with code 3"), std::string::npos) << started.message();
  EXPECT_NE(std::string(started.message()).find("broken configuration"), std::string::npos) << started.message();

  Service silent("silent");
  // This program stays alive but opens no port, so only the 200 ms deadline can end the wait.
  request.argv = {"sleep", "30"};
  started = silent.StartOnPort(request, FreePort(), 200);
  EXPECT_FALSE(started);
  EXPECT_NE(std::string(started.message()).find("did not answer within 200 ms"), std::string::npos)
      << started.message();
  EXPECT_FALSE(silent.running());
}

TEST(ServiceHarnessTest, StopEndsTheServiceByItsId) {
  TestFolder folder("harness_stop");
  stdfs::create_directories(folder / "program/lib");
  WebServer web;
  ASSERT_TRUE(web.Start(folder.path(), folder / "program", ""));
  // Read before Stop, since the port is probed again afterwards.
  const int32_t port = web.port();
  EXPECT_TRUE(brz::LoopbackPortAnswers(port));
  web.Stop();
  EXPECT_FALSE(brz::LoopbackPortAnswers(port));
  // nginx deletes its pid file on an orderly exit; a SIGKILL would leave it behind.
  EXPECT_FALSE(stdfs::exists(folder / "web/nginx.pid"));
}

}  // namespace
}  // namespace brz_test
