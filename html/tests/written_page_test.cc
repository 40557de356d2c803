// Tests of the page held for the CGI front: the bytes a page stream wrote to its file, handed over
// once and only while the file is still the one written.
#include "html/written_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "html/html_sream.h"
#include "platform/file_system.h"

namespace {

namespace stdfs = std::filesystem;

class WrittenPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = stdfs::path(::testing::TempDir()) / (std::string("written_page_") + info->name());
    stdfs::remove_all(root_);
    stdfs::create_directories(root_);
  }
  void TearDown() override {
    HoldWrittenPages(false);
    brz::fs::Calls() = brz::fs::RealCalls();
    stdfs::remove_all(root_);
  }

  std::string path(const std::string& name) const { return (root_ / name).string(); }

  static std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

  // Writes `page` through a page stream into the file `name` (over `old` when it is not empty).
  static void write_page(const std::string& name, const std::string& page, bool deferred,
                         const std::string& old = std::string()) {
    if (!old.empty()) std::ofstream(name, std::ios::binary) << old;
    HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
    ASSERT_TRUE(stream.open(name.c_str(), deferred, nullptr));
    stream.write(page.substr(0, page.size() / 3).c_str(), kPlainText);
    stream.write(page.substr(page.size() / 3).c_str(), kPlainText);
    stream.write_and_off();
  }

  stdfs::path root_;
};

bool g_refuse_writes = false;
int64_t RefusedWrite(int fd, const void* buffer, size_t count) {
  if (g_refuse_writes) return -1;
  return brz::fs::RealCalls().write(fd, buffer, count);
}

// Held: the page as its file holds it, once, for a new file and for one written over (longer or
// shorter before), deferred or direct; the later of two pages only.
TEST_F(WrittenPageTest, TheLastPageWrittenIsHandedOverOnceAsItsFileHoldsIt) {
  HoldWrittenPages(true);
  const std::string big(150000, 'b');
  const std::string pages[] = {"<HTML>home</HTML>", big + "</HTML>"};
  int n = 0;
  for (const std::string& old : {std::string(), std::string(200000, 'x'), std::string(5, 'x')}) {
    for (const std::string& page : pages) {
      for (bool deferred : {false, true}) {
        SCOPED_TRACE(std::to_string(n));
        const std::string name = path("p" + std::to_string(n++) + ".htm");
        write_page(name, page, deferred, old);
        std::string held = "left";
        ASSERT_TRUE(TakeWrittenPage(name, &held));
        EXPECT_EQ(held, page);
        EXPECT_EQ(read_file(name), page);
        EXPECT_FALSE(TakeWrittenPage(name, &held));
      }
    }
  }
  const std::string first = path("first.htm"), second = path("second.htm");
  write_page(first, "<HTML>1</HTML>", false);
  write_page(second, "<HTML>2</HTML>", false);
  std::string held;
  EXPECT_FALSE(TakeWrittenPage(first, &held));
  EXPECT_TRUE(held.empty());
  EXPECT_TRUE(TakeWrittenPage(second, &held));
  EXPECT_EQ(held, "<HTML>2</HTML>");
}

// Nothing is handed over while holding is off, for a file changed or replaced since it was
// written, or for a page whose write was refused: the caller then reads the file.
TEST_F(WrittenPageTest, NoPageIsHandedOverThatTheFileMayNotHold) {
  const std::string name = path("page.htm");
  std::string held;
  write_page(name, "<HTML>off</HTML>", false);
  EXPECT_FALSE(TakeWrittenPage(name, &held));

  HoldWrittenPages(true);
  write_page(name, "<HTML>grown</HTML>", false);
  std::ofstream(name, std::ios::binary | std::ios::app) << "more";
  EXPECT_FALSE(TakeWrittenPage(name, &held));

  write_page(name, "<HTML>replaced</HTML>", false);
  const std::string other = path("other.htm");
  std::ofstream(other, std::ios::binary) << "<HTML>other!!</HTML>!";
  stdfs::rename(other, name);
  EXPECT_FALSE(TakeWrittenPage(name, &held));

  write_page(name, "<HTML>held</HTML>", false);
  HoldWrittenPages(false);
  EXPECT_FALSE(TakeWrittenPage(name, &held));

  HoldWrittenPages(true);
  brz::fs::Calls().write = RefusedWrite;
  g_refuse_writes = true;
  write_page(name, "<HTML>refused</HTML>", true);
  g_refuse_writes = false;
  EXPECT_FALSE(TakeWrittenPage(name, &held));
  EXPECT_TRUE(held.empty());
}

// Held in memory only: no file is made (its folder need not even exist), every page is handed
// over once under its own name, a name written again gives its newest page, and a direct stream
// (the CGI form without a file) still writes to standard output rather than being held.
TEST_F(WrittenPageTest, PagesHeldInMemoryMakeNoFileAndAreHandedOverByName) {
  HoldPagesInMemory(true);
  EXPECT_TRUE(PagesHeldInMemory());
  const std::string page = path("missing/00000002.htm"), swap = path("missing/00000001.htm");
  write_page(page, "<HTML>first</HTML>", true);
  write_page(swap, "<HTML>swap</HTML>", false);
  write_page(page, std::string(150000, 'p') + "</HTML>", true);
  EXPECT_FALSE(stdfs::exists(path("missing")));
  std::string held;
  ASSERT_TRUE(TakeWrittenPage(page, &held));
  EXPECT_EQ(held, std::string(150000, 'p') + "</HTML>");
  EXPECT_FALSE(TakeWrittenPage(page, &held));
  ASSERT_TRUE(TakeWrittenPage(swap, &held));
  EXPECT_EQ(held, "<HTML>swap</HTML>");
  EXPECT_FALSE(TakeWrittenPage(path("missing/00000003.htm"), &held));

  // A page stream dropped before its end still leaves its page, as one with a file would.
  {
    HTML_Sream stream(nullptr, "", "", "s.css", nullptr);
    ASSERT_TRUE(stream.open(page.c_str(), false, nullptr));
    EXPECT_TRUE(stream.has_file());
    stream.write("<HTML>cut", kPlainText);
  }
  ASSERT_TRUE(TakeWrittenPage(page, &held));
  EXPECT_EQ(held, "<HTML>cut");

  // Turning holding off drops what was held and page files are written again.
  write_page(page, "<HTML>dropped</HTML>", false);
  HoldWrittenPages(false);
  EXPECT_FALSE(PagesHeldInMemory());
  EXPECT_FALSE(TakeWrittenPage(page, &held));
  const std::string written = path("written.htm");
  write_page(written, "<HTML>on disc</HTML>", false);
  EXPECT_EQ(read_file(written), "<HTML>on disc</HTML>");
}

}  // namespace
