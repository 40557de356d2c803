// Tests of the link table writer: the bytes of a small table, links given in any order with
// duplicates, the merging of field masks in kwd2, links held in runs when the memory fills, the
// bytes the writer writes, and refusals.
#include "model/link_table_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/tests/links_test_support.h"
#include "storage/coding.h"

namespace {

using LinkTableWriterTest = links_test::FolderTest;

// Bytes the process has handed to the system's writes so far.
int64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string name;
  int64_t value = 0;
  while (io >> name >> value) {
    if (name == "wchar:") return value;
  }
  return -1;
}

int FilesIn(const std::string& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    ++files;
  }
  return files;
}

// Keyword links of companies 0 .. n-1 in the order a builder makes them, company after company:
// a few words each with the field they came from, some words twice with another field and some
// links twice.
struct kwd2_link {
  std::string word;
  uint32_t field;
  int32_t company;
};

std::vector<kwd2_link> CompanyKeywords(int32_t companies) {
  std::vector<kwd2_link> links;
  std::mt19937 random(11);
  for (int32_t company = 0; company < companies; ++company) {
    const int words = 2 + static_cast<int>(random() % 5);
    for (int w = 0; w < words; ++w) {
      char word[16];
      std::snprintf(word, sizeof word, "w%04u", static_cast<unsigned>(random() % 700));
      const uint32_t field = 1u << (random() % 6);
      links.push_back({word, field, company});
      if (random() % 8 == 0) links.push_back({word, field << 8, company});
      if (random() % 10 == 0) links.push_back(links.back());
    }
  }
  return links;
}

// Builds the kwd2 table of the links in `folder` with runs in `work`; *runs_seen is the number of
// files in `work` just before finish.
bool BuildKwd2(const std::vector<kwd2_link>& links, const std::string& folder, const std::string& work,
               int64_t memory, int* runs_seen) {
  zeq_kwd2_link builder(1, false);
  link_table_writer writer(&builder, memory);
  if (!writer.begin(work.c_str())) return false;
  zeq_kwd2_link_key_R3 key;
  kwd2_rlw_ID id;
  for (const kwd2_link& l : links) {
    key.set(-1, 2, l.word.c_str(), l.field);
    id.set_id(l.company);
    id.set_mask(l.field);
    if (!writer.add(&key, &id)) return false;
  }
  *runs_seen = FilesIn(work);
  return writer.finish(folder.c_str(), nullptr);
}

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

// Links that pass the writer's memory go to runs in the work folder; the table made by merging the
// runs has the bytes of the table made in memory, with every company of a word once and the union
// of its fields, and no run is left behind.
TEST_F(LinkTableWriterTest, RunsGiveTheBytesOfATableMadeInMemory) {
  const std::vector<kwd2_link> links = CompanyKeywords(60000);
  const std::string work = Path("work");
  std::filesystem::create_directories(work);
  std::filesystem::create_directories(Path("memory"));
  std::filesystem::create_directories(Path("runs"));
  int runs = -1;
  ASSERT_TRUE(BuildKwd2(links, Path("memory"), work, kLinkWriterMemoryBytes, &runs));
  EXPECT_EQ(runs, 0);
  ASSERT_TRUE(BuildKwd2(links, Path("runs"), work, 2 << 20, &runs));
  EXPECT_GE(runs, 2);
  EXPECT_EQ(FilesIn(work), 0);
  for (const char* name : {"kwd2.ln0", "kwd2.ln1"})
    EXPECT_EQ(Bytes(Path("runs/") + name), Bytes(Path("memory/") + name)) << name;

  std::map<std::string, std::map<int32_t, uint32_t>> expected;
  for (const kwd2_link& l : links) expected[l.word][l.company] |= l.field;
  zeq_kwd2_link table(0, false);
  ASSERT_TRUE(table.open(Path("runs").c_str()));
  EXPECT_EQ(table.fsa_LastIndex() + 1, static_cast<int64_t>(expected.size()));
  for (const auto& [word, companies] : expected) {
    zeq_kwd2_link_key_R3 search(false);
    search.set(-1, 2, word.c_str(), 0);
    kwd2_rlw_ID id;
    std::map<int32_t, uint32_t> got;
    uint32_t fields = 0;
    for (bool ok = table.first(&id, &search); ok; ok = table.next(&id)) got[id.id()] |= id.mask();
    for (const auto& [company, mask] : companies) fields |= mask;
    EXPECT_EQ(got, companies) << word;
    ASSERT_TRUE(table.first(&id, &search)) << word;
    zeq_kwd2_link_key_R3 stored;
    stored.assign(table.current_item());
    EXPECT_EQ(stored.mask(), fields) << word;
  }
}

// The writer writes the table's bytes about once: no copy of every link goes to a scratch set and
// through a sort, and the runs, when the memory fills, are about the size of the table.
TEST_F(LinkTableWriterTest, EachByteOfTheTableIsWrittenAboutOnce) {
  const std::vector<kwd2_link> links = CompanyKeywords(60000);
  const struct {
    int64_t memory;
    double most;  // bytes written for each byte of the table
  } cases[] = {{kLinkWriterMemoryBytes, 1.1}, {2 << 20, 3.0}};
  for (const auto& c : cases) {
    const std::string folder = Path("table" + std::to_string(c.memory));
    std::filesystem::create_directories(folder);
    int runs = 0;
    const int64_t before = BytesWritten();
    ASSERT_GE(before, 0);
    ASSERT_TRUE(BuildKwd2(links, folder, dir_, c.memory, &runs));
    const int64_t written = BytesWritten() - before;
    const int64_t table = static_cast<int64_t>(std::filesystem::file_size(folder + "/kwd2.ln0") +
                                               std::filesystem::file_size(folder + "/kwd2.ln1"));
    EXPECT_LE(static_cast<double>(written), c.most * static_cast<double>(table))
        << c.memory << ": " << written << " bytes written for a table of " << table;
  }
}

}  // namespace
