// Tests of the link table writer: the bytes of a small table, links given in any order with
// duplicates, the merging of field masks in kwd2, and refusals.
#include "model/link_table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/tests/links_test_support.h"
#include "storage/coding.h"

namespace {

using LinkTableWriterTest = links_test::FolderTest;

TEST_F(LinkTableWriterTest, BytesOfASmallMainTable) {
  zeq_main_link builder;
  link_table_writer writer(&builder);
  ASSERT_TRUE(writer.begin(dir_.c_str()));
  zeq_main_link_key key;
  link_ID id;
  const struct {
    int32_t geography;
    char kind;
    int32_t item;
    int32_t company;
  } links[] = {{-1, 'E', 1, 2}, {-1, '6', 3, 1}, {-1, 'E', 1, 0}, {-1, 'E', 1, 2}};
  for (const auto& l : links) {
    key.set(l.geography, l.kind, l.item);
    id.set_id(l.company);
    ASSERT_TRUE(writer.add(&key, &id));
  }
  link_table_summary summary;
  ASSERT_TRUE(writer.finish(dir_.c_str(), &summary));
  EXPECT_EQ(summary.ln0_items, 2);
  EXPECT_EQ(summary.ln1_items, 3);
  EXPECT_EQ(Bytes(Path("mlink.ln0")),
            std::string("\xff\xff\xff\xff" "6" "\x03\0\0\0"
                        "\0\0\0\0\0\0\0\0" "\0\0\0\0\0\0\0\0"
                        "\xff\xff\xff\xff" "E" "\x01\0\0\0"
                        "\x01\0\0\0\0\0\0\0" "\x02\0\0\0\0\0\0\0",
                        50));
  EXPECT_EQ(Bytes(Path("mlink.ln1")), std::string("\x01\0\0\0" "\0\0\0\0" "\x02\0\0\0", 12));
  // The scratch sets are gone.
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);
}

// The companies linked to each product item come back sorted and once each, whatever the order
// of the links.
TEST_F(LinkTableWriterTest, ProductItemsGiveTheirLinkedCompanies) {
  std::map<int32_t, std::set<int32_t>> expected;
  std::vector<std::pair<int32_t, int32_t>> links;
  for (int32_t company = 0; company < 300; ++company) {
    for (int32_t item : {company % 7, 10 + company % 3, 20 + (company * 13) % 11}) {
      links.push_back({item, company});
      expected[item].insert(company);
    }
  }
  links.insert(links.end(), links.begin(), links.begin() + 50);  // duplicates
  std::mt19937 shuffle(7);
  std::shuffle(links.begin(), links.end(), shuffle);
  {
    zeq_main_link builder;
    link_table_writer writer(&builder);
    ASSERT_TRUE(writer.begin(dir_.c_str()));
    zeq_main_link_key key;
    link_ID id;
    for (const auto& [item, company] : links) {
      key.set(-1, '2', item);
      id.set_id(company);
      ASSERT_TRUE(writer.add(&key, &id));
    }
    ASSERT_TRUE(writer.finish(dir_.c_str(), nullptr));
  }
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  for (const auto& [item, companies] : expected) {
    zeq_main_link_key key(-1, '2', item);
    link_ID id;
    std::vector<int32_t> got;
    for (bool ok = table.first(&id, &key); ok; ok = table.next(&id)) got.push_back(id.id());
    EXPECT_EQ(got, std::vector<int32_t>(companies.begin(), companies.end())) << item;
    EXPECT_EQ(table.count_ids(&key), static_cast<int64_t>(companies.size()));
    EXPECT_EQ(table.count_records(&key), 1);
  }
  zeq_main_link_key other_kind(-1, '3', 0);
  link_ID id;
  EXPECT_FALSE(table.first(&id, &other_kind));
}

TEST_F(LinkTableWriterTest, Kwd2CollapsesEqualKeysAndCompaniesWithTheUnionOfFields) {
  {
    zeq_kwd2_link builder(1, false);
    link_table_writer writer(&builder);
    ASSERT_TRUE(writer.begin(dir_.c_str()));
    zeq_kwd2_link_key_R3 key;
    kwd2_rlw_ID id;
    const struct {
      const char* word;
      uint32_t field;
      int32_t company;
    } links[] = {{"steel", 1, 5}, {"steel", 8192, 5}, {"steel", 4, 2}, {"stee", 1, 9}, {"steel", 1, 5}};
    for (const auto& l : links) {
      key.set(-1, 2, l.word, l.field);
      id.set_id(l.company);
      id.set_mask(l.field);
      ASSERT_TRUE(writer.add(&key, &id));
    }
    ASSERT_TRUE(writer.finish(dir_.c_str(), nullptr));
  }
  zeq_kwd2_link table(0, false);
  ASSERT_TRUE(table.open(dir_.c_str()));
  EXPECT_EQ(table.fsa_LastIndex(), 1);
  zeq_kwd2_link_key_R3 search(false);
  search.set(-1, 2, "steel", 0xFFFFFFFFu);
  kwd2_rlw_ID id;
  ASSERT_TRUE(table.first(&id, &search));
  zeq_kwd2_link_key_R3 stored;
  stored.assign(table.current_item());
  EXPECT_EQ(stored.mask(), 1u | 4u | 8192u);
  EXPECT_EQ(id.id(), 2);
  EXPECT_EQ(id.mask(), 4u);
  ASSERT_TRUE(table.next(&id));
  EXPECT_EQ(id.id(), 5);
  EXPECT_EQ(id.mask(), 1u | 8192u);
  EXPECT_FALSE(table.next(&id));
  search.set(-1, 2, "ste", 0);
  EXPECT_EQ(table.count_ids(&search), 3);
}

TEST_F(LinkTableWriterTest, RefusalsAndAnEmptyTable) {
  zeq_main_link builder;
  link_table_writer writer(&builder);
  zeq_main_link_key key(-1, '1', 0);
  link_ID id;
  EXPECT_FALSE(writer.add(&key, &id));  // no build running
  EXPECT_FALSE(writer.finish(dir_.c_str(), nullptr));
  ASSERT_TRUE(writer.begin(dir_.c_str()));
  kwd2_rlw_ID wide;
  itg_LINK_KEY small;
  EXPECT_FALSE(writer.add(&key, &wide));
  EXPECT_FALSE(writer.add(&small, &id));
  link_table_summary summary;
  ASSERT_TRUE(writer.finish(dir_.c_str(), &summary));
  EXPECT_EQ(summary.ln0_items, 0);
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  EXPECT_FALSE(table.first(&id, &key));
  EXPECT_EQ(table.count_ids(&key), 0);
  table.close();

  // A folder that does not exist: nothing is left behind in the work folder.
  ASSERT_TRUE(writer.begin(dir_.c_str()));
  ASSERT_TRUE(writer.add(&key, &id));
  EXPECT_FALSE(writer.finish((dir_ + "/missing").c_str(), nullptr));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 2);  // the empty table written before
}

}  // namespace
