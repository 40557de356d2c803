// Tests of the link tables over raw fixture sets: iteration over consecutive items of one key,
// empty and outside ranges, prefix searches, the one-level table, counts and open failures.
#include "model/link_abs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/link_table_writer.h"
#include "model/tests/links_test_support.h"
#include "storage/coding.h"

namespace {

using LinkAbsTest = links_test::FolderTest;

// Writes <name>.ln0 of two-level items (key, first, last) and <name>.ln1 of the IDs 100, 101 ...
void WriteTwoLevel(const std::string& dir, const char* name, int32_t key_size,
                   const std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>>& items,
                   int32_t ids) {
  link_IDs_array ln0(key_size + 16);
  ASSERT_TRUE(ln0.fsa_Create(dir.c_str(), name, "ln0"));
  for (const auto& item : items) {
    std::string bytes = item.first;
    ASSERT_EQ(bytes.size(), static_cast<size_t>(key_size));
    bytes.resize(static_cast<size_t>(key_size) + 16);
    EncodeInt64(&bytes[static_cast<size_t>(key_size)], item.second.first);
    EncodeInt64(&bytes[static_cast<size_t>(key_size) + 8], item.second.second);
    ASSERT_GE(ln0.fsa_Append(bytes.data()), 0);
  }
  ln0.fsa_Close();
  link_IDs_array ln1(4);
  ASSERT_TRUE(ln1.fsa_Create(dir.c_str(), name, "ln1"));
  for (int32_t i = 0; i < ids; ++i) {
    char id[4];
    EncodeInt32(id, 100 + i);
    ASSERT_GE(ln1.fsa_Append(id), 0);
  }
  ln1.fsa_Close();
}

std::string MainKey(int32_t geography, char kind, int32_t id) {
  zeq_main_link_key key(geography, kind, id);
  return std::string(reinterpret_cast<const char*>(key.data()), 9);
}

std::vector<int32_t> Ids(link_abs* table, link_Key_abs* key, link_ID* id) {
  std::vector<int32_t> out;
  for (bool ok = table->first(id, key); ok; ok = table->next(id)) out.push_back(id->id());
  return out;
}

// The IDs of a walk read in runs: the first, then next_run's runs (after `steps` single steps).
std::vector<int32_t> RunIds(link_abs* table, link_Key_abs* key, link_ID* id, int steps) {
  std::vector<int32_t> out;
  if (!table->first(id, key)) return out;
  out.push_back(id->id());
  for (int k = 0; k < steps && table->next(id); ++k) out.push_back(id->id());
  const uint8_t* run = nullptr;
  for (int64_t count = table->next_run(&run); count > 0; count = table->next_run(&run)) {
    for (int64_t i = 0; i < count; ++i) out.push_back(DecodeInt32(run + i * table->id_size()));
  }
  return out;
}

// The main table keeps the counts it gave while it stays open: asked again, each key gives its
// own count, and a table opened on another folder counts its own items, not the kept ones.
TEST_F(LinkAbsTest, KeptCountsBelongToTheOpenTable) {
  const std::string other = Path("other");
  std::filesystem::create_directories(other);
  WriteTwoLevel(dir_, "mlink", 9, {{MainKey(-1, '2', 7), {0, 2}}, {MainKey(-1, '3', 7), {3, 3}}}, 4);
  WriteTwoLevel(other, "mlink", 9, {{MainKey(-1, '2', 7), {0, 0}}, {MainKey(-1, '2', 8), {1, 4}}}, 5);
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  zeq_main_link_key all(-1, '2', 7);
  zeq_main_link_key producers(-1, '3', 7);
  zeq_main_link_key absent(-1, '2', 8);
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(table.count_ids(&all), 3) << round;
    EXPECT_EQ(table.count_ids(&producers), 1) << round;
    EXPECT_EQ(table.count_ids(&absent), 0) << round;
  }
  ASSERT_TRUE(table.open(other.c_str()));
  EXPECT_EQ(table.count_ids(&all), 1);
  EXPECT_EQ(table.count_ids(&producers), 0);
  EXPECT_EQ(table.count_ids(&absent), 4);
  table.close();
  EXPECT_EQ(table.count_ids(&absent), 0);
}

TEST_F(LinkAbsTest, KeyOverSeveralItemsSkipsEmptyRangesAndStaysAtTheEnd) {
  WriteTwoLevel(dir_, "mlink", 9,
                {{MainKey(-1, '2', 1), {2, 3}},
                 {MainKey(-1, '6', 4), {0, 1}},
                 {MainKey(-1, '6', 4), {5, 5}},
                 {MainKey(-1, '6', 4), {9, 8}},
                 {MainKey(-1, '6', 5), {6, 7}}},
                10);
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  EXPECT_EQ(table.item_size(), 25);
  zeq_main_link_key key(-1, '6', 4);
  link_ID id;

  ASSERT_TRUE(table.first(&id, &key));
  EXPECT_EQ(id.id(), 100);
  EXPECT_TRUE(table.moved());
  ASSERT_NE(table.current_item(), nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(table.current_item()), 9), MainKey(-1, '6', 4));
  ASSERT_TRUE(table.next(&id));
  EXPECT_EQ(id.id(), 101);
  EXPECT_FALSE(table.moved());
  ASSERT_TRUE(table.next(&id));
  EXPECT_EQ(id.id(), 105);
  EXPECT_TRUE(table.moved());
  EXPECT_FALSE(table.next(&id));
  EXPECT_EQ(table.current_item(), nullptr);
  EXPECT_FALSE(table.next(&id));
  EXPECT_FALSE(table.next(&id));

  EXPECT_EQ(table.count_ids(&key), 3);
  EXPECT_EQ(table.count_records(&key), 3);
  zeq_main_link_key absent(-1, '6', 3);
  EXPECT_FALSE(table.first(&id, &absent));
  EXPECT_EQ(table.count_ids(&absent), 0);
  EXPECT_EQ(table.count_records(&absent), 0);
  zeq_main_link_key other(-1, '2', 1);
  EXPECT_EQ(Ids(&table, &other, &id), (std::vector<int32_t>{102, 103}));

  // Closed and opened again, the table gives the same.
  table.close();
  EXPECT_FALSE(table.first(&id, &key));
  ASSERT_TRUE(table.open(dir_.c_str()));
  EXPECT_EQ(Ids(&table, &key, &id), (std::vector<int32_t>{100, 101, 105}));
}

// A table larger than the sets read whole (400 KB of ln1, 300 KB of ln0), its ln0 items in
// key order: mostly the writer's layout (each range follows the one before), with keys of one
// item and of 3,000 items (past what is read ahead of ln0), a range of 20,000 IDs (past what is
// read ahead of ln1), and here and there an empty range, one running back, one past the ln1 set.
// Every walk and count agrees with a plain scan of the layout: each key, the keys between them,
// the first and the last, walked in order and backwards, step by step and in runs, with an ID
// object changed mid-walk.
TEST_F(LinkAbsTest, WalksAgreeWithAPlainScan) {
  constexpr int32_t kIds = 100000;
  std::vector<std::pair<std::string, std::pair<int64_t, int64_t>>> items;
  std::vector<int32_t> keys;  // of each item
  uint32_t random = 7;
  auto next_random = [&random] { return random = random * 1103515245u + 12345u, (random >> 8) % 1000; };
  int64_t at = 0;
  for (int32_t key = 0; items.size() < 12000; key += 2) {
    const int32_t count = key == 10 ? 3000 : key % 7 == 0 ? 1 : 1 + static_cast<int32_t>(next_random() % 4);
    for (int32_t k = 0; k < count; ++k) {
      const uint32_t pick = next_random();
      int64_t length = key == 40 && k == 0 ? 20000 : pick % 12;
      int64_t first = at;
      if (pick % 97 == 0) first = at / 2;           // runs back
      if (pick % 89 == 0) length = 0;                // empty
      if (pick % 83 == 0) first = kIds - 3, length = 10;  // past the ln1 set
      items.push_back({MainKey(-1, '2', key), {first, first + length - 1}});
      keys.push_back(key);
      if (first == at) at += length;
      if (at >= kIds - 50) at = 0;
    }
  }
  WriteTwoLevel(dir_, "mlink", 9, items, kIds);
  std::map<int32_t, std::vector<int32_t>> scanned;
  for (size_t i = 0; i < items.size(); ++i) {
    std::vector<int32_t>& ids = scanned[keys[i]];
    for (int64_t p = std::max<int64_t>(items[i].second.first, 0);
         p <= std::min<int64_t>(items[i].second.second, kIds - 1); ++p)
      ids.push_back(100 + static_cast<int32_t>(p));
  }
  auto plain = [&scanned](int32_t key) {
    const auto found = scanned.find(key);
    return found == scanned.end() ? std::vector<int32_t>{} : found->second;
  };
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  const int32_t last_key = keys.back();
  std::vector<int32_t> sought;
  for (int32_t key = -1; key <= last_key + 1; ++key) sought.push_back(key);
  for (int32_t key = last_key + 1; key >= -1; --key) sought.push_back(key);
  link_ID id;
  size_t walked = 0;
  for (int32_t k : sought) {
    zeq_main_link_key key(-1, '2', k);
    const std::vector<int32_t> expected = plain(k);
    ASSERT_EQ(Ids(&table, &key, &id), expected) << k;
    ASSERT_EQ(RunIds(&table, &key, &id, k % 3), expected) << k;
    EXPECT_EQ(table.next_run(nullptr), 0) << k;
    EXPECT_EQ(table.count_ids(&key), static_cast<int64_t>(expected.size())) << k;
    walked += expected.size();
  }
  EXPECT_GT(walked, 2u * 20000u);
  // Another ID object takes the walk over from the second ID on.
  zeq_main_link_key key(-1, '2', 40);
  link_ID other;
  std::vector<int32_t> ids;
  ASSERT_TRUE(table.first(&id, &key));
  ids.push_back(id.id());
  while (table.next(&other)) ids.push_back(other.id());
  EXPECT_EQ(ids, plain(40));
  EXPECT_FALSE(table.next(&id));
  // An ID of another size is refused mid-walk.
  ASSERT_TRUE(table.first(&id, &key));
  kwd2_rlw_ID wide;
  EXPECT_FALSE(table.next(&wide));
  EXPECT_FALSE(table.next(&id));
}

TEST_F(LinkAbsTest, RangesAreCutToTheIdSet) {
  WriteTwoLevel(dir_, "mlink", 9,
                {{MainKey(-1, '7', 1), {-3, 0}}, {MainKey(-1, '7', 2), {8, 1000}},
                 {MainKey(-1, '7', 3), {40, 50}}},
                10);
  zeq_main_link table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  link_ID id;
  zeq_main_link_key k1(-1, '7', 1), k2(-1, '7', 2), k3(-1, '7', 3);
  EXPECT_EQ(Ids(&table, &k1, &id), (std::vector<int32_t>{100}));
  EXPECT_EQ(Ids(&table, &k2, &id), (std::vector<int32_t>{108, 109}));
  EXPECT_EQ(Ids(&table, &k3, &id), (std::vector<int32_t>{}));
  EXPECT_EQ(table.count_ids(&k1), 1);
  EXPECT_EQ(table.count_ids(&k2), 2);
  EXPECT_EQ(table.count_ids(&k3), 0);
}

TEST_F(LinkAbsTest, OpenNeedsBothSetsOfATwoLevelTable) {
  zeq_main_link table;
  EXPECT_FALSE(table.open(dir_.c_str()));
  WriteTwoLevel(dir_, "mlink", 9, {{MainKey(-1, '1', 0), {0, 0}}}, 1);
  std::filesystem::remove(Path("mlink.ln1"));
  EXPECT_FALSE(table.open(dir_.c_str()));
  link_ID id;
  zeq_main_link_key key(-1, '1', 0);
  EXPECT_FALSE(table.first(&id, &key));
  EXPECT_FALSE(table.open((dir_ + "/missing").c_str()));
}

// The keyword table written by the writer (exact keys) and searched with flag 0.
TEST_F(LinkAbsTest, PrefixSearchGivesEveryKeywordThatBeginsWithTheText) {
  {
    zeq_kwd1_link builder(1);
    link_table_writer writer(&builder);
    ASSERT_TRUE(writer.begin(dir_.c_str()));
    const struct {
      const char* word;
      int32_t id;
    } links[] = {{"abd", 3}, {"a", 9}, {"ab", 1}, {"b", 8}, {"abc", 2}, {"ac", 7}, {"abc", 4}};
    zeq_kwd1_link_key key;
    link_ID id;
    for (const auto& link : links) {
      key.set(-1, 1, 18, link.word);
      id.set_id(link.id);
      ASSERT_TRUE(writer.add(&key, &id));
    }
    // The same word under another language is another key.
    key.set(-1, 1, 2, "ab");
    id.set_id(6);
    ASSERT_TRUE(writer.add(&key, &id));
    ASSERT_TRUE(writer.finish(dir_.c_str(), nullptr));
  }
  zeq_kwd1_link table(0);
  ASSERT_TRUE(table.open(dir_.c_str()));
  zeq_kwd1_link_key search;
  search.set(-1, 1, 18, "ab");
  link_ID id;
  std::vector<std::string> words;
  std::vector<int32_t> ids;
  for (bool ok = table.first(&id, &search); ok; ok = table.next(&id)) {
    ids.push_back(id.id());
    if (table.moved()) {
      zeq_kwd1_link_key stored;
      stored.assign(table.current_item());
      char word[kLinkKeywordSize + 1];
      stored.keyword(word);
      words.push_back(word);
    }
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 4, 3}));
  EXPECT_EQ(words, (std::vector<std::string>{"ab", "abc", "abd"}));
  EXPECT_EQ(table.count_records(&search), 3);
  EXPECT_EQ(table.count_ids(&search), 4);

  // Opened for exact keywords, only "ab" itself matches.
  zeq_kwd1_link exact(1);
  ASSERT_TRUE(exact.open(dir_.c_str()));
  EXPECT_EQ(Ids(&exact, &search, &id), (std::vector<int32_t>{1}));
}

TEST_F(LinkAbsTest, OneLevelTableHoldsKeyAndIdInEachItem) {
  {
    itg_LINK builder;
    link_table_writer writer(&builder);
    ASSERT_TRUE(writer.begin(dir_.c_str()));
    itg_LINK_KEY key;
    link_ID id;
    const int32_t links[][4] = {{1, 0, 50, 7}, {1, 0, 50, 3}, {2, 0, 50, 1}, {1, 0, 49, 5}, {1, 0, 50, 3}};
    for (const auto& l : links) {
      key.set(static_cast<uint8_t>(l[0]), static_cast<uint8_t>(l[1]), l[2]);
      id.set_id(l[3]);
      ASSERT_TRUE(writer.add(&key, &id));
    }
    link_table_summary summary;
    ASSERT_TRUE(writer.finish(dir_.c_str(), &summary));
    EXPECT_EQ(summary.ln0_items, 4);
    EXPECT_EQ(summary.ln1_items, 0);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("itg0.ln1")));
  EXPECT_EQ(Bytes(Path("itg0.ln0")).size(), 40u);
  itg_LINK table;
  ASSERT_TRUE(table.open(dir_.c_str()));
  EXPECT_EQ(table.item_size(), 10);
  itg_LINK_KEY key(1, 0, 50);
  link_ID id;
  EXPECT_EQ(Ids(&table, &key, &id), (std::vector<int32_t>{3, 7}));
  EXPECT_FALSE(table.next(&id));
  EXPECT_EQ(table.count_records(&key), 2);
  EXPECT_EQ(table.count_ids(&key), 2);
  itg_LINK_KEY last(2, 0, 50);
  EXPECT_EQ(Ids(&table, &last, &id), (std::vector<int32_t>{1}));
  itg_LINK_KEY absent(3, 0, 50);
  EXPECT_FALSE(table.first(&id, &absent));
}

TEST_F(LinkAbsTest, Kwd2KeyFormFollowsTheDescriptionValue) {
  struct Case {
    int16_t value;
    bool long_keys;
  } cases[] = {{3, false}, {2, true}, {0, true}, {-1, true}, {0x45, false}};
  for (const Case& c : cases) {
    uint8_t header[251] = {};
    EncodeInt16(header + 179, c.value);
    EXPECT_EQ(kwd2_long_keys(header), c.long_keys) << c.value;
  }
  for (bool long_keys : {false, true}) {
    {
      zeq_kwd2_link builder(1, long_keys);
      link_table_writer writer(&builder);
      ASSERT_TRUE(writer.begin(dir_.c_str()));
      zeq_kwd2_link_key_R2 long_key;
      zeq_kwd2_link_key_R3 short_key;
      zeq_kwd2_link_key* key = long_keys ? static_cast<zeq_kwd2_link_key*>(&long_key) : &short_key;
      kwd2_rlw_ID id;
      key->set(-1, 18, "word", 1);
      id.set_id(4);
      id.set_mask(1);
      ASSERT_TRUE(writer.add(key, &id));
      ASSERT_TRUE(writer.finish(dir_.c_str(), nullptr));
    }
    EXPECT_EQ(Bytes(Path("kwd2.ln0")).size(), long_keys ? 57u + 16 : 41u + 16);
    zeq_kwd2_link table(0, long_keys);
    ASSERT_TRUE(table.open(dir_.c_str()));
    EXPECT_EQ(table.key_size(), long_keys ? 57 : 41);
    zeq_kwd2_link_key_R2 long_search(false);
    zeq_kwd2_link_key_R3 short_search(false);
    zeq_kwd2_link_key* search =
        long_keys ? static_cast<zeq_kwd2_link_key*>(&long_search) : &short_search;
    search->set(-1, 18, "wo", 0xFFFFFFFFu);
    kwd2_rlw_ID id;
    ASSERT_TRUE(table.first(&id, search));
    EXPECT_EQ(id.id(), 4);
    // A key of the other form is refused.
    zeq_kwd2_link_key* wrong = long_keys ? static_cast<zeq_kwd2_link_key*>(&short_search) : &long_search;
    wrong->set(-1, 18, "wo", 0);
    EXPECT_FALSE(table.first(&id, wrong));
    EXPECT_EQ(table.count_ids(wrong), 0);
  }
}

}  // namespace
