// The pages the engine writes pass the page check (html5lib, node --check of every script): the
// database-choice frame with the demonstration edition, the not-available page, a partial answer.
#include "site/brz9_2007_page.h"

#include <gtest/gtest.h>

#include "site/tests/program_fixture.h"

namespace site_test {
namespace {

using PageTest = ProgramTest;

TEST_F(PageTest, WrittenPagesPassThePageCheck) {
  if (!has_templates_) GTEST_SKIP() << "no template set in pages/templates";
  MakeDemoDatabase();
  ASSERT_TRUE(Start()) << front_.reason();
  std::vector<std::string> pages;
  for (const char* request : {"usr_data=VCo(<script>x</script>,1,2)", "usr_data=OPENDB(disk,e00000001)",
                              "procX17=brz&fun_id=brz|brz&usr_data=HOME"}) {
    const std::string path = front_.answer(request);
    ASSERT_FALSE(path.empty()) << request;
    const std::string copy = root_ + "/page" + std::to_string(pages.size()) + ".htm";
    sfs::copy_file(path, copy);
    pages.push_back(copy);
  }
  const std::string first = root_ + "/first.htm";
  sfs::copy_file(front_.first_page(), first);
  pages.push_back(first);
  std::string report;
  const int code = CheckPages(pages, root_ + "/check.txt", &report);
  ASSERT_NE(code, 2) << "the page check needs python3-html5lib and node (tools/install-deps): " << report;
  EXPECT_EQ(code, 0) << report;
}

}  // namespace
}  // namespace site_test
