/*
 * Checks the environment that atoms share: the coding of tag names, the language ids and the store
 * that hands out positions for bytes. Tags are coded, decoded in place and compared with the table
 * of names. Store tests allocate, read back through at, text_at and bytes_at, then reset and
 * expect the old positions to be refused. The block store and the memory store get the same sizes
 * side by side, so their positions must agree. The overload test needs a process of its own,
 * because an oversized item ends it.
 */
#include "model/atom_environment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/tests/atom_test_env.h"
#include "storage/ex_db_set.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

TEST(AtomEnvironmentTest, TagCodesAndBack) {
  TestEnvironment env;
  zeq_atoms_environment* e = env.get();
  // The literals are split after \x03 because a hex escape takes in the hex digits that follow it;
  // the split keeps byte 3 and the text 53 apart.
  EXPECT_STREQ(e->tag_to_code("DravCode"),
               "\x03"
               "53");
  EXPECT_STREQ(e->tag_to_code("Activ"),
               "\x03"
               "0");
  EXPECT_STREQ(e->tag_to_code("Weight"),
               "\x03"
               "138");
  EXPECT_STREQ(e->tag_to_code("next"), "next");
  EXPECT_STREQ(e->tag_to_code("name"), "name");  // case matters

  std::set<std::string> names;
  for (int32_t i = 0; i < kAtomTagCount; ++i) {
    const char* name = atom_tag_name(i);
    ASSERT_NE(name, nullptr);
    names.insert(name);
    char tag[kBbeTagSize];
    // The code is copied first because code_to_tag rewrites the buffer it is given, which needs
    // room for the longer name.
    std::strcpy(tag, e->tag_to_code(name));
    e->code_to_tag(tag, sizeof tag);
    EXPECT_STREQ(tag, name);
  }
  // Indexes 0 to 138 with 139 different names: no name is in the table twice.
  EXPECT_EQ(names.size(), 139u);
  EXPECT_EQ(atom_tag_name(139), nullptr);

  // Each of these must stay as it is: one past the last index, a negative number, no digits,
  // leading zeros, a letter after the digit, digits without byte 3, and a plain name.
  for (const char* unchanged : {"\x03"
                                "139",
                                "\x03"
                                "-5",
                                "\x03",
                                "\x03"
                                "0070",
                                "\x03"
                                "7x",
                                "70", "Name"}) {
    char tag[kBbeTagSize];
    std::strcpy(tag, unchanged);
    e->code_to_tag(tag, sizeof tag);
    EXPECT_STREQ(tag, unchanged);
  }
  char small[4] =
      "\x03"
      "70";
  e->code_to_tag(small, sizeof small);  // "Name" does not fit 4 bytes
  EXPECT_STREQ(small,
               "\x03"
               "70");
}

TEST(AtomEnvironmentTest, LanguagesAndStore) {
  TestEnvironment env;
  zeq_atoms_environment* e = env.get();
  EXPECT_EQ(e->lang_id("de"), 15);
  EXPECT_EQ(e->lang_id("ru"), 18);
  EXPECT_EQ(e->lang_id(""), 0);
  EXPECT_STREQ(e->lang_name(2), "en");

  int32_t position = -1;
  char* bytes = e->alloc(6, &position);
  ASSERT_NE(bytes, nullptr);
  std::memcpy(bytes, "hello", 6);
  EXPECT_STREQ(e->text_at(position), "hello");
  // The count runs from the position to the end of the 32768-byte page, not over the 6 bytes asked
  // for.
  EXPECT_EQ(e->bytes_at(position), 32768 - position);
  e->reset();
  EXPECT_EQ(e->at(position), nullptr);
  EXPECT_EQ(e->text_at(position), nullptr);
  EXPECT_EQ(e->bytes_at(-1), 0);
}

TEST(AtomEnvironmentTest, CodedTagsGiveTheirTableIndex) {
  TestEnvironment env;
  char tag[kBbeTagSize] =
      "\x03"
      "70";
  EXPECT_EQ(env.get()->code_to_tag_index(tag, sizeof tag), 70);
  EXPECT_STREQ(tag, "Name");
  EXPECT_EQ(atom_tag_index("Name"), 70);
  // Name is in the table at 70, yet gives -1 here: only a coded tag reports its index.
  for (const char* other : {"Name", "next", "\x03" "139", "\x03"}) {
    std::strcpy(tag, other);
    EXPECT_EQ(env.get()->code_to_tag_index(tag, sizeof tag), -1) << other;
    EXPECT_STREQ(tag, other);
  }
}

// The search by name answers as the walk through the names: each name its first index, any other
// text (another case, a prefix, a longer name, empty, before the first name or past the last in
// byte order) none.
TEST(AtomEnvironmentTest, TagNamesGiveTheirFirstIndex) {
  for (int32_t i = 0; i < kAtomTagCount; ++i) {
    const char* name = atom_tag_name(i);
    ASSERT_NE(name, nullptr) << i;
    // Ends at i at the latest, since that row holds the name itself.
    int32_t first = 0;
    while (std::strcmp(atom_tag_name(first), name) != 0) ++first;
    EXPECT_EQ(atom_tag_index(name), first) << name;
  }
  for (const char* other : {"name", "Nam", "NameX", "", "\x03" "70", "A", "zzz", "\xFF"}) {
    EXPECT_EQ(atom_tag_index(other), -1) << other;
  }
  EXPECT_EQ(atom_tag_index(nullptr), -1);
}

TEST(AtomEnvironmentTest, RememberedLanguagesAnswerAsTheTable) {
  TestEnvironment env;
  // Repeated names, case variants and unknown names are mixed so that an answer remembered for one
  // name shows up if it is given for another.
  for (const char* name : {"ru", "RU", "Ru", "en", "de", "fr", "uk", "xx", "ru", "rus", "r", "",
                           "EN", "de", "ua", "ru"}) {
    EXPECT_EQ(env.get()->lang_id(name), GetLangIDByName(name)) << name;
  }
}

TEST(AtomEnvironmentTest, MemoryStoreGivesTheBlockStorePositions) {
  TestEnvironment block(1024);
  zeq_memory_atoms_environment memory(1024);
  // The second round repeats the sizes on stores that were written to and reset; both must start
  // over alike.
  for (int round = 0; round < 2; ++round) {
    // On 1024-byte pages, 10 and 1000 leave 14 bytes, too few for 20; 1024 needs a whole page; 5
    // and 1019 together make exactly one.
    for (uint32_t n : {10u, 1000u, 20u, 1024u, 0u, 5u, 1019u, 1u, 300u}) {
      int32_t a = -2, b = -2;
      char* x = block.get()->alloc(n, &a);
      char* y = memory.alloc(n, &b);
      EXPECT_EQ(a, b) << n;
      EXPECT_EQ(x == nullptr, y == nullptr) << n;
      if (y != nullptr) std::memset(y, 'a' + round, n);
      EXPECT_EQ(block.get()->bytes_at(b), memory.bytes_at(b)) << n;
      EXPECT_EQ(memory.at(b), y) << n;
      // For n = 0 this asks about the same position as the check before it, so an item of no bytes
      // must have no address.
      EXPECT_EQ(memory.at(b + static_cast<int32_t>(n)), nullptr) << n;  // behind the last item
    }
    block.get()->reset();
    memory.reset();
    EXPECT_EQ(memory.at(0), nullptr);
    EXPECT_EQ(memory.bytes_at(0), 0);
  }
}

// The memory store's pages come from the process's zero pages and go back to them: what a record
// wrote, on any page and after any reset, is cleared for the next store, whose items start zero.
TEST(AtomEnvironmentTest, MemoryStorePagesGoBackClean) {
  {
    // The inner block ends this store before the next one is made, so the pages it gives back can
    // be handed out again.
    zeq_memory_atoms_environment memory(1024);
    // A short record, then one reaching further on the first page and onto two more pages.
    for (const std::vector<uint32_t>& record : {std::vector<uint32_t>{10u, 20u},
                                                std::vector<uint32_t>{1000u, 1024u, 700u, 900u}}) {
      for (uint32_t n : record) {
        int32_t position = -1;
        char* bytes = memory.alloc(n, &position);
        ASSERT_NE(bytes, nullptr) << n;
        std::memset(bytes, 'x', n);
      }
      memory.reset();
    }
  }
  zeq_memory_atoms_environment next(1024);
  // Items of a whole page let the check read every byte of four pages, not just the parts the
  // records wrote.
  for (uint32_t n : {1024u, 1024u, 1024u, 1024u}) {
    int32_t position = -1;
    const char* bytes = next.alloc(n, &position);
    ASSERT_NE(bytes, nullptr) << position;
    EXPECT_EQ(std::string(bytes, n), std::string(n, '\0')) << position;
  }
}

TEST(AtomEnvironmentTest, TextWithoutEndInItsPageIsRefused) {
  TestEnvironment env(64);
  int32_t position = -1;
  char* bytes = env.get()->alloc(64, &position);
  ASSERT_NE(bytes, nullptr);
  // The item fills its 64-byte page without a NUL, so the search for the end of the text has to
  // stop at the page end.
  std::memset(bytes, 'x', 64);
  EXPECT_EQ(env.get()->text_at(position), nullptr);
}

TEST(AtomEnvironmentTest, BlockLentBySetGoesBack) {
  TestFolder folder;
  ExDBSet set(folder.file("").c_str());
  ExDataBlock* first = nullptr;
  {
    zeq_atoms_environment e(&set);
    first = e.store();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, set.Block(0));
    int32_t position = -1;
    // Something is stored so that the null from at(0) further down shows that the block was
    // emptied.
    EXPECT_NE(e.alloc(10, &position), nullptr);
  }
  zeq_atoms_environment again(&set);
  EXPECT_EQ(again.store(), first);  // block 0 was given back and lent again, emptied
  EXPECT_EQ(again.at(0), nullptr);
}

TEST(AtomEnvironmentDeathTest, OverloadLogsAndEnds) {
  TestFolder folder;
  std::string log = folder.file("overload.log");
  TestEnvironment env(1024);
  // The statement runs in a child process, so its exit and log settings do not reach this one; the
  // log file carries the messages back. 1025 bytes is one more than a page holds, so a new page
  // would not help.
  EXPECT_EXIT(
      {
        Brz_SetLogFile(log.c_str());
        Brz_SetLogFileON(1);
        int32_t position;
        env.get()->alloc(1025, &position);
      },
      ::testing::ExitedWithCode(255), "");
  std::ifstream in(log);
  std::stringstream text;
  text << in.rdbuf();
  std::string lines = text.str();
  size_t first = lines.find("Fatal overload!");
  ASSERT_NE(first, std::string::npos) << lines;
  // Searching on from the first hit fixes the order: the capacity message may not come before the
  // overload message.
  EXPECT_NE(lines.find("ExDataBlock capacity overflow (1024 bytes max)!", first),
            std::string::npos);
}

}  // namespace
