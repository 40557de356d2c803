// Tests of the in-memory page pool.
#include "storage/ex_mem_mgr.h"

#include <gtest/gtest.h>

namespace {

// Pins down how a page hands out consecutive pieces as offsets, and how the pool gives them as
// pointers, using room in an earlier page before it adds another. A full page answers with
// kExPageNoRoom and a full pool with null, but a request larger than a page ends the process.
TEST(ExPageTest, TakesPiecesUntilFull) {
  ExPage page(100);
  EXPECT_EQ(page.Data()[99], 0);
  EXPECT_EQ(page.GetMem(60, 100), 0);
  EXPECT_EQ(page.GetMem(40, 100), 60);
  EXPECT_EQ(page.GetUsedOnPage(), 100);
  EXPECT_EQ(page.GetMem(1, 100), kExPageNoRoom);
  page.Clear();
  EXPECT_EQ(page.GetMem(100, 100), 0);
}

TEST(ExMemMgrTest, FirstFitThenNewPagesUpTo256) {
  ExMemMgr pool(100, 2);
  EXPECT_EQ(pool.GetLastPage(), 1);
  char* a = pool.GetMem(70);
  char* b = pool.GetMem(70);  // does not fit page 0: page 1
  char* c = pool.GetMem(30);  // fits page 0 again
  EXPECT_EQ(c, a + 70);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(pool.GetLastPage(), 1);
  pool.GetMem(70);  // a third page
  EXPECT_EQ(pool.GetLastPage(), 2);
  pool.Clear();
  // After Clear the first request starts at page 0's old address. It fills that page, so the 255
  // passes of the loop each need a page of their own, up to page 255.
  EXPECT_EQ(pool.GetMem(100), a);
  for (int i = 1; i < kExMemMgrMaxPages; ++i) ASSERT_NE(pool.GetMem(100), nullptr);
  EXPECT_EQ(pool.GetLastPage(), 255);
  EXPECT_EQ(pool.GetMem(1), nullptr);
  pool.Free();
  EXPECT_EQ(pool.GetLastPage(), -1);
  EXPECT_NE(pool.GetMem(1), nullptr);

  ExMemMgr capped(10, 1000);
  EXPECT_EQ(capped.GetLastPage(), 255);
}

TEST(ExMemMgrDeathTest, OversizedRequestEndsTheProcess) {
  // 65546 must not wrap to 10 and be served.
  EXPECT_EXIT({ ExMemMgr(100, 1).GetMem(65536 + 10); }, ::testing::ExitedWithCode(255),
              "Queried size exceeds page size!\n\\(65546 > 100\\)");
  EXPECT_EXIT({ ExPage(100).GetMem(101, 100); }, ::testing::ExitedWithCode(255), "Terminating!");
}

}  // namespace
