// Tests of the plain download against nginx and the scripted peer: whole files byte for byte, and
// every broken answer failing with a message and no file (not even a part) in the target folder.
#include "online/file_download.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/tests/test_peers.h"

namespace {

using online_test::NginxPeer;
using online_test::ReadFile;
using online_test::ScriptedPeer;
using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// Records what the form was told.
class RecordingForm : public copy_form_abs {
 public:
  void show() override { events.push_back("show"); }
  void set_paths(const char* from, const char* to) override { events.push_back(std::string(from) + " > " + to); }
  // The parameters hide the fields of the same names, hence this->.
  void set_range(int64_t maximum, int64_t step) override {
    this->maximum = maximum;
    this->step = step;
  }
  // Adds up the bytes instead of recording events, so the event list does not depend on how many
  // reads the download took.
  void step_by(int64_t bytes) override { stepped += bytes; }
  void close() override { events.push_back("close"); }
  std::vector<std::string> events;
  int64_t maximum = -1;
  int64_t step = 0;
  int64_t stepped = 0;
};

// The i * 7 part alone repeats every 256 bytes; i / 251 shifts it, so lost or swapped blocks
// change the content. Byte 0 is 0, while byte 1024 is (7168 + 4) & 0xFF = 4.
std::string Pattern(size_t size) {
  std::string s(size, 0);
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// Counts direct entries of every kind, names with a leading dot included, so a partial file left
// under another name is noticed. The folder must exist, or the iterator throws.
size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : stdfs::directory_iterator(folder)) ++n;
  return n;
}

TEST(FileDownloadTest, TenMegabytesFromNginxArriveByteForByte) {
  TestFolder dir("download-nginx");
  NginxPeer nginx;
  ASSERT_TRUE(nginx.Start(dir.path()));
  stdfs::create_directories(nginx.www() + "/files");
  const std::string content = Pattern(10 * 1024 * 1024);
  WriteFile(nginx.www() + "/files/big.dat", content);
  // A folder of its own, so that the entry count sees nothing but the download's results.
  stdfs::create_directories(dir / "target");

  RecordingForm form;
  char out[260];
  ASSERT_EQ(CopyFileFromInet(out, sizeof out, (dir / "target").c_str(), nginx.Url("/files/big.dat").c_str(), true,
                             &form, 5, nullptr),
            1);
  EXPECT_EQ(std::string(out), dir / "target/big.dat");
  // Compared inside EXPECT_TRUE, so a mismatch does not print two strings of 10 MB.
  EXPECT_TRUE(ReadFile(out) == content);
  EXPECT_EQ(EntriesIn(dir / "target"), 1u);
  EXPECT_EQ(form.maximum, 10 * 1024 * 1024);
  // The steps must add up to exactly the range, or the progress would end short of or past its
  // maximum.
  EXPECT_EQ(form.stepped, 10 * 1024 * 1024);
  EXPECT_EQ(form.step, 1024);
  // set_range() and step_by() record no event, so the three entries are the showing, the paths and
  // the closing.
  ASSERT_EQ(form.events.size(), 3u);
  EXPECT_EQ(form.events[1], nginx.Url("/files/big.dat") + " > " + out);
  EXPECT_EQ(form.events[2], "close");

  // A query and an escaped name: stored under the decoded last component.
  WriteFile(nginx.www() + "/files/a_b.txt", "x");
  std::string path, message;
  // The query and the fragment are dropped before the name is taken, and %5F decodes to "_", which
  // gives a_b.txt.
  ASSERT_TRUE(download_into_folder((dir / "target").c_str(), nginx.Url("/files/a%5Fb.txt?x=1#f").c_str(), 5,
                                   nullptr, &path, &message))
      << message;
  EXPECT_EQ(path, dir / "target/a_b.txt");
}

TEST(FileDownloadTest, NginxMovedAndMissingFilesLeaveNothing) {
  TestFolder dir("download-status");
  NginxPeer nginx;
  ASSERT_TRUE(nginx.Start(dir.path()));
  stdfs::create_directories(dir / "target");
  std::string path, message;
  EXPECT_FALSE(download_into_folder((dir / "target").c_str(), nginx.Url("/moved/x.dat").c_str(), 5, nullptr,
                                    &path, &message));
  // The redirect is not followed; the message names the new place instead.
  EXPECT_NE(message.find("moved to " + nginx.Url("/files/")), std::string::npos) << message;
  EXPECT_FALSE(download_into_folder((dir / "target").c_str(), nginx.Url("/none.dat").c_str(), 5, nullptr, &path,
                                    &message));
  EXPECT_EQ(message, "File not found!");
  EXPECT_EQ(EntriesIn(dir / "target"), 0u);
  // The path stays empty after a failure, so a caller cannot mistake it for a stored file.
  EXPECT_TRUE(path.empty());
}

TEST(FileDownloadTest, BrokenAnswersFailWithAMessageAndNoFile) {
  struct Case {
    const char* reply;
    int timeout;
    // Only a part of the message, looked up with find().
    std::string expected;
  };
  // The first three bodies are shorter or longer than announced. "1e3" is not a plain decimal
  // number and 99999999999 is too large, so both lengths are refused. The last reply announces a
  // chunk of 5 bytes and carries 3. Status 500 gives the same text as a missing file, while 400 is
  // reported by its number. The silent peer gets 2 seconds, as that case has to wait out its whole
  // limit.
  const std::vector<Case> cases = {
      {R"({"body_size": 10485760, "send": 5242880})", 5, "after 5242880 of 10485760 bytes"},
      {R"({"body_size": 900, "length": 1000})", 5, "after 900 of 1000 bytes"},
      {R"({"body_size": 1100, "length": 1000})", 5, "more than the announced 1000 bytes"},
      {R"({"silent": true})", 2, "Connection timed out."},
      {R"({"status": 204, "reason": "No Content", "length": null})", 5, "status 204"},
      {R"({"status": 100, "reason": "Continue", "length": null})", 5, "status 100"},
      {R"({"status": 500, "reason": "Oops", "body": "x"})", 5, "File not found!"},
      {R"({"status": 400, "reason": "Bad", "body": "x"})", 5, "status 400"},
      {R"({"raw": "HTTP/1.1 200 OK\r\nContent-Length: 1e3\r\n\r\n"})", 5, "unusable length"},
      {R"({"raw": "HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\n"})", 5, "unusable length"},
      {R"({"raw": "SSH-2.0\r\n\r\n"})", 5, "not HTTP"},
      {R"({"raw": "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabc"})", 5, "inside the chunked"},
  };
  for (const Case& c : cases) {
    // Each case has its own folder and peer, so a file left by one cannot spoil the count of the
    // next.
    TestFolder dir("download-broken");
    ScriptedPeer peer;
    ASSERT_TRUE(peer.Start(dir.path(), std::string("[") + c.reply + "]"));
    stdfs::create_directories(dir / "target");
    std::string path, message;
    EXPECT_FALSE(download_into_folder((dir / "target").c_str(), peer.Url("/f/file.dat").c_str(), c.timeout,
                                      nullptr, &path, &message))
        << c.reply;
    EXPECT_NE(message.find(c.expected), std::string::npos) << c.reply << ": " << message;
    EXPECT_EQ(EntriesIn(dir / "target"), 0u) << c.reply;
  }
}

TEST(FileDownloadTest, LengthChunkedAndCloseFramingsGiveTheWholeBody) {
  // The explicit length keeps the zero bytes: 4 + 1 + 5 + 1 + 4 = 15.
  const std::string body("zero\0bytes\0kept", 15);
  // The same body with a length, in chunks, and with neither, where only the close marks its end.
  // The chunk size 4 does not divide 15, so the last chunk is a short one.
  const std::vector<std::string> replies = {
      R"({"body": "zero\u0000bytes\u0000kept"})",
      R"({"body": "zero\u0000bytes\u0000kept", "chunked": true, "chunk_size": 4})",
      R"({"body": "zero\u0000bytes\u0000kept", "length": null})",
  };
  for (const std::string& reply : replies) {
    TestFolder dir("download-framing");
    ScriptedPeer peer;
    ASSERT_TRUE(peer.Start(dir.path(), "[" + reply + "]"));
    std::string path, message;
    ASSERT_TRUE(download_into_folder(dir.path().c_str(), peer.Url("/x/f.bin").c_str(), 5, nullptr, &path, &message))
        << reply << ": " << message;
    EXPECT_TRUE(ReadFile(path) == body) << reply;
    const std::string request = peer.Request(1);
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "GET /x/f.bin HTTP/1.1");
    // The port belongs in the Host line because it is not HTTP's default.
    EXPECT_NE(request.find("\r\nHost: 127.0.0.1:" + std::to_string(peer.port()) + "\r\n"), std::string::npos);
    // The empty line directly after it makes this the last header. Asking for the close is what
    // lets a body without a length end.
    EXPECT_NE(request.find("\r\nConnection: close\r\n\r\n"), std::string::npos);
  }
}

TEST(FileDownloadTest, UnusableNamesAndAddressesWriteNothing) {
  TestFolder dir("download-names");
  std::string path, message;
  // The names are judged after decoding: "%2E%2E" becomes ".." and "a%2Fb" gains a slash, which
  // could lead out of the folder. An empty name and a leading dot are refused too. The last three
  // fail on the address: another scheme, no host, and a port above 65535.
  for (const char* address : {"http://127.0.0.1:1/", "http://127.0.0.1:1/a/..", "http://127.0.0.1:1/a/.",
                              "http://127.0.0.1:1/%2E%2E", "http://127.0.0.1:1/a%2Fb", "http://127.0.0.1:1/.hidden",
                              "ftp://127.0.0.1/x.dat", "http:///x.dat", "http://h:99999/x.dat"}) {
    EXPECT_FALSE(download_into_folder(dir.path().c_str(), address, 2, nullptr, &path, &message)) << address;
    EXPECT_FALSE(message.empty()) << address;
  }
  EXPECT_EQ(EntriesIn(dir.path()), 0u);
  // Name and address are usable here, so the failure comes from the connection itself.
  const int port = brz_test::FreePort();
  EXPECT_FALSE(download_into_folder(dir.path().c_str(), ("http://127.0.0.1:" + std::to_string(port) + "/x.dat").c_str(),
                                    2, nullptr, &path, &message));
  EXPECT_EQ(message, "Connection refused.");
  EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST(FileDownloadTest, AFailureIsShownInAMessageBoxOnlyWithTheShowFlag) {
  // Static so that the hook, a lambda without captures, can reach it. It outlives the test body,
  // hence the clear() before use.
  static std::vector<std::string> shown;
  shown.clear();
  // Stands in for the real box, recording it and answering IDOK, so the test does not wait for a
  // user.
  MessageBoxHook old = SetMessageBoxHook([](WindowHandle, const char* text, const char* caption, unsigned type) -> int {
    shown.push_back(std::string(caption) + ":" + text + ":" + std::to_string(type));
    return IDOK;
  });
  TestFolder dir("download-box");
  NginxPeer nginx;
  ASSERT_TRUE(nginx.Start(dir.path()));
  // Filled beforehand, so the empty string checked at the end proves that a failed call clears it.
  char out[260] = "old";
  RecordingForm form;
  EXPECT_EQ(CopyFileFromInet(out, sizeof out, dir.path().c_str(), nginx.Url("/no.dat").c_str(), false, &form, 5,
                             nullptr),
            0);
  EXPECT_TRUE(shown.empty());
  // The server's refusal comes before the form is shown, so there is nothing to close either.
  EXPECT_TRUE(form.events.empty());
  EXPECT_EQ(CopyFileFromInet(out, sizeof out, dir.path().c_str(), nginx.Url("/no.dat").c_str(), true, &form, 5,
                             nullptr),
            0);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Error!:File not found!:" + std::to_string(MB_OK | MB_ICONERROR));
  EXPECT_STREQ(out, "");
  SetMessageBoxHook(old);
}

}  // namespace
