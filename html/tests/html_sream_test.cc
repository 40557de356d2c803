// Tests of the page stream: direct writing to a file and to standard output, deferred records replayed
// in order with the callback, the Content-type header, long deferred texts, the end of the page, the
// state log line and a page file that cannot be created.
#include "html/html_sream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "text/log_file.h"

namespace {

namespace stdfs = std::filesystem;

std::vector<int32_t> g_asked;
HTML_Sream* g_stream_seen = nullptr;
UNIPAGE* g_page_seen = nullptr;

// Handles odd ids by writing a replacement; leaves even ids to their stored text.
int odd_ids_replaced(int32_t id, HTML_Sream* stream, UNIPAGE* page) {
  g_asked.push_back(id);
  g_stream_seen = stream;
  g_page_seen = page;
  if (id % 2 == 0) return 0;
  stream->write(("{" + std::to_string(id) + "}").c_str(), kPlainText);
  return 1;
}

class HtmlSreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("html_sream_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
    g_asked.clear();
    g_stream_seen = nullptr;
    g_page_seen = nullptr;
  }
  void TearDown() override {
    Brz_SetLogFile(nullptr);
    stdfs::remove_all(root_);
  }

  std::string path(const char* name) const { return (root_ / name).string(); }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  UNIPAGE* page() { return reinterpret_cast<UNIPAGE*>(&page_marker_); }

  stdfs::path root_;
  int page_marker_ = 0;
};

TEST_F(HtmlSreamTest, DirectFileGetsTheBytesAsWritten) {
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  const std::string name = path("page.htm");
  ASSERT_TRUE(stream.open(name.c_str(), false, nullptr));
  EXPECT_FALSE(stream.deferred());
  EXPECT_TRUE(stream.has_file());
  stream.write("<HTML>", kPlainText);
  stream.write(nullptr, kPlainText);
  HTML_Sream::write_text(&stream, "a\r\nb");
  HTML_Sream::write_text(nullptr, "ignored");
  stream.write_and_off();
  EXPECT_FALSE(stream.has_file());
  EXPECT_EQ(read_file(name), "<HTML>a\r\nb");
}

// The file is written in large pieces: texts around and across the piece size come out whole
// and in order, whether the page is ended or the stream is just destroyed.
TEST_F(HtmlSreamTest, LargePageFileHoldsEveryTextInOrder) {
  std::string expected;
  std::vector<std::string> texts;
  for (int i = 0; i < 3000; ++i) texts.push_back(std::to_string(i) + std::string(i % 97, 'x') + "\r\n");
  texts.push_back(std::string(200000, 'y'));
  texts.push_back("</HTML>");
  for (const std::string& t : texts) expected += t;
  for (bool ended : {true, false}) {
    const std::string name = path(ended ? "ended.htm" : "dropped.htm");
    {
      HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
      ASSERT_TRUE(stream.open(name.c_str(), false, nullptr));
      for (const std::string& t : texts) stream.write(t.c_str(), kPlainText);
      if (ended) stream.write_and_off();
    }
    EXPECT_EQ(read_file(name), expected) << name;
  }
}

// A page written over an existing file (the swap file is rewritten for every page) holds exactly
// the new page, whether the old file was longer, shorter or as long, the page deferred or direct,
// ended or the stream just destroyed.
TEST_F(HtmlSreamTest, PageWrittenOverAnOldFileEndsAtItsOwnLength) {
  const std::string big(150000, 'o');  // past the file buffer: more than one write
  const std::string pages[] = {"<HTML>short</HTML>", big + "</HTML>", std::string(18, 'e'), ""};
  int n = 0;
  for (const std::string& old_page : {std::string(18, 'x'), std::string(200000, 'x'), std::string()}) {
    for (const std::string& page : pages) {
      for (int how = 0; how < 3; ++how) {  // deferred, direct ended, direct destroyed
        SCOPED_TRACE(std::to_string(n) + " " + std::to_string(how));
        const std::string name = path(("p" + std::to_string(n++) + ".htm").c_str());
        {
          std::ofstream out(name, std::ios::binary);
          out << old_page;
        }
        auto stream = std::make_unique<HTML_Sream>(nullptr, "", "", "s.css", nullptr);
        ASSERT_TRUE(how == 0 ? stream->open(name.c_str(), true, nullptr)
                             : stream->open(name.c_str(), false, nullptr));
        stream->write(page.substr(0, page.size() / 2).c_str(), kPlainText);
        stream->write(page.substr(page.size() / 2).c_str(), kPlainText);
        if (how < 2) stream->write_and_off();
        stream.reset();
        EXPECT_EQ(read_file(name), page);
      }
    }
  }
}

// The page file gets its page in one write, deferred or direct; when that write is refused nothing of
// the old file stays behind.
int g_file_writes = 0;
bool g_refuse_writes = false;
int64_t CountedWrite(int fd, const void* buffer, size_t count) {
  ++g_file_writes;
  if (g_refuse_writes) return -1;
  return brz::fs::RealCalls().write(fd, buffer, count);
}

TEST_F(HtmlSreamTest, PageFileGetsOneWriteOrNothingOfTheOldFile) {
  std::vector<std::string> texts;
  std::string page;
  for (int i = 0; i < 2000; ++i) texts.push_back(std::to_string(i) + std::string(i % 131, 'p') + "\r\n");
  texts.push_back(std::string(150000, 'n'));
  texts.push_back("</HTML>");
  for (const std::string& t : texts) page += t;
  int n = 0;
  for (bool refuse : {false, true}) {
    for (bool deferred : {false, true}) {
      SCOPED_TRACE(std::to_string(refuse) + " " + std::to_string(deferred));
      const std::string name = path(("swap" + std::to_string(n++) + ".htm").c_str());
      {
        std::ofstream out(name, std::ios::binary);
        out << std::string(300000, 'x');
      }
      HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
      ASSERT_TRUE(stream.open(name.c_str(), deferred, nullptr));
      g_file_writes = 0;
      g_refuse_writes = refuse;
      brz::fs::Calls().write = CountedWrite;
      for (const std::string& t : texts) stream.write(t.c_str(), kPlainText);
      stream.write_and_off();
      brz::fs::Calls() = brz::fs::RealCalls();
      EXPECT_EQ(g_file_writes, 1);
      EXPECT_EQ(read_file(name), refuse ? std::string() : page);
    }
  }
}

TEST_F(HtmlSreamTest, DeferredStandardOutputGetsTheHeaderThenTheRecordsInOrder) {
  HTML_Sream stream(nullptr, "", "", "s.css", page());
  ASSERT_TRUE(stream.open(nullptr, true, odd_ids_replaced));
  EXPECT_TRUE(stream.deferred());
  ::testing::internal::CaptureStdout();
  stream.write("<HTML>", kPlainText);
  stream.write("one", 1);
  stream.write(nullptr, kPlainText);
  stream.write("two", 2);
  stream.write("</HTML>", kPlainText);
  stream.write_and_off();
  stream.write("late", kPlainText);  // after the end nothing more is written
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Content-type: text/html\n\n<HTML>{1}two</HTML>");
  EXPECT_EQ(g_asked, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(g_stream_seen, &stream);
  EXPECT_EQ(g_page_seen, page());
  EXPECT_FALSE(stream.deferred());
}

TEST_F(HtmlSreamTest, DeferredFileWithoutCallbackWritesEveryTextAndNoHeader) {
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  const std::string name = path("00000000.htm");
  ASSERT_TRUE(stream.open(name.c_str(), true, nullptr));
  stream.write("a", kPlainText);
  stream.write("b", 3);
  EXPECT_EQ(read_file(name), "");  // held until the end
  stream.write_and_off();
  EXPECT_EQ(read_file(name), "ab");
}

TEST_F(HtmlSreamTest, LongDeferredTextReplaysWholeOrIsSkippedWhole) {
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  const std::string name = path("long.htm");
  ASSERT_TRUE(stream.open(name.c_str(), true, odd_ids_replaced));
  std::string big;
  for (int i = 0; big.size() < 100000; ++i) big += std::to_string(i) + ",";
  stream.write(big.c_str(), kPlainText);
  stream.write(big.c_str(), 5);  // handled by the callback: none of it is written
  stream.write(big.c_str(), 4);  // left to its stored text
  stream.write_and_off();
  EXPECT_EQ(read_file(name), big + "{5}" + big);
  EXPECT_EQ(g_asked, (std::vector<int32_t>{5, 4}));
}

// Texts written with their length are records and page bytes as the same texts written whole:
// nothing behind the length, empty records kept, ids asked at the end, nothing after the end.
TEST_F(HtmlSreamTest, BytesWithTheirLengthGoAsTheSameTexts) {
  const std::string log = path("brz.log");
  Brz_SetLogFile(log.c_str());
  const char source[] = "<P>one</P>two!";
  for (const bool deferred : {true, false}) {
    SCOPED_TRACE(deferred);
    g_asked.clear();
    HTML_Sream stream(nullptr, "", "", "s.css", page());
    const std::string name = path(deferred ? "deferred.htm" : "direct.htm");
    ASSERT_TRUE(stream.open(name.c_str(), deferred, odd_ids_replaced));
    stream.write_bytes(source, 3, kPlainText);
    stream.write_bytes(source + 3, 3, 1);
    stream.write_bytes(source + 6, 0, 2);
    stream.write_bytes(source + 6, 4, kPlainText);
    stream.write_bytes(source + 10, 3, 4);
    if (deferred) stream.log_state("bytes");
    stream.write_and_off();
    stream.write_bytes(source, 3, kPlainText);
    EXPECT_EQ(read_file(name), deferred ? "<P>{1}</P>two" : "<P>one</P>two");
    EXPECT_EQ(g_asked, deferred ? (std::vector<int32_t>{1, 2, 4}) : std::vector<int32_t>{});
  }
  EXPECT_NE(read_file(log).find("HTML_Sream bytes:  { -1, 0 } { 1, 4 } { 2, 8 } { -1, 9 }"), std::string::npos);
}

TEST_F(HtmlSreamTest, StandardOutputStreamWritesThroughWithoutHeader) {
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  ASSERT_TRUE(stream.open("", false, nullptr));
  ::testing::internal::CaptureStdout();
  stream.write("x", kPlainText);
  stream.write_and_off();
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "x");
}

TEST_F(HtmlSreamTest, LogStateShowsTheFirstFourRecords) {
  const std::string log = path("brz.log");
  Brz_SetLogFile(log.c_str());
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  ASSERT_TRUE(stream.open(path("p.htm").c_str(), true, nullptr));
  for (const char* t : {"aa", "b", "", "cccc", "d"}) stream.write(t, 7);
  stream.log_state("UNIPAGE #0");
  stream.write_and_off();
  const std::string text = read_file(log);
  EXPECT_NE(text.find("HTML_Sream UNIPAGE #0:  { 7, 0 } { 7, 3 } { 7, 5 } { 7, 6 }\r\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(">>> HTML_Sream::write_and_off"), std::string::npos);
  EXPECT_NE(text.find("<<< HTML_Sream::write_and_off"), std::string::npos);
}

TEST_F(HtmlSreamTest, PageFileHeldElsewhereCannotBeCreated) {
  const std::string log = path("brz.log");
  Brz_SetLogFile(log.c_str());
  const std::string name = path("held.htm");
  FileHandle held = FileCreate(name.c_str());
  ASSERT_NE(held, kNoFile);
  FileWrite(held, "keep", 4);
  HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(stream.open(name.c_str(), true, nullptr));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\nFile creation error!\n\n" + name + "\n");
  FileClose(held);
  EXPECT_FALSE(stream.deferred());
  EXPECT_EQ(read_file(name), "keep");
  const std::string text = read_file(log);
  EXPECT_NE(text.find("File creation error!\r\n"), std::string::npos);
  EXPECT_NE(text.find(name), std::string::npos);
}

}  // namespace
