// Tests of the company map: item bytes, the writer's order and refusals, find and the walk.
#include "model/company_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/tests/company_test_support.h"

namespace {

using CompanyMapTest = company_test::FolderTest;

// The record starts zeroed and strncpy copies at most 15 bytes, so SrcBase ends with a zero
// whatever the label's length. Only a test that fills SrcBase by hand can get a label without one.
zeq_map_record Record(const char* label, int32_t id, int32_t container, int32_t offset) {
  zeq_map_record r = {};
  std::strncpy(r.SrcBase, label, sizeof r.SrcBase - 1);
  r.ID = id;
  r.container = container;
  r.offset = offset;
  return r;
}

TEST(ZeqMapRecordTest, ThirtyTwoLittleEndianBytes) {
  char item[kMapItemSize];
  // The 0x77 fill makes a byte that encode leaves unwritten show up in the comparison, the four
  // zero bytes at the end of the item included.
  std::memset(item, 0x77, sizeof item);
  Record("DEMO", 0x01020304, 3, 0x7FFFFFF0).encode(item);
  EXPECT_EQ(std::string(item, sizeof item),
            std::string("DEMO\0\0\0\0\0\0\0\0\0\0\0\0"
                        "\x04\x03\x02\x01\x03\x00\x00\x00\xf0\xff\xff\x7f\x00\x00\x00\x00",
                        32));
  // A label read from a file always ends within its 16 bytes.
  std::memset(item, 'A', 16);
  // All 16 label bytes are now 'A' with no zero among them. decode keeps 15 and ends the label
  // itself, while the three numbers, which start at byte 16, still hold the values encoded above.
  zeq_map_record r = zeq_map_record::decode(item);
  EXPECT_EQ(std::string(r.SrcBase), std::string(15, 'A'));
  EXPECT_EQ(r.ID, 0x01020304);
  EXPECT_EQ(r.container, 3);
  EXPECT_EQ(r.offset, 0x7FFFFFF0);
}

TEST_F(CompanyMapTest, SortedByNumberThenLabelAndFoundBySign) {
  std::vector<zeq_map_record> records = {Record("DEMO", 2, 0, 400), Record("REGRU", 1, 1, 0),
                                         Record("DEMO", 1, 0, 0), Record("ZEQ", -5, 2, 90),
                                         Record("REGRU", 2, 1, 700)};
  // The writer sorts the caller's vector in place, so from here on records[i] is also item i of
  // the file. Numbers compare as signed: -5 comes first, where an unsigned comparison would put it
  // last.
  ASSERT_TRUE(write_company_map(dir_.c_str(), &records));
  const char* order[][2] = {{"ZEQ", "-5"}, {"DEMO", "1"}, {"REGRU", "1"}, {"DEMO", "2"}, {"REGRU", "2"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(records[i].SrcBase, order[i][0]);
    EXPECT_EQ(records[i].ID, std::stoi(order[i][1]));
  }
  const std::string bytes = Bytes(Path("map.bin"));
  // The file is the bare items with no header: 5 items of 32 bytes make 160.
  ASSERT_EQ(bytes.size(), 5u * 32);
  char first[kMapItemSize];
  records[0].encode(first);
  EXPECT_EQ(bytes.substr(0, 32), std::string(first, 32));

  zeq_map map;
  ASSERT_TRUE(map.open(dir_.c_str()));
  EXPECT_EQ(map.fsa_LastIndex(), 4);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(map.find(records[i].SrcBase, records[i].ID), i);
  // The same number under two labels: told apart by the label.
  EXPECT_EQ(map.find("DEMO", 1), 1);
  EXPECT_EQ(map.find("REGRU", 1), 2);
  EXPECT_EQ(map.find("DEMO", 3), -1);
  // REGAT would sort between DEMO 1 and REGRU 1, so the search ends between two items. DEM and
  // DEMOX check that a prefix of a label, or a label with a longer tail, is no match.
  EXPECT_EQ(map.find("REGAT", 1), -1);
  EXPECT_EQ(map.find("DEM", 1), -1);
  EXPECT_EQ(map.find("DEMOX", 1), -1);
  EXPECT_EQ(map.find("AAAAAAAAAAAAAAAA", 1), -1);  // longer than a label may be
  EXPECT_EQ(map.find(nullptr, 1), -1);

  // Item 3 is DEMO 2, which stood first in the unsorted input with offset 400.
  const char* item = map.record_at(3);
  ASSERT_NE(item, nullptr);
  zeq_map_record r = zeq_map_record::decode(item);
  EXPECT_STREQ(r.SrcBase, "DEMO");
  EXPECT_EQ(r.ID, 2);
  EXPECT_EQ(r.container, 0);
  EXPECT_EQ(r.offset, 400);
  EXPECT_EQ(map.record_at(5), nullptr);
  EXPECT_EQ(map.record_at(-1), nullptr);

  char buffer[kMapItemSize];
  ASSERT_TRUE(map.copy_entry(4, buffer));
  EXPECT_EQ(zeq_map_record::decode(buffer).offset, 700);
  EXPECT_FALSE(map.copy_entry(5, buffer));
  EXPECT_FALSE(map.copy_entry(-1, buffer));
  map.close();
  EXPECT_EQ(map.find("DEMO", 1), -1);
}

TEST_F(CompanyMapTest, TheWalkGivesEveryItemOnceThenKeepsGivingFalse) {
  std::vector<zeq_map_record> records;
  // The numbers go in from 300 down to 1, so the order of the walk comes from the writer's sort.
  // 300 items of 32 bytes are 9600 bytes.
  for (int i = 300; i >= 1; --i) records.push_back(Record("DEMO", i, 0, i * 10));  // over a window
  ASSERT_TRUE(write_company_map(dir_.c_str(), &records));
  zeq_map map;
  ASSERT_TRUE(map.open(dir_.c_str()));
  char buffer[kMapItemSize];
  // No item has the index -7, so the first pass also proves that first_record sets the index.
  int64_t index = -7;
  std::vector<int32_t> ids;
  for (bool more = map.first_record(buffer, &index); more; more = map.next_record(buffer, &index)) {
    // ids holds the items seen so far, so its size before the push is the index expected now.
    EXPECT_EQ(index, static_cast<int64_t>(ids.size()));
    ids.push_back(zeq_map_record::decode(buffer).ID);
  }
  ASSERT_EQ(ids.size(), 300u);
  for (int i = 0; i < 300; ++i) EXPECT_EQ(ids[i], i + 1);
  EXPECT_FALSE(map.next_record(buffer, &index));
  EXPECT_FALSE(map.next_record(buffer, &index));
  // A walk that has ended leaves the index at the last item given, 299, however often it is asked
  // again.
  EXPECT_EQ(index, 299);
  // Starting again walks from the first item.
  ASSERT_TRUE(map.first_record(buffer, &index));
  EXPECT_EQ(index, 0);
}

TEST_F(CompanyMapTest, AnEmptyMapAndAFolderWithoutMap) {
  std::vector<zeq_map_record> none;
  ASSERT_TRUE(write_company_map(dir_.c_str(), &none));
  EXPECT_EQ(Bytes(Path("map.bin")).size(), 0u);
  zeq_map map;
  ASSERT_TRUE(map.open(dir_.c_str()));
  char buffer[kMapItemSize];
  int64_t index = 0;
  EXPECT_FALSE(map.first_record(buffer, &index));
  EXPECT_EQ(map.find("DEMO", 1), -1);
  map.close();

  // A set without files opens as an empty set; an empty folder name does not open.
  std::filesystem::remove(Path("map.bin"));
  ASSERT_TRUE(map.open(dir_.c_str()));
  EXPECT_EQ(map.fsa_LastIndex(), -1);
  map.close();
  EXPECT_FALSE(map.open(""));
  EXPECT_FALSE(map.open(static_cast<const char*>(nullptr)));
}

TEST_F(CompanyMapTest, RefusesRepeatedSignsAndUnusableLabels) {
  // The first list repeats DEMO 1 with offsets 0 and 20 and has REGRU 1 between them: a repeat is
  // judged by label and number together, not by position or by neighbours in the input.
  std::vector<std::vector<zeq_map_record>> bad = {
      {Record("DEMO", 1, 0, 0), Record("REGRU", 1, 0, 9), Record("DEMO", 1, 0, 20)},
      {Record("", 1, 0, 0)},
  };
  zeq_map_record long_label = Record("DEMO", 1, 0, 0);
  // Sixteen 'A's leave no room for the ending zero, which Record itself would always have kept.
  std::memset(long_label.SrcBase, 'A', sizeof long_label.SrcBase);
  bad.push_back({long_label});
  for (std::vector<zeq_map_record>& records : bad) EXPECT_FALSE(write_company_map(dir_.c_str(), &records));
  EXPECT_FALSE(std::filesystem::exists(Path("map.bin")));
  EXPECT_TRUE(Logged("map: the sign DEMO 1 is given twice"));
}

TEST_F(CompanyMapTest, APartItemAtTheEndIsNotAnItem) {
  std::vector<zeq_map_record> records = {Record("DEMO", 1, 0, 0), Record("DEMO", 2, 0, 50)};
  ASSERT_TRUE(write_company_map(dir_.c_str(), &records));
  // Two items and 31 stray bytes are 95 bytes. Only 95 / 32 = 2 whole items count, so the last
  // index is 1.
  Write(Path("map.bin"), Bytes(Path("map.bin")) + std::string(31, 'x'));
  zeq_map map;
  ASSERT_TRUE(map.open(dir_.c_str()));
  EXPECT_EQ(map.fsa_LastIndex(), 1);
  EXPECT_EQ(map.find("DEMO", 2), 1);
}

}  // namespace
