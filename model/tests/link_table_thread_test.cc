// Tests of the link table writer fed through its own thread: the bytes of the writer alone, in
// memory and through runs, and the refusals and failures it answers.
#include "model/link_table_thread.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "model/tests/links_test_support.h"

namespace {

using LinkTableThreadTest = links_test::FolderTest;

// Sends the same keyword links through link_table_writer and link_table_thread and requires
// identical table files, then drives the thread through bad calls and failing folders. A build
// runs begin, add for each link, finish and wait; the tests take its outcome from wait, as a
// failure can arise after add has accepted a link. Counting directory entries shows whether runs
// or partial tables were left behind.
struct kwd2_link {
  std::string word;
  uint32_t field;
  int32_t company;
};

// Keyword links of many companies (many batches of the thread), words repeated with other fields.
std::vector<kwd2_link> Keywords(int32_t companies) {
  std::vector<kwd2_link> links;
  // The fixed seed gives the same links in each test run.
  std::mt19937 random(7);
  for (int32_t company = 0; company < companies; ++company) {
    for (int w = 0, words = 2 + static_cast<int>(random() % 5); w < words; ++w) {
      char word[16];
      std::snprintf(word, sizeof word, "k%04u", static_cast<unsigned>(random() % 900));
      links.push_back({word, 1u << (random() % 6), company});
      // About one link in nine is repeated for the same word and company under bit 12, so the
      // table has masks to merge.
      if (random() % 9 == 0) links.push_back({word, 1u << 12, company});
    }
  }
  return links;
}

// A template, so the writer and the thread are fed by the same code. One key and one ID are
// overwritten for each link, so add must have taken their bytes by the time it returns.
template <typename Writer>
bool Add(Writer* writer, const std::vector<kwd2_link>& links) {
  zeq_kwd2_link_key_R3 key;
  kwd2_rlw_ID id;
  for (const kwd2_link& l : links) {
    key.set(-1, 2, l.word.c_str(), l.field);
    id.set_id(l.company);
    id.set_mask(l.field);
    if (!writer->add(&key, &id)) return false;
  }
  return true;
}

int FilesIn(const std::string& folder) {
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    (void)entry;
    // Subfolders count as entries too, so a folder expected to be empty must not hold the work
    // folder.
    ++files;
  }
  return files;
}

TEST_F(LinkTableThreadTest, GivesTheBytesOfTheWriterAlone) {
  const std::vector<kwd2_link> links = Keywords(60000);
  const std::string work = Path("work");
  std::filesystem::create_directories(work);
  // The first limit is the writer's default; the second, 2 MiB, is for the path through runs. The
  // limit must not change the bytes of the table.
  for (const int64_t memory : {kLinkWriterMemoryBytes, int64_t{2} << 20}) {
    const std::string alone = Path("alone" + std::to_string(memory));
    const std::string threaded = Path("thread" + std::to_string(memory));
    std::filesystem::create_directories(alone);
    std::filesystem::create_directories(threaded);
    zeq_kwd2_link table_alone(1, false);
    link_table_writer writer(&table_alone, memory);
    ASSERT_TRUE(writer.begin(work.c_str()));
    ASSERT_TRUE(Add(&writer, links));
    link_table_summary expected;
    ASSERT_TRUE(writer.finish(alone.c_str(), &expected));

    zeq_kwd2_link table(1, false);
    link_table_thread thread(&table, memory);
    ASSERT_TRUE(thread.begin(work.c_str()));
    ASSERT_TRUE(Add(&thread, links));
    link_table_summary summary;
    thread.finish(threaded.c_str(), &summary);
    // The summary is read only after wait, and must stay alive until then.
    ASSERT_TRUE(thread.wait());
    EXPECT_EQ(summary.ln0_items, expected.ln0_items);
    EXPECT_EQ(summary.ln1_items, expected.ln1_items);
    for (const char* name : {"/kwd2.ln0", "/kwd2.ln1"})
      EXPECT_EQ(Bytes(threaded + name), Bytes(alone + name)) << name << " " << memory;
    EXPECT_EQ(FilesIn(work), 0);
  }
}

TEST_F(LinkTableThreadTest, RefusalsAndFailures) {
  zeq_main_link table;
  link_table_thread thread(&table);
  zeq_main_link_key key(-1, '1', 0);
  link_ID id;
  EXPECT_FALSE(thread.add(&key, &id));  // no build running
  EXPECT_FALSE(thread.wait());
  EXPECT_FALSE(thread.begin((dir_ + "/missing").c_str()));

  ASSERT_TRUE(thread.begin(dir_.c_str()));
  kwd2_rlw_ID wide;
  itg_LINK_KEY small;
  // A key or ID of the wrong size is refused without ending the build: the matching pair below is
  // still accepted.
  EXPECT_FALSE(thread.add(&key, &wide));
  EXPECT_FALSE(thread.add(&small, &id));
  ASSERT_TRUE(thread.add(&key, &id));
  thread.finish((dir_ + "/missing").c_str(), nullptr);
  // The missing target folder shows up here, since the build itself began in a folder that exists.
  EXPECT_FALSE(thread.wait());
  EXPECT_EQ(FilesIn(dir_), 0);

  // A build ended unfinished leaves neither sets nor runs.
  const std::vector<kwd2_link> links = Keywords(20000);
  {
    // Declared before the thread, so the table is destroyed after it and outlives the thread's use
    // of it.
    zeq_kwd2_link kwd2(1, false);
    link_table_thread unfinished(&kwd2, int64_t{1} << 20);
    ASSERT_TRUE(unfinished.begin(dir_.c_str()));
    ASSERT_TRUE(Add(&unfinished, links));
  }
  EXPECT_EQ(FilesIn(dir_), 0);

  // Runs that cannot be written: the links are refused or the build fails.
  const std::string work = Path("work");
  std::filesystem::create_directories(work);
  zeq_kwd2_link kwd2(1, false);
  link_table_thread failing(&kwd2, int64_t{1} << 20);
  ASSERT_TRUE(failing.begin(work.c_str()));
  // This works because the folder is still empty: no link has been added, so no run exists yet.
  std::filesystem::remove(work);
  // The result is ignored on purpose: depending on timing, the lost folder may be noticed during
  // an add or only by the end of the build. Either way wait must return false.
  Add(&failing, links);
  failing.finish(dir_.c_str(), nullptr);
  EXPECT_FALSE(failing.wait());
  // The target folder exists, so the failure comes from the runs alone, and no table may appear in
  // it.
  EXPECT_FALSE(std::filesystem::exists(Path("kwd2.ln0")));
}

}  // namespace
