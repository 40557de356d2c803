// Tests of ZeroPage: every buffer taken is zero, also one given back dirty and taken again.
#include "storage/zero_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

namespace {

bool AllZero(const ZeroPage& page) {
  for (uint32_t i = 0; i < page.size(); ++i)
    if (page.get()[i] != 0) return false;
  return true;
}

TEST(ZeroPageTest, ABufferGivenBackDirtyIsZeroWhenTakenAgain) {
  for (uint32_t size : {1u, 100u, 32768u, kZeroPagePooledMax}) {
    ZeroPage page = ZeroPage::Take(size);
    ASSERT_TRUE(page) << size;
    ASSERT_EQ(page.size(), size);
    EXPECT_TRUE(AllZero(page)) << size;
    char* const data = page.get();
    const uint32_t used = size > 1 ? size / 2 + 1 : 1;
    std::memset(data, 'x', used);
    page.set_used(used);
    page.reset();
    EXPECT_EQ(page.get(), nullptr);
    ZeroPage again = ZeroPage::Take(size);
    ASSERT_EQ(again.get(), data) << size;  // the buffer given back
    EXPECT_TRUE(AllZero(again)) << size;
    // Without a smaller used count all of it is cleared.
    std::memset(again.get(), 'y', size);
  }
  for (uint32_t size : {1u, 100u, 32768u, kZeroPagePooledMax}) {
    ZeroPage page = ZeroPage::Take(size);
    EXPECT_TRUE(AllZero(page)) << size;
  }
}

TEST(ZeroPageTest, LargeAndEmptyBuffers) {
  ZeroPage large = ZeroPage::Take(kZeroPagePooledMax + 1);
  ASSERT_TRUE(large);
  EXPECT_TRUE(AllZero(large));
  std::memset(large.get(), 'z', large.size());
  large.reset();
  EXPECT_TRUE(AllZero(ZeroPage::Take(kZeroPagePooledMax + 1)));
  EXPECT_FALSE(ZeroPage::Take(0));
}

TEST(ZeroPageTest, AMovedBufferHasOneOwner) {
  ZeroPage a = ZeroPage::Take(4096);
  char* const data = a.get();
  std::memset(data, 'm', 10);
  a.set_used(10);
  ZeroPage b = std::move(a);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.get(), data);
  EXPECT_EQ(b.used(), 10u);
  ZeroPage c = ZeroPage::Take(4096);
  c = std::move(b);  // c's own buffer goes back, b's moves in
  EXPECT_EQ(b.get(), nullptr);
  EXPECT_EQ(c.get(), data);
  c.reset();
  ZeroPage d = ZeroPage::Take(4096);
  ZeroPage e = ZeroPage::Take(4096);
  EXPECT_NE(d.get(), e.get());
  EXPECT_TRUE(AllZero(d));
  EXPECT_TRUE(AllZero(e));
}

}  // namespace
