// Tests of rare_array: agreement with a vector over random inserts, page splits and the
// directory, both walks, and the files' life.
#include "storage/rare_array.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "storage/tests/file_set_test_support.h"

namespace {

using fileset_test::FileSetTest;

// Items: u64 value @0, u32 check @8 (value's low bits inverted).
constexpr int32_t kItem = 12;

// The check makes a torn or misplaced copy visible: for value 1 the last four bytes hold
// 0xFFFFFFFE. A page move that shifts items by a wrong number of bytes would break the pair.
std::vector<char> Item(uint64_t value) {
  std::vector<char> item(kItem);
  EncodeFixed64(item.data(), value);
  EncodeFixed32(item.data() + 8, ~static_cast<uint32_t>(value));
  return item;
}

uint64_t ValueOf(const void* item) { return DecodeFixed64(item); }

// Collects the values a walk gives; stops after `limit` items.
class Collect : public rare_array_receive_data {
 public:
  bool receive(void* item, void*) override {
    values.push_back(ValueOf(item));
    // The size is at least 1 by now, so the default limit of 0 never matches and the walk runs to
    // its end. Returning false stops it.
    return values.size() != limit;
  }
  bool receive_back(void* item, void*) override {
    values.push_back(ValueOf(item));
    // The sum is written into the item's own memory before the answer is given, so the item that
    // stops the walk is changed too. The check at offset 8 is left as it was.
    if (add != 0) EncodeFixed64(item, ValueOf(item) + add);
    return values.size() != limit;
  }
  std::vector<uint64_t> values;
  size_t limit = 0;
  uint64_t add = 0;
};

class RareArrayTest : public FileSetTest {
 protected:
  // Reads the directory records in order. per_page must be the items-per-page number that the test
  // gave to ra_Open. In a record, first is the list index of the page's first item and count is
  // the page's last used position, one less than its number of items.
  std::vector<RareArrayPage> Pages(rare_array* array, int32_t per_page) {
    std::vector<RareArrayPage> pages;
    rare_array_PgsMgr* directory = array->ra_Directory();
    for (int64_t i = 0; i <= directory->fsa_LastIndex(); ++i) {
      RareArrayPage page;
      EXPECT_TRUE(directory->GetRecord(i, &page, 1, per_page, array->fsa_LastIndex()));
      pages.push_back(page);
    }
    return pages;
  }
};

TEST_F(RareArrayTest, AgreesWithAVectorOverRandomInserts) {
  rare_array array;
  // Small pages split often; the directory spans many windows.
  ASSERT_TRUE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 16, 64));
  std::vector<uint64_t> model;
  std::mt19937_64 random(2024);
  for (int step = 1; step <= 10000; ++step) {
    int64_t at;
    switch (random() % 8) {
      case 0: at = -1; break;                                                   // append
      case 1: at = static_cast<int64_t>(model.size() + random() % 3); break;    // beyond: append
      case 2: at = 0; break;
      // An empty model has no index to draw, and a remainder by zero must be avoided, so the first
      // insert falls back to an append.
      default: at = model.empty() ? -1 : static_cast<int64_t>(random() % model.size());
    }
    const uint64_t value = random();
    ASSERT_EQ(array.ra_Insert(Item(value).data(), at), 1);
    // The model follows the array's rule: -1 and any index at or past the end append, and other
    // indexes push the later items up by one.
    if (at < 0 || at >= static_cast<int64_t>(model.size())) {
      model.push_back(value);
    } else {
      model.insert(model.begin() + at, value);
    }
    ASSERT_EQ(array.ra_LastIndex(), static_cast<int64_t>(model.size()) - 1);
    // Comparing everything after each of 10000 inserts would be slow. The first 39 steps are
    // checked one by one, since they cover the first page splits, and after that every thousandth.
    if (step % 1000 == 0 || step < 40) {
      for (size_t i = 0; i < model.size(); ++i) {
        const char* item = static_cast<const char*>(array.ra_Get(static_cast<int64_t>(i)));
        ASSERT_NE(item, nullptr);
        ASSERT_EQ(ValueOf(item), model[i]) << "step " << step << " index " << i;
        ASSERT_EQ(DecodeFixed32(item + 8), ~static_cast<uint32_t>(model[i]));
      }
    }
  }
  EXPECT_EQ(array.ra_Get(static_cast<int64_t>(model.size())), nullptr);
  EXPECT_EQ(array.ra_Get(-1), nullptr);

  Collect forward;
  array.ra_ForEach(&forward, nullptr);
  EXPECT_EQ(forward.values, model);
  Collect back;
  array.ra_ForEachBack(&back, nullptr);
  EXPECT_EQ(back.values, std::vector<uint64_t>(model.rbegin(), model.rend()));

  // The directory stays in item order with no gaps.
  int64_t next = 0;
  for (const RareArrayPage& page : Pages(&array, 16)) {
    EXPECT_EQ(page.first, next);
    // A page with count 15 holds 16 items, so the next page must start 16 further on. A gap or
    // overlap fails at the page where it begins.
    next += page.count + 1;
  }
  EXPECT_EQ(next, static_cast<int64_t>(model.size()));
}

TEST_F(RareArrayTest, AppendingFillsPagesWithoutSplitting) {
  rare_array array;
  ASSERT_TRUE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 256, 256));
  // The 257th append finds the page of 256 full and starts a new one with a single item, whose
  // count is therefore 0. A split would have left two half-filled pages and a "divide" line in the
  // recorder.
  for (uint64_t v = 0; v < 257; ++v) ASSERT_EQ(array.ra_Insert(Item(v).data(), -1), 1);
  const std::vector<RareArrayPage> pages = Pages(&array, 256);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, 0);
  EXPECT_EQ(pages[0].count, 255);
  EXPECT_EQ(pages[1].first, 256);
  EXPECT_EQ(pages[1].count, 0);
  EXPECT_EQ(pages[1].page, 1);
  EXPECT_TRUE(recorder_.lines.empty());
}

TEST_F(RareArrayTest, InsertIntoAFullPageSplitsIt) {
  rare_array array;
  ASSERT_TRUE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 256, 256));
  for (uint64_t v = 1; v <= 256; ++v) ASSERT_EQ(array.ra_Insert(Item(v).data(), -1), 1);
  // The full page is cut into halves of 128 and the new item joins the lower one, giving 129 and
  // 128 items. The upper page therefore starts at index 129.
  ASSERT_EQ(array.ra_Insert(Item(0).data(), 0), 1);
  EXPECT_EQ(recorder_.lines, std::vector<std::string>{"[rare_array] divide: max=255"});
  std::vector<RareArrayPage> pages = Pages(&array, 256);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].first, 0);
  EXPECT_EQ(pages[0].count, 128);  // 129 items
  EXPECT_EQ(pages[0].page, 0);
  EXPECT_EQ(pages[1].first, 129);
  EXPECT_EQ(pages[1].count, 127);  // 128 items
  EXPECT_EQ(pages[1].page, 1);
  for (uint64_t v = 0; v <= 256; ++v) EXPECT_EQ(ValueOf(array.ra_Get(v)), v);

  // A second insert at 0 only shifts the next page's first index.
  ASSERT_EQ(array.ra_Insert(Item(1000).data(), 0), 1);
  pages = Pages(&array, 256);
  ASSERT_EQ(pages.size(), 2u);
  // The lower page now holds 130 items, so its last position is 129 and the next page starts at
  // 130. No second split was needed.
  EXPECT_EQ(pages[0].count, 129);
  EXPECT_EQ(pages[1].first, 130);
  EXPECT_EQ(ValueOf(array.ra_Get(0)), 1000u);
  EXPECT_EQ(ValueOf(array.ra_Get(257)), 256u);
}

TEST_F(RareArrayTest, BackwardWalkStopsAndKeepsChanges) {
  rare_array array;
  ASSERT_TRUE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 4, 2));
  // Ten items in pages of 4 make the pages 0-3, 4-7 and 8-9, and a directory window of 2 records
  // cannot hold all three.
  for (uint64_t v = 0; v < 10; ++v) ASSERT_EQ(array.ra_Insert(Item(v).data(), -1), 1);
  Collect back;
  back.limit = 6;
  back.add = 100;
  array.ra_ForEachBack(&back, nullptr);
  EXPECT_EQ(back.values, (std::vector<uint64_t>{9, 8, 7, 6, 5, 4}));
  Collect forward;
  forward.limit = 7;
  array.ra_ForEach(&forward, nullptr);
  // The backward walk ended at item 4, the first of the middle page. Items 4 to 6 show the added
  // 100, the stopping item included, while 0 to 3 were never reached.
  EXPECT_EQ(forward.values, (std::vector<uint64_t>{0, 1, 2, 3, 104, 105, 106}));
  EXPECT_EQ(ValueOf(array.ra_Get(9)), 109u);
}

TEST_F(RareArrayTest, FilesLiveWhileOpen) {
  {
    rare_array array;
    // An item size of 0, a page of 0 items and a missing folder are each refused. The array then
    // takes no insert and leaves no file behind, yet the same object can still be opened properly.
    EXPECT_FALSE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", 0, 8, 4));
    EXPECT_FALSE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 0, 4));
    EXPECT_FALSE(array.ra_Open(Path("missing").c_str(), "list", "$px", "$py", kItem, 8, 4));
    EXPECT_EQ(array.ra_Insert(Item(1).data(), -1), 0);
    EXPECT_TRUE(Entries().empty());

    ASSERT_TRUE(array.ra_Open(dir_.c_str(), "list", "$px", "$py", kItem, 8, 4));
    EXPECT_EQ(array.ra_LastIndex(), -1);
    EXPECT_EQ(array.ra_Get(0), nullptr);
    for (uint64_t v = 0; v < 20; ++v) ASSERT_EQ(array.ra_Insert(Item(v).data(), 0), 1);
    // Only -1 means append; a lower index is refused.
    EXPECT_EQ(array.ra_Insert(Item(1).data(), -2), 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"list.$px", "list.$py"}));
    // The data file grows by whole pages, here 12 * 8 = 96 bytes each, even when the last page is
    // partly filled.
    EXPECT_EQ(SizeOf("list.$py") % (kItem * 8), 0);
  }
  EXPECT_TRUE(Entries().empty());  // the destructor closes and deletes
}

}  // namespace
