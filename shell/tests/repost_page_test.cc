// The re-post page of a print request that came as an address.
#include "shell/repost_page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/tests/service_harness.h"

namespace {

// Checks a page that submits itself as a POST form once loaded, first as text and then as a file.
// The builder cuts the query off the address and turns the separately passed fields into hidden
// inputs; the writer stores that same text in an existing day folder and gives back the path. The
// last test therefore takes the builder's output as its yardstick.
TEST(RepostPage, PostsEveryFieldOnceWithNamesAndValuesEscaped) {
  // The value x%27y%3C is decoded and then escaped for HTML, while the name b%22 stays encoded. A
  // part without '=' makes no input.
  EXPECT_EQ(repost_page_text("brz://brazenhall.invalid/Scripts/brz9.exe?usr_data=PRINT&a=x%27y%3C",
                             "usr_data=PRINT&a=x%27y%3C&noequals&b%22=1+2"),
            "<html><head></head><body onLoad='document.fast_form.submit()'>"
            "<form name='fast_form' method='post' action='brz://brazenhall.invalid/Scripts/brz9.exe'>"
            "<input type='hidden' name='usr_data' value='PRINT'>"
            "<input type='hidden' name='a' value='x&#39;y&lt;'>"
            "<input type='hidden' name='b%22' value='1 2'>"
            "</form></body></html>");
}

TEST(RepostPage, KeepsLongValuesWhole) {
  const std::string value(10000, 'v');
  const std::string page = repost_page_text("brz://h/Scripts/brz9.exe", "big=" + value);
  EXPECT_NE(page.find("value='" + value + "'"), std::string::npos);
}

TEST(RepostPage, IsWrittenIntoANewFrameFileOfTheDayFolder) {
  brz_test::TestFolder folder("repost_page");
  std::filesystem::create_directories(folder / "day");
  const std::string path = write_repost_page(folder.path(), "day", "brz://h/Scripts/brz9.exe?usr_data=PRINT",
                                             "usr_data=PRINT");
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(std::filesystem::path(path).parent_path().string(), folder / "day");
  EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 4), "frm_");
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), repost_page_text("brz://h/Scripts/brz9.exe", "usr_data=PRINT"));
  // A day folder that does not exist gives an empty path.
  EXPECT_EQ(write_repost_page(folder.path(), "no-such-day", "a", "b"), "");
}

}  // namespace
