// Where a guide's collector works: two requests of one session building guides at once keep
// their collectors apart, and a request killed while building one leaves nothing once the next
// request of the session has claimed its work files.
#include "pages/htm_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pages/tests/guide_fixtures.h"
#include "platform/process.h"
#include "users/usr_base_work_claims.h"

namespace pages_test {
namespace {

namespace stdfs = std::filesystem;

class CollectorFolderTest : public GuideTest {
 protected:
  void SetUp() override {
    GuideTest::SetUp();
    for (int i = 1; i <= 120; ++i) tree_.add("Item " + std::to_string(i));
  }
  // Adds the top items first..last-1 to the guide being built.
  void Add(TestGuide* guide, size_t first, size_t last) {
    for (size_t i = first; i < last; ++i) {
      std::unique_ptr<htm_list_USER_item_abs> item(guide->new_item());
      ASSERT_TRUE(guide->read_node(item.get(), tree_.tops[i]));
      ASSERT_TRUE(guide->add_line(item.get()));
    }
  }
  // The nodes of the guide's whole list, read page by page (the last page may reach back).
  std::vector<int32_t> ListNodes(TestGuide* guide) {
    std::vector<int32_t> nodes;
    EXPECT_TRUE(guide->open_long_list(Session().c_str(), guide->list_id()));
    for (int16_t command = kPageFirst; guide->load_page(command); command = kPageNext) {
      const size_t first = static_cast<size_t>(guide->header().first);
      nodes.resize(first);
      for (int32_t i = 0; i < guide->page_line_count(); ++i) nodes.push_back(guide->page_line(i).node);
      if (nodes.size() > static_cast<size_t>(guide->header().last) || guide->page_line_count() == 0) break;
    }
    guide->close_long_list();
    return nodes;
  }
  // Every entry below the session folder whose name is a collector's or a scratch folder's.
  std::vector<std::string> CollectorEntries() const {
    std::vector<std::string> out;
    for (const auto& entry : stdfs::recursive_directory_iterator(Session())) {
      const std::string name = entry.path().filename().string();
      if (name.find("uni_guide") != std::string::npos || name.ends_with(kWorkScratchSuffix)) {
        out.push_back(entry.path().string());
      }
    }
    return out;
  }
  std::vector<int32_t> Tops(size_t first, size_t last) const {
    return std::vector<int32_t>(tree_.tops.begin() + static_cast<std::ptrdiff_t>(first),
                                tree_.tops.begin() + static_cast<std::ptrdiff_t>(last));
  }

  TestTree tree_;
};

TEST_F(CollectorFolderTest, TwoRequestsOfOneSessionBuildingAtOnceEachGetTheirWholeGuide) {
  // The second request works under the next prefix of the session, as a claim gives it.
  site_test::FakeUser other(Session());
  ASSERT_TRUE(other.block_pool()->dbSet_inc_prefix_count());
  auto first = NewGuide(&tree_);
  TestGuide second(module_.get(), &other, scheme_site_.get(), &tree_);
  ASSERT_TRUE(first->begin_build());
  Add(first.get(), 0, 30);
  ASSERT_TRUE(second.begin_build());
  Add(&second, 60, 120);
  Add(first.get(), 30, 60);
  ASSERT_TRUE(second.finish_build());
  Add(first.get(), 0, 10);  // already collected: shown once
  ASSERT_TRUE(first->finish_build());

  EXPECT_EQ(ListNodes(first.get()), Tops(0, 60));
  EXPECT_EQ(ListNodes(&second), Tops(60, 120));
  EXPECT_EQ(CollectorEntries(), std::vector<std::string>{});
}

TEST_F(CollectorFolderTest, ARequestKilledWhileBuildingLeavesNothingAfterTheNextRequest) {
  const int32_t pid = brz::ForkChild([&] {
    work_file_claims claims;
    if (!claims.claim_free_prefix(user_->block_pool())) return 1;
    auto guide = NewGuide(&tree_);
    if (!guide->begin_build()) return 2;
    Add(guide.get(), 0, 120);
    brz::KillSelf();
  });
  ASSERT_GT(pid, 0);
  int32_t code = -1;
  ASSERT_TRUE(brz::WaitProcess(pid, 60000, &code));
  ASSERT_EQ(code, 128 + 9) << "the request did not get to its kill";
  EXPECT_FALSE(CollectorEntries().empty()) << "the killed build left no collector";

  work_file_claims next;
  ASSERT_TRUE(next.claim_free_prefix(user_->block_pool()));
  EXPECT_EQ(CollectorEntries(), std::vector<std::string>{});
  // The next request's own guide builds and its collector goes at the end.
  auto guide = NewGuide(&tree_);
  ASSERT_TRUE(guide->start());
  EXPECT_EQ(ListNodes(guide.get()), Tops(0, 120));
  EXPECT_EQ(CollectorEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace pages_test
