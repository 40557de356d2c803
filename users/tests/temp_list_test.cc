// Tests of the temporary list: the site's list over list files (items, marks, merges), the
// phrase and flag that travel with the file, the re-sort by the edition's order tables with every
// rank it takes checked, and the site's list operations (ADD, LIM, EXC) on list files.
#include "users/temp_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/tests/site_fixtures.h"
#include "lexicon/keyword_user.h"
#include "model/company_map.h"
#include "platform/file_system.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"
#include "users/list_names_processor3.h"
#include "users/order_tables.h"
#include "users/tests/demo_edition_fixture.h"
#include "users/tests/fake_users_module.h"
#include "users/usr_http.h"

namespace {

using Numbers = std::vector<int32_t>;
using Strings = std::vector<std::string>;
using site_test::Russian;

// The session user of the site with the users' own title processor.
class ListsUser : public site_test::FakeUser {
 public:
  using FakeUser::FakeUser;
  // Makes a new processor for the given source on each call; the caller owns it.
  std::unique_ptr<brz_list_names_abs> list_names_processor(brz_list_abs* source) override {
    return std::make_unique<list_names_processor3>(source, nullptr);
  }
};

// A site whose lists are temporary lists in the owner's session folder; a selection code
// selects its numbers from a table.
class ListsSite : public site_test::TestSite {
 public:
  // The owner and the database are kept as plain pointers and not deleted here, so both must
  // outlive the use of the site's lists. The database may be null, as in SetUp, for tests that
  // need no order tables.
  ListsSite(brz9_2007_module* module, ListsUser* user, usr_base* owner, zeq_database* database)
      : TestSite(module, user), owner_(owner), database_(database) {}

  // The list takes order_kind as it is at this moment, so a test sets the kind before it makes or
  // opens a list. The caller owns the result until delete_temp_list or a successful
  // save_result_list.
  brz_list_abs* new_temp_list() override {
    auto* list = new brz9_temp_list(this, owner_, database_, order_kind.c_str());
    EXPECT_TRUE(list->begin_new());
    return list;
  }
  void delete_temp_list(brz_list_abs* list) override { delete list; }
  // The name goes both ways: a non-empty one is the name to save under, an empty one lets the list
  // draw its own, and the name used is written back. On success the list is deleted; on failure it
  // still belongs to the caller.
  bool save_result_list(brz_list_abs* list, char* name, size_t size) override {
    auto* temp = static_cast<brz9_temp_list*>(list);
    char saved[kListNameSize] = {};
    if (temp->save_new_file(owner_->tmp_folder(), saved, nullptr, 0, name[0] != '\0' ? name : nullptr) != 1) {
      return false;
    }
    StrCheckCopy(name, saved, size);
    delete temp;
    return true;
  }
  // Gives a list the caller owns, or null when the file does not open. The name comes without the
  // suffix, which is added here.
  brz_list_abs* open_saved_list(const char* name, bool mark_all) override {
    auto* list = new brz9_temp_list(this, owner_, database_, order_kind.c_str());
    if (list->open_in_folder(owner_->tmp_folder(), (std::string(name) + kListFileSuffix).c_str(), nullptr) != 1) {
      delete list;
      return nullptr;
    }
    // The order file is written when it is asked for and opening brought no order. This is how the
    // tests below set off the re-sort: they open a saved list with mark_all true.
    if (mark_all && list->order_block() == nullptr) list->write_order_file();
    return list;
  }
  void close_saved_list(brz_list_abs* list) override { delete list; }
  // Stands in for a real search: the value is the key into selections and the kind of code is
  // ignored. An unknown value returns false and leaves the list, language and title untouched; "x"
  // gives its numbers and the title "Tx".
  bool select_into_list(brz_list_abs* list, const char*, const char* value, uint8_t* language, char* title,
                        size_t size) override {
    auto it = selections.find(value);
    if (it == selections.end()) return false;
    for (int32_t n : it->second) static_cast<brz9_temp_list*>(list)->add_number(n);
    *language = 18;
    StrCheckCopy(title, (std::string("T") + value).c_str(), size);
    return true;
  }

  std::map<std::string, Numbers> selections;
  std::string order_kind = "def";

 private:
  usr_base* owner_;
  zeq_database* database_;
};

// The members are declared in the order they need each other: the module is built on the sandbox
// and the owner on the module. The owner gets a temporary user at once, because the lists are
// saved in its session folder.
class TempListTest : public site_test::SiteTest {
 protected:
  TempListTest() : users_module_(box_), owner_(&users_module_) {
    int32_t code = -1;
    EXPECT_TRUE(owner_.new_temp_user(&code));
  }
  // Replaces the user and site made by the base class. The old site goes before the user it points
  // to, and the new site is made after the new user. The casts in site() and UseDatabase rely on
  // these two types.
  void SetUp() override {
    SiteTest::SetUp();
    site_.reset();
    user_ = std::make_unique<ListsUser>(root_ + "/user");
    site_ = std::make_unique<ListsSite>(module_.get(), static_cast<ListsUser*>(user_.get()), &owner_, nullptr);
    site_->db_open = true;
  }
  ListsSite* site() { return static_cast<ListsSite*>(site_.get()); }
  // Uses the database context for the site's lists.
  void UseDatabase(zeq_database* database) {
    // The new site starts with default values, so order_kind and selections have to be set after
    // this call, not before it.
    site_.reset();
    site_ = std::make_unique<ListsSite>(module_.get(), static_cast<ListsUser*>(user_.get()), &owner_, database);
    site_->db_open = true;
  }
  std::unique_ptr<brz9_temp_list> NewList() {
    return std::make_unique<brz9_temp_list>(site(), &owner_, nullptr, "def");
  }
  // Saves the numbers as a temporary list with a title; gives its name.
  std::string Save(const Numbers& numbers, const char* title = nullptr) {
    // There is no delete here, since save_result_list deletes the list once it is saved. The empty
    // name makes the list draw one.
    brz_list_abs* list = site_->new_temp_list();
    for (int32_t n : numbers) static_cast<brz9_temp_list*>(list)->add_number(n);
    if (title != nullptr) list->add_title(18, title);
    char name[32] = {};
    EXPECT_TRUE(site_->save_result_list(list, name, sizeof name));
    return name;
  }
  std::string ListPath(const std::string& name) { return std::string(owner_.tmp_folder()) + "/" + name + "._ux"; }
  // Reads the list in its shown order. order_count() is the last index and not the number of
  // items: -1 means empty and the loop does not run, 1 means two items. A null record becomes -99,
  // so that it shows up in a failed comparison.
  static Numbers Documents(brz_list_abs* list) {
    Numbers out;
    for (int32_t i = 0; i <= list->order_count(); ++i) {
      bool mark = false;
      const void* record = list->order_item(i, &mark);
      out.push_back(record != nullptr ? DecodeInt32(static_cast<const char*>(record)) : -99);
    }
    return out;
  }
  // Opens without asking for an order file. A list that does not open gives {-1}, which keeps it
  // apart from an empty list.
  Numbers Opened(const std::string& name) {
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(name.c_str(), false));
    return list != nullptr ? Documents(list.get()) : Numbers{-1};
  }

  users_test::Sandbox box_;
  users_test::FakeUsersModule users_module_;
  Prim_User owner_;
};

TEST_F(TempListTest, TheSitesListWalksItemsUntilItHasAnOrderAndKeepsItsMarks) {
  auto list = NewList();
  EXPECT_EQ(list->order_count(), -1);
  int32_t number = 9;
  ASSERT_TRUE(list->add_item(&number));  // begins the list by itself
  list->add_number(4);
  list->sort_items();
  EXPECT_EQ(Documents(list.get()), (Numbers{4, 9}));
  // Set to true first, so that the check below proves that order_item writes the mark and does not
  // merely leave it.
  bool mark = true;
  list->order_item(0, &mark);
  EXPECT_FALSE(mark);
  // Without an order there are no marks to walk, so the search from the front ends at once.
  EXPECT_EQ(list->next_marked(-1), -1);
  char name[kListNameSize] = {};
  ASSERT_EQ(list->save_new_file(owner_.tmp_folder(), name, nullptr, 0, nullptr), 1);

  // Opening with mark_all true gives the list an order file, and from here on marks can be set and
  // kept.
  std::unique_ptr<brz_list_abs> shown(site_->open_saved_list(name, true));
  ASSERT_NE(shown, nullptr);
  shown->set_mark(1, true);
  // The search begins behind the index given: -1 starts at the front and finds item 1, and going
  // on from 1 finds no more.
  EXPECT_EQ(shown->next_marked(-1), 1);
  EXPECT_EQ(shown->next_marked(1), -1);
  EXPECT_EQ(shown->order_item(5, &mark), nullptr);
  EXPECT_FALSE(shown->add_item(&number));  // an opened list is read-only
  // The list is closed before the file is opened again. A bare reset with the new list would open
  // it while the old one still lived, and the mark might not have come from the file.
  shown.reset();
  shown.reset(site_->open_saved_list(name, true));
  shown->order_item(1, &mark);
  EXPECT_TRUE(mark);  // the mark stayed in the order file
}

TEST_F(TempListTest, ARunOfNumbersStoresTheBytesOfNumbersAddedOneByOne) {
  // The item block's pages hold 8192 numbers: runs that end at, cross and fill a page.
  const struct {
    // With 8192 numbers to a page, {8191, 1, 2} leaves one place, fills it, then begins the next
    // page. {5000, 12000} fills the first page with 3192 of the second run, then a whole page, and
    // puts the last 616 on a third.
    const char* name;
    std::vector<size_t> runs;
  } cases[] = {
      {"an empty run", {0}},
      {"a few", {3, 0, 2}},
      {"a full page", {8192}},
      {"up to a page's edge, then over it", {8191, 1, 2}},
      {"across two pages", {5000, 12000}},
  };
  for (const auto& c : cases) {
    auto runs = NewList();
    auto single = NewList();
    Numbers numbers;
    for (const size_t run : c.runs) {
      Numbers part;
      // The value depends on the position in the whole list, not in the run: position 0 gives -3
      // and position 8192 gives 57341. A number dropped, repeated or moved at a page's edge
      // therefore changes the result.
      for (size_t i = 0; i < run; ++i) part.push_back(static_cast<int32_t>(numbers.size() + i) * 7 - 3);
      // The empty run has to succeed as well, though its vector may have no storage to point to.
      ASSERT_TRUE(runs->add_numbers(part.data(), part.size())) << c.name;
      for (const int32_t n : part) ASSERT_TRUE(single->add_number(n));
      numbers.insert(numbers.end(), part.begin(), part.end());
    }
    if (numbers.empty()) {
      EXPECT_EQ(runs->item_block(), nullptr) << c.name;  // nothing begun
      continue;
    }
    ASSERT_TRUE(runs->add_number(-1));  // one by one after a run goes on behind it
    ASSERT_TRUE(single->add_number(-1));
    numbers.push_back(-1);
    EXPECT_EQ(Documents(runs.get()), numbers) << c.name;
    std::string saved[2];
    // Equal numbers could still be stored differently, so both item blocks are saved and their
    // files compared byte by byte.
    for (int side = 0; side < 2; ++side) {
      const std::string path = box_.path() + "/items" + std::to_string(side) + ".bin";
      const FileHandle file = FileCreate(path.c_str());
      ASSERT_NE(file, kNoFile);
      EXPECT_EQ((side == 0 ? runs : single)->item_block()->Save(file), 0);
      FileClose(file);
      saved[side] = users_test::ReadFile(path);
    }
    EXPECT_EQ(saved[0], saved[1]) << c.name;
  }
}

TEST_F(TempListTest, MergesOfTheSitesLists) {
  // The first list is {1, 3, 5} and the second {3, 4}. The difference is the first without the
  // second, so 4 is not in it.
  const struct {
    int32_t kind;
    Numbers expected;
  } cases[] = {{kMergeUnion, {1, 3, 4, 5}}, {kMergeIntersection, {3}}, {kMergeDifference, {1, 5}}};
  auto shown = NewList();
  auto result = NewList();
  for (int32_t n : {1, 3, 5}) shown->add_number(n);
  for (int32_t n : {3, 4}) result->add_number(n);
  for (const auto& c : cases) {
    auto merged = NewList();
    merged->merge_lists(shown.get(), result.get(), c.kind);
    EXPECT_EQ(Documents(merged.get()), c.expected) << c.kind;
    // Passing the target as its own source has to leave it alone. A merge that emptied its target
    // before reading the source would lose the numbers here.
    merged->merge_lists(merged.get(), result.get(), c.kind);  // never with itself
    EXPECT_EQ(Documents(merged.get()), c.expected) << c.kind;
  }
}

TEST_F(TempListTest, ThePhraseAndTheFlagTravelWithTheListFile) {
  ASSERT_TRUE(site_->keyword_user(18)->build_keywords("red brick"));
  brz_list_abs* list = site_->new_temp_list();
  static_cast<brz9_temp_list*>(list)->add_number(2);
  static_cast<brz9_temp_list*>(list)->set_flag(true);
  char name[32] = {};
  ASSERT_TRUE(site_->save_result_list(list, name, sizeof name));
  const std::string bytes = users_test::ReadFile(ListPath(name));
  // The four bytes at offset 922 hold the place of the phrase record, counted from the start of
  // the file.
  const int32_t at = DecodeInt32(bytes.data() + 922);
  // The record is the language byte 0x12 (18), the length 9 as four bytes with the low one first,
  // then the text: 1 + 4 + 9 = 14 bytes. The length is passed to the string because the zero bytes
  // would otherwise end it early.
  EXPECT_EQ(bytes.substr(at), std::string("\x12\x09\0\0\0red brick", 14));
  EXPECT_EQ(bytes[922 + 12], 1);

  // Without this the phrase could still be the one built above; now it can come from the file
  // alone.
  site_->drop_keyword_users();
  std::unique_ptr<brz_list_abs> opened(site_->open_saved_list(name, false));
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(static_cast<brz9_temp_list*>(opened.get())->flag());
  ASSERT_NE(site_->keyword_user(18)->phrase(), nullptr);
  EXPECT_STREQ(site_->keyword_user(18)->phrase(), "red brick");

  // Asked once, the next opening skips the phrase; the one after reads it again.
  site_->drop_keyword_users();
  site_->set_skip_list_phrase(true);
  opened.reset(site_->open_saved_list(name, false));
  EXPECT_EQ(site_->keyword_user(18)->phrase(), nullptr);
  opened.reset(site_->open_saved_list(name, false));
  EXPECT_STREQ(site_->keyword_user(18)->phrase(), "red brick");

  // A phrase offset outside the file reads no phrase, and the list still opens.
  opened.reset();
  std::string bad = bytes;
  // Points 100 bytes behind the end while the file keeps its size, so the offset is the one thing
  // wrong with it.
  EncodeInt32(bad.data() + 922, static_cast<int32_t>(bad.size()) + 100);
  users_test::WriteFile(ListPath("badphr"), bad);
  site_->drop_keyword_users();
  auto other = NewList();
  EXPECT_EQ(other->open_in_folder(owner_.tmp_folder(), "badphr._ux", nullptr), 1);
  EXPECT_EQ(site_->keyword_user(18)->phrase(), nullptr);
}

TEST_F(TempListTest, TheReSortFollowsAnOrderTableThatHoldsElseKeepsListOrder) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  UseDatabase(demo.database());
  const int32_t count = static_cast<int32_t>(users_test::kDemoCompanies);
  // Builds an order table: the rank of company n is a four-byte number at byte 4 * n, and a lower
  // rank comes earlier in the list.
  auto table = [count](auto rank_of) {
    std::string bytes;
    for (int32_t n = 0; n < count; ++n) bytes += users_test::Le32(rank_of(n));
    return bytes;
  };
  // This table reverses the companies, while the next one keeps them in order. {2, 5, 7} comes out
  // as {7, 5, 2} from this one and unchanged from the other, so the result tells which was read.
  users_test::WriteFile(demo.edition() + "/pe/ord_abc.bin", table([count](int32_t n) { return count - 1 - n; }));
  users_test::WriteFile(demo.edition() + "/ord_abc.bin", table([](int32_t n) { return n; }));  // pe/ wins
  users_test::WriteFile(demo.edition() + "/ord_geo.bin", table([count](int32_t n) { return (n * 7) % count; }));
  // Company 1, at byte 4, gets rank 0, which company 0 has already. Rank 1 then belongs to no
  // company.
  std::string duplicate = table([](int32_t n) { return n; });
  EncodeInt32(duplicate.data() + 4, 0);
  // Company 0 gets the rank count, one past the last valid rank, count - 1.
  std::string outside = table([](int32_t n) { return n; });
  EncodeInt32(outside.data(), count);

  // A bad rank matters when a listed company has it: {5, 2} sorts under both damaged tables, while
  // {5, 1, 0} meets the shared rank and keeps list order. A company listed twice has one rank
  // twice, which is no clash. The cases already in rank order check that finding a list sorted
  // does not skip the checks. The short table lacks four bytes, one rank.
  const struct {
    const char* name;
    const char* kind;  // order kind of the list
    std::string def;   // ord_def.bin ("" none)
    Numbers numbers;
    Numbers order;
    bool message;
  } cases[] = {
      {"abc from pe", "abc", "", {2, 5, 7}, {7, 5, 2}, false},
      {"geo from the edition", "geo", "", {1, 5, 6}, {6, 1, 5}, false},  // ranks 7, 35, 2
      {"another kind reads def: missing", "xyz", "", {5, 2}, {5, 2}, true},
      {"def too short", "def", table([](int32_t n) { return n; }).substr(4), {5, 2}, {5, 2}, true},
      {"def with a rank two listed companies share", "def", duplicate, {5, 1, 0}, {5, 1, 0}, true},
      {"def with a repeated rank the list does not take", "def", duplicate, {5, 2}, {2, 5}, false},
      {"a list long for the edition and such a table", "def", duplicate, {5, 2, 7, 3}, {2, 3, 5, 7}, false},
      {"def with a rank two listed companies share, in rank order", "def", duplicate, {0, 1, 5}, {0, 1, 5}, true},
      {"def with a listed company's rank outside", "def", outside, {5, 0, 2}, {5, 0, 2}, true},
      {"def with a listed company's rank outside, in rank order", "def", outside, {2, 5, 0}, {2, 5, 0}, true},
      {"a list in rank order, a company listed twice", "geo", "", {0, 0, 1, 2}, {0, 0, 1, 2}, false},
      {"def with a rank outside the list does not take", "def", outside, {5, 2}, {2, 5}, false},
      {"a number outside the map", "abc", "", {5, count}, {5, count}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table of the case before must go, or a case meant to have no ord_def.bin would read it.
    std::filesystem::remove(demo.edition() + "/ord_def.bin");
    if (!c.def.empty()) users_test::WriteFile(demo.edition() + "/ord_def.bin", c.def);
    module_->clear_messages(true);
    // Set before Save and the opening, because both make lists that take the kind when they are
    // built.
    site()->order_kind = c.kind;
    const std::string name = Save(c.numbers);
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(name.c_str(), true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Documents(list.get()), c.order);
    // The message names the kind the list asked for, even where ord_def.bin was read in its place:
    // "xyz" is reported as xyz.
    EXPECT_EQ(Messages(), c.message ? Strings{std::string("Unexpected resort problem: ") + c.kind} : Strings{});
  }
}

// Lists of every size, with companies listed several times (equal ranks), re-sorted by a
// scrambled table: the order is the list sorted by rank, equal ranks in list order.
TEST_F(TempListTest, TheReSortIsTheListSortedByRankEqualRanksInListOrder) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  UseDatabase(demo.database());
  const int32_t count = static_cast<int32_t>(users_test::kDemoCompanies);
  auto rank_of = [count](int32_t n) { return (n * 17 + 11) % count; };  // 17 is prime to count
  std::string table;
  for (int32_t n = 0; n < count; ++n) table += users_test::Le32(rank_of(n));
  users_test::WriteFile(demo.edition() + "/ord_geo.bin", table);
  site()->order_kind = "geo";
  Numbers every, each_twice, dense, many;
  for (int32_t n = 0; n < count; ++n) every.push_back(n);
  // Walks the companies downwards and mixes in n * 3, so the two places of a company mostly lie
  // apart and the order among equal ranks is put to the test.
  for (int32_t n = count - 1; n >= 0; --n) each_twice.insert(each_twice.end(), {n, (n * 3) % count});
  // Squares take few different remainders, so a small set of companies comes up many times over.
  for (int32_t i = 0; i < 3 * count; ++i) dense.push_back((i * i + 7) % count);
  for (int32_t i = 0; i < 5000; ++i) many.push_back((i * 7919 + i / 3) % count);
  // Lists already in rank order, and such a list with its last two, or its first two, out of place.
  Numbers in_rank_order = every;
  std::sort(in_rank_order.begin(), in_rank_order.end(), [&](int32_t a, int32_t b) { return rank_of(a) < rank_of(b); });
  Numbers last_swapped = in_rank_order, first_swapped = in_rank_order, one_twice = in_rank_order;
  // Lists out of place at one end alone catch a test for "already sorted" that leaves out the last
  // pair or the first one.
  std::swap(last_swapped[count - 2], last_swapped[count - 1]);
  std::swap(first_swapped[0], first_swapped[1]);
  // The copy goes right next to its original, so equal neighbours have to count as being in order.
  one_twice.insert(one_twice.begin() + 5, one_twice[5]);
  const struct {
    const char* name;
    Numbers numbers;
  } cases[] = {
      {"one company", {9}}, {"two", {9, 3}}, {"one company three times", {4, 4, 4}},
      {"every company once", every}, {"every company twice", each_twice},
      {"ranks many times over", dense}, {"more than a page of the set's blocks", many},
      {"every company in rank order", in_rank_order}, {"in rank order but the last two", last_swapped},
      {"in rank order but the first two", first_swapped}, {"in rank order, one company twice", one_twice},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Numbers expected = c.numbers;
    // The stable sort is the model to compare with: it keeps equal ranks in the order of the list,
    // which a plain sort does not promise.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int32_t a, int32_t b) { return rank_of(a) < rank_of(b); });
    module_->clear_messages(true);
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(Save(c.numbers).c_str(), true));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Documents(list.get()), expected);
    EXPECT_EQ(Messages(), Strings{});
  }
}

// Compares two ways to the same bytes: the order file written when the list is opened, and an
// order built into a block of the owner and saved from there. Placing by rank, sorting, plain list
// order and an empty order are all covered.
TEST_F(TempListTest, TheOrderFileHoldsTheReSortAsABlockOfTheUsersSetSavesIt) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  UseDatabase(demo.database());
  const int32_t count = static_cast<int32_t>(users_test::kDemoCompanies);
  std::string reverse;
  for (int32_t n = 0; n < count; ++n) reverse += users_test::Le32(count - 1 - n);
  users_test::WriteFile(demo.edition() + "/ord_abc.bin", reverse);
  Numbers every, repeated;
  for (int32_t n = 0; n < count; ++n) every.push_back(n);
  // More records than a page of the set's blocks holds, each company many times.
  for (int32_t i = 0; i < 20000; ++i) repeated.push_back((i * 13) % count);
  const struct {
    const char* name;
    const char* kind;
    Numbers numbers;
  } cases[] = {
      {"every company once, placed by rank", "abc", every},
      {"companies repeated over pages, sorted by rank", "abc", repeated},
      {"no table: list order over pages", "geo", repeated},
      {"an empty order", "abc", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    site()->order_kind = c.kind;
    // The list is saved directly instead of through Save, so that the empty one can be saved too.
    // Nothing takes over its ownership this way, which is why it is deleted by hand below.
    brz_list_abs* made = site_->new_temp_list();
    for (int32_t n : c.numbers) static_cast<brz9_temp_list*>(made)->add_number(n);
    char name[32] = {};
    // An empty list is saved by the list itself (the site saves none).
    ASSERT_EQ(static_cast<brz9_temp_list*>(made)->save_new_file(owner_.tmp_folder(), name, nullptr, 0, nullptr), 1);
    delete made;
    std::unique_ptr<brz_list_abs> shown(site_->open_saved_list(name, true));
    ASSERT_NE(shown, nullptr);
    auto* list = static_cast<brz9_temp_list*>(shown.get());
    // An order block has to be there for the empty list too: an order of no items is not the same
    // as no order.
    ASSERT_NE(list->order_block(), nullptr);
    // The order file lies in the user's folder under the list's name, while the list itself lies
    // in the session folder.
    const std::string written = users_test::ReadFile(std::string(owner_.user_folder()) + "/" + name + ".ord");

    // The block is borrowed from the owner by its index and given back by FreeBlock, after it has
    // been saved.
    const int index = owner_.OcupateBlock();
    ExDataBlock* block = owner_.Block(index);
    ASSERT_TRUE(list->build_order(block, list->item_block()));
    const std::string path = box_.path() + "/saved_order.bin";
    // Every case saves to the same path, so the file of the case before is removed first.
    std::filesystem::remove(path);
    const FileHandle file = FileCreate(path.c_str());
    EXPECT_EQ(block->Save(file), 0);
    FileClose(file);
    owner_.FreeBlock(index);
    EXPECT_EQ(written, users_test::ReadFile(path));
    // The order count is the last index, so one is added: the empty list gives -1 + 1 = 0.
    EXPECT_EQ(static_cast<size_t>(list->order_count() + 1), c.numbers.size());
  }
}

// The reads and mappings of order tables ("ord_*.bin"), through the file layer's system calls.
std::set<int> g_table_fds;
int64_t g_table_reads = 0;
int64_t g_table_maps = 0;
int64_t g_table_seeks = 0;
int64_t g_table_opens = 0;
// Follows a descriptor when the file's own name begins with "ord_", whatever folder it lies in.
// The calls below get a descriptor and no path, so they depend on the set filled here. A failed
// open is not counted, so looking for a table where there is none adds nothing.
int CountingOpen(const char* path, int how) {
  const int fd = brz::fs::RealCalls().open(path, how);
  const std::string name = std::filesystem::path(path).filename().string();
  if (fd >= 0 && name.rfind("ord_", 0) == 0) {
    g_table_fds.insert(fd);
    ++g_table_opens;
  }
  return fd;
}
// The descriptor leaves the set before the real close, since the system may give the same number
// to another file afterwards, whose reads would then count as table reads.
int CountingClose(int fd) {
  g_table_fds.erase(fd);
  return brz::fs::RealCalls().close(fd);
}
// Counts a read that brought bytes; one that fails or meets the end of the file is not counted.
int64_t CountingRead(int fd, void* buffer, size_t count) {
  const int64_t read = brz::fs::RealCalls().read(fd, buffer, count);
  if (read > 0 && g_table_fds.count(fd) != 0) ++g_table_reads;
  return read;
}
// Adds to the same counter as CountingRead, so a table read is seen whichever of the two calls
// makes it.
int64_t CountingReadAt(int fd, void* buffer, size_t count, int64_t offset) {
  const int64_t read = brz::fs::RealCalls().read_at(fd, buffer, count, offset);
  if (read > 0 && g_table_fds.count(fd) != 0) ++g_table_reads;
  return read;
}
int64_t CountingSeek(int fd, int64_t offset, int from) {
  if (g_table_fds.count(fd) != 0) ++g_table_seeks;
  return brz::fs::RealCalls().seek(fd, offset, from);
}
// Counts mappings that succeeded, so a failed one followed by plain reads would show as reads.
const void* CountingMap(int fd, int64_t size) {
  const void* data = brz::fs::RealCalls().map(fd, size);
  if (data != nullptr && g_table_fds.count(fd) != 0) ++g_table_maps;
  return data;
}

TEST_F(TempListTest, ALongListMapsAnUnchangedOrderTableOnceAndAChangedOneAgain) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  UseDatabase(demo.database());
  const int32_t count = static_cast<int32_t>(users_test::kDemoCompanies);
  auto table = [count](auto rank_of) {
    std::string bytes;
    for (int32_t n = 0; n < count; ++n) bytes += users_test::Le32(rank_of(n));
    return bytes;
  };
  // A list longer than those read one by one: companies 9 and 3, alternating.
  Numbers long_list, long_order;
  // The "<=" makes the list one longer than the limit, the shortest length that is no longer read
  // one by one.
  for (size_t i = 0; i <= kOrderRanksReadOneByOne; ++i) long_list.push_back(i % 2 == 0 ? 9 : 3);
  // The list begins with a 9, so the nines take the odd place: five entries would be 9 3 9 3 9,
  // with (5 + 1) / 2 = 3 nines.
  const size_t nines = (long_list.size() + 1) / 2;
  const std::string path = demo.edition() + "/ord_abc.bin";
  users_test::WriteFile(path, table([count](int32_t n) { return count - 1 - n; }));
  site()->order_kind = "abc";
  // From here to the reset at the end, the file layer goes through the counting calls, which pass
  // everything on to the real ones.
  brz::fs::Calls().open = CountingOpen;
  brz::fs::Calls().close = CountingClose;
  brz::fs::Calls().read = CountingRead;
  brz::fs::Calls().read_at = CountingReadAt;
  brz::fs::Calls().seek = CountingSeek;
  brz::fs::Calls().map = CountingMap;
  struct Reading {
    int64_t reads, maps, seeks, opens;
  };
  // Saves first and clears the counters after that, so a reading covers the opening and its
  // re-sort alone.
  auto resorted = [&](const Numbers& numbers, Reading* reading) {
    const std::string name = Save(numbers);
    g_table_reads = g_table_maps = g_table_seeks = g_table_opens = 0;
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(name.c_str(), true));
    *reading = Reading{g_table_reads, g_table_maps, g_table_seeks, g_table_opens};
    return list != nullptr ? Documents(list.get()) : Numbers{-1};
  };
  // Gives the long list as sorted by a table. For 9 3 9 3 9 that is 9 9 9 3 3 with the nines
  // first, or 3 3 9 9 9 otherwise, the numbers of nines and threes staying the same.
  auto nines_then_threes = [&](bool nines_first) {
    Numbers order(long_list.size(), nines_first ? 9 : 3);
    std::fill(order.begin() + static_cast<std::ptrdiff_t>(nines_first ? nines : long_list.size() - nines), order.end(),
              nines_first ? 3 : 9);
    return order;
  };
  Reading reading{};
  // Before any mapping a short list reads its ranks from the file, one by one, each by one
  // positioned read (a list of more than a sixteenth of the edition's companies is placed through
  // the mapped table).
  EXPECT_EQ(resorted({3, 1}, &reading), (Numbers{3, 1}));
  // Two listed companies make two reads, one for each rank; the zero seeks below show that the
  // position is given with the read.
  EXPECT_EQ(reading.reads, 2);
  EXPECT_EQ(reading.maps, 0);
  EXPECT_EQ(reading.seeks, 0);
  EXPECT_EQ(resorted(long_list, &reading), nines_then_threes(true));
  EXPECT_EQ(reading.maps, 1);  // the long list maps the table
  EXPECT_EQ(reading.reads, 0);
  // Then lists short and long, a company listed twice keeping both places, all from that mapping,
  // taken while the table's path names the same file, without opening it.
  const struct {
    Numbers numbers;
    Numbers order;
  } cases[] = {
      {{2, 5}, {5, 2}},
      {{2, 5, 7, 1, 30}, {30, 7, 5, 2, 1}},
      {{5, 2, 5}, {5, 5, 2}},
      {{5, 2, 5, 9, 30, 1}, {30, 9, 5, 5, 2, 1}},
      {long_list, nines_then_threes(true)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resorted(c.numbers, &reading), c.order);
    // No opens either: the kept mapping serves these lists without the table being touched through
    // a descriptor.
    EXPECT_EQ(reading.reads + reading.maps + reading.opens, 0);
  }
  // The table written again (another modification time): a short list reads the new ranks, a
  // long one maps the new table.
  users_test::WriteFile(path, table([](int32_t n) { return n; }));
  // Both tables have the same size, and two writes close together could carry the same time, so
  // the time is moved on by hand to make the change visible.
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
  EXPECT_EQ(resorted({7, 2}, &reading), (Numbers{2, 7}));
  EXPECT_EQ(reading.reads, 2);
  // A short list does not map the changed table; it reads the two ranks it needs, and the mapping
  // waits for the long list below.
  EXPECT_EQ(reading.maps, 0);
  EXPECT_EQ(reading.seeks, 0);
  EXPECT_EQ(resorted(long_list, &reading), nines_then_threes(false));
  EXPECT_EQ(reading.maps, 1);
  // Broken on a later change: list order and the message, long and short alike.
  std::string broken = table([](int32_t n) { return n; });
  // Company 9 gets rank 3, which company 3 has. Both lists below hold the two companies, so both
  // meet the clash.
  EncodeInt32(broken.data() + 4 * 9, 3);
  users_test::WriteFile(path, broken);
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(10));
  for (const Numbers& numbers : {Numbers{9, 1, 3}, long_list}) {
    module_->clear_messages(true);
    EXPECT_EQ(resorted(numbers, &reading), numbers);
    EXPECT_EQ(Messages(), Strings{"Unexpected resort problem: abc"});
  }
  // The counting calls are taken out again, so that later tests use the real ones.
  brz::fs::Calls() = brz::fs::RealCalls();
}

// Under a table where each company is its own rank, lists come out in company order however
// often the kept table serves them; a table that differs from that in one pair of ranks is
// followed in that pair, also once it has served several lists.
TEST_F(TempListTest, ATableInCompanyOrderAndOneThatDiffersInAPairServeManyLists) {
  users_test::DemoContext demo(box_.path());
  ASSERT_NE(demo.database(), nullptr);
  UseDatabase(demo.database());
  const int32_t count = static_cast<int32_t>(users_test::kDemoCompanies);
  const std::string path = demo.edition() + "/ord_abc.bin";
  // Writes a table where each company is its own rank except for one swapped pair: with 3 and 9,
  // company 3 gets rank 9 and company 9 rank 3. The pair -1, -1 matches no company and swaps
  // nothing.
  auto write_table = [&](int32_t swapped_a, int32_t swapped_b, int seconds) {
    std::string bytes;
    for (int32_t n = 0; n < count; ++n) bytes += users_test::Le32(n == swapped_a ? swapped_b : n == swapped_b ? swapped_a : n);
    users_test::WriteFile(path, bytes);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(seconds));
  };
  site()->order_kind = "abc";
  auto resorted = [&](const Numbers& numbers) {
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(Save(numbers).c_str(), true));
    return list != nullptr ? Documents(list.get()) : Numbers{-1};
  };
  // Longer than the lists read one by one, so that the table is mapped and kept.
  Numbers long_list;
  for (size_t i = 0; i <= kOrderRanksReadOneByOne; ++i) long_list.push_back(static_cast<int32_t>(i % 2 == 0 ? 9 : 3));
  // Collects one number in list order and then the other, which is the long list as the table
  // should sort it.
  auto threes_then_nines = [&](bool threes_first) {
    Numbers order;
    for (const int32_t first : {threes_first ? 3 : 9, threes_first ? 9 : 3}) {
      for (const int32_t n : long_list) {
        if (n == first) order.push_back(n);
      }
    }
    return order;
  };
  const struct {
    int32_t swapped_a, swapped_b;
    bool threes_first;
  } tables[] = {{-1, -1, true}, {3, 9, false}};
  int seconds = 5;
  for (const auto& t : tables) {
    SCOPED_TRACE(t.swapped_a);
    // The seconds grow to 10 and then 15, so the second table has a later time than the first and
    // cannot be taken for it.
    write_table(t.swapped_a, t.swapped_b, seconds += 5);
    // The rounds repeat the same lists, so the later ones are served by the table kept from the
    // first. An answer that changed with reuse would show here.
    for (int round = 0; round < 3; ++round) {
      EXPECT_EQ(resorted(long_list), threes_then_nines(t.threes_first));
      EXPECT_EQ(resorted({9, 3}), t.threes_first ? (Numbers{3, 9}) : (Numbers{9, 3}));
      // Neither 2 nor 7 is in the swapped pair, so this order holds under both tables.
      EXPECT_EQ(resorted({7, 2, 7}), (Numbers{2, 7, 7}));
    }
  }
}

TEST_F(TempListTest, ListOperationsOnTheShownListFile) {
  const struct {
    const char* ulop;
    Numbers saved;
  } cases[] = {{"ADD", {1, 3, 4, 5}}, {"LIM", {3}}, {"EXC", {1, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ulop);
    // Saved anew for each case, because the operation rewrites the file of the shown list.
    const std::string shown = Save({1, 3, 5}, "Shown");
    site()->selections = {{"x", {3, 4}}};
    site_->request(user_.get(), ("CHFL=" + shown + "&ULOP=" + c.ulop).c_str());
    ASSERT_TRUE(site_->search_into_result("PS", "x"));
    EXPECT_EQ(site_->apply_list_operation(), 1);
    // The result keeps the name of the shown list, so {1, 3, 5} with the found {3, 4} is stored in
    // the same file: ADD joins them, LIM keeps 3, and EXC takes 3 away.
    EXPECT_EQ(site_->list_name(), shown);
    EXPECT_EQ(Opened(shown), c.saved);
    std::unique_ptr<brz_list_abs> list(site_->open_saved_list(shown.c_str(), false));
    uint8_t language = 18;
    EXPECT_STREQ(list->list_name(&language), "Shown");
    // The title stays as it was, while the note records the operation in front of it, for example
    // "CHN;ADD" and then the title.
    EXPECT_EQ(std::string(list->list_note(&language)), std::string("CHN;") + c.ulop + "<!-- $ -->Shown");
  }
}

TEST_F(TempListTest, AnEmptyLimitLeavesTheShownListFileAsItWas) {
  const std::string shown = Save({1, 3, 5}, "Shown");
  const std::string before = users_test::ReadFile(ListPath(shown));
  // 4 is not in {1, 3, 5}, so the limit would leave nothing.
  site()->selections = {{"x", {4}}};
  site_->request(user_.get(), ("CHFL=" + shown + "&ULOP=LIM").c_str());
  ASSERT_TRUE(site_->search_into_result("PS", "x"));
  // The result is 1 as after a normal operation; that the limit was not applied shows in the
  // unchanged bytes and the one message.
  EXPECT_EQ(site_->apply_list_operation(), 1);
  EXPECT_EQ(users_test::ReadFile(ListPath(shown)), before);
  const Strings messages = Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(Russian("ограничение")), std::string::npos);
  // No other file came or stayed.
  EXPECT_EQ(users_test::TreeOf(owner_.tmp_folder()).count(shown + "._ux"), 1u);
  // A name with ".new" would be a file begun for a save and left behind.
  for (const std::string& file : users_test::TreeOf(owner_.tmp_folder())) {
    EXPECT_EQ(file.find(".new"), std::string::npos) << file;
  }
}

TEST_F(TempListTest, AForeignListNameIsNeverAPath) {
  const std::string parent = std::filesystem::path(owner_.tmp_folder()).parent_path();
  // This is where "../x" with the list suffix would lead from the session folder, so a name used
  // as a path would read or overwrite this file.
  users_test::WriteFile(parent + "/x._ux", "outside");
  // What lies beside the session folder, the session folder's own files left out.
  const std::string session = std::filesystem::path(owner_.tmp_folder()).filename().string() + "/";
  // Entries under the session folder are left out by their prefix, since the operation is expected
  // to add its own list file there.
  auto outside = [&parent, &session] {
    std::set<std::string> entries;
    for (const std::string& entry : users_test::TreeOf(parent)) {
      if (entry.rfind(session, 0) != 0) entries.insert(entry);
    }
    return entries;
  };
  const auto before = outside();
  site()->selections = {{"x", {4}}};
  site_->request(user_.get(), "CHFL=../x&ULOP=ADD");
  ASSERT_TRUE(site_->search_into_result("PS", "x"));
  EXPECT_EQ(site_->apply_list_operation(), 1);
  const std::string name = site_->list_name();
  EXPECT_TRUE(brz_abs2::is_list_name(name.c_str())) << name;
  // The list holds the found number alone, under a new valid name, so the request went on as if no
  // list had been shown.
  EXPECT_EQ(Opened(name), (Numbers{4}));
  EXPECT_EQ(users_test::ReadFile(parent + "/x._ux"), "outside");
  // Comparing the whole listing also catches a file written beside the session folder under some
  // other name.
  EXPECT_EQ(outside(), before);
  EXPECT_TRUE(std::filesystem::exists(ListPath(name)));
}

}  // namespace
