// Tests of the user-list catalogue: its rebuilding from the user folder's list files, titles that
// try to plant keys or another file, entries that name files outside the user folder, and the
// guide's walk over the entries, a list saved and catalogued while killed at any write point, and
// the kept answer to whether a user has lists, asked again once the catalogue changes.
#include "users/ulist_guide.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tests/crash_points.h"
#include "storage/coding.h"
#include "users/temp_list.h"
#include "users/tests/fake_users_module.h"
#include "users/user_list.h"
#include "users/usr_http.h"

namespace {

using users_test::FakeUsersModule;
using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

namespace stdfs = std::filesystem;

// Opens of a catalogue through the file table.
int g_catalogue_opens = 0;
int CountingOpen(const char* path, int how) {
  if (std::string_view(path).ends_with(kUserListCatalogue)) ++g_catalogue_opens;
  return brz::fs::RealCalls().open(path, how);
}

class UlistGuideTest : public ::testing::Test {
 protected:
  UlistGuideTest() : module_(box_), user_(&module_) {
    int32_t code = -1;
    EXPECT_TRUE(user_.new_temp_user(&code));
    folder_ = user_.user_folder();
  }
  // A user list of one company saved under the name with a title.
  void SaveUserList(const char* name, uint8_t language, const char* title) {
    brz9_user_list list(nullptr, &user_, nullptr);
    ASSERT_TRUE(list.begin_new());
    brz9_ext_id id;
    id.from_text("DEMO:1");
    ASSERT_TRUE(list.append(&id));
    if (title != nullptr) list.add_title(language, title);
    ASSERT_EQ(list.save_new_file(folder_.c_str(), nullptr, nullptr, 1, name), 1);
  }
  struct Entry {
    int32_t item;
    uint8_t language;
    std::string title;
    std::string file;
    bool operator==(const Entry&) const = default;
  };
  static std::vector<Entry> Entries(brz9_ulist_guide* guide) {
    std::vector<Entry> out;
    int32_t item = -1;
    for (bool more = guide->first_child(&item, -1); more; more = guide->next_child(&item)) {
      Entry entry{item, 0, "", ""};
      char title[kCatalogueTitleSize] = {};
      char file[kListPathSize] = {};
      if (guide->get_list_entry(item, &entry.language, title, sizeof title, file, sizeof file)) {
        entry.title = title;
        entry.file = file;
      }
      out.push_back(entry);
    }
    return out;
  }
  std::string Catalogue() const { return folder_ + "/" + kUserListCatalogue; }

  Sandbox box_;
  FakeUsersModule module_;
  Prim_User user_;
  std::string folder_;
};

TEST_F(UlistGuideTest, TheCatalogueIsRebuiltFromTheListFilesWhenMissing) {
  SaveUserList("b", 18, "Second");
  SaveUserList("a", 2, "First");
  {
    brz9_temp_list other(nullptr, &user_, nullptr, "def");
    ASSERT_TRUE(other.begin_new());
    ASSERT_EQ(other.save_new_file(folder_.c_str(), nullptr, nullptr, 1, "c"), 1);
  }
  WriteFile(folder_ + "/d._ux", "not a list");
  WriteFile(folder_ + "/e.txt", "not listed");
  brz9_ulist_guide guide(&user_);
  EXPECT_EQ(Entries(&guide), (std::vector<Entry>{{0, 2, "First", folder_ + "/a._ux"},
                                                 {1, 18, "Second", folder_ + "/b._ux"},
                                                 {2, 0, "", folder_ + "/c._ux"},
                                                 {3, 0, "", folder_ + "/d._ux"}}));
  guide.close_catalogue();
  const std::string text = ReadFile(Catalogue());
  EXPECT_NE(text.find("[status]\r\ncomplete=1\r\n"), std::string::npos);
  EXPECT_NE(text.find("0=Lang=en;Name=First;File=" + folder_ + "/a._ux\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2=Lang=--;Name=;File=" + folder_ + "/c._ux\r\n"), std::string::npos) << text;

  // A complete catalogue is read as it is; deleted, it is made anew.
  SaveUserList("f", 2, "Later");
  EXPECT_EQ(Entries(&guide).size(), 4u);
  guide.delete_catalogue();
  EXPECT_EQ(Entries(&guide).size(), 5u);
  uint8_t language = 0;
  char title[kCatalogueTitleSize] = {};
  EXPECT_TRUE(guide.name(4, &language, title, sizeof title));
  EXPECT_STREQ(title, "Later");
  EXPECT_FALSE(guide.name(9, &language, title, sizeof title));
  int32_t parent = 0;
  EXPECT_FALSE(guide.parent(&parent, 1));
  EXPECT_FALSE(guide.first_child(&parent, 1));
  EXPECT_EQ(guide.find("12"), 12);
  char code[8] = {};
  EXPECT_TRUE(guide.code(code, sizeof code, 7));
  EXPECT_STREQ(code, "7");
}

TEST_F(UlistGuideTest, ATitleNeitherPlantsKeysNorChangesItsFile) {
  SaveUserList("a", 2, "x\r\n[status]\r\ncomplete=0;File=/etc/passwd");
  brz9_ulist_guide guide(&user_);
  const std::vector<Entry> entries = Entries(&guide);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].file, folder_ + "/a._ux");
  EXPECT_EQ(entries[0].title, "x  [status]  complete=0 File=/etc/passwd");
  guide.close_catalogue();
  const std::string text = ReadFile(Catalogue());
  EXPECT_EQ(text, "[ulist]\r\n0=Lang=en;Name=x  [status]  complete=0 File=/etc/passwd;File=" + folder_ +
                      "/a._ux\r\n\r\n[status]\r\ncomplete=1\r\n\r\n");
}

TEST_F(UlistGuideTest, AnEntryIsTakenOnlyWithItsThreePartsAndAListFileOfTheUserFolder) {
  SaveUserList("a", 2, "A");
  WriteFile(Catalogue(), "[status]\r\ncomplete=1\r\n[ulist]\r\n"
                         "0=Lang=en;Name=A;File=/etc/passwd\r\n"
                         "1=Lang=en;Name=A;File=" + folder_ + "/../a._ux\r\n"
                         "2=Lang=en;Name=A;File=" + folder_ + "/a.txt\r\n"
                         "3=Lang=en;A;File=" + folder_ + "/a._ux\r\n"
                         "4=Lang=en;Name=A\r\n"
                         "5=en;Name=A;File=" + folder_ + "/a._ux\r\n"
                         "6=Lang=ru;Name=A;B;File=" + folder_ + "/a._ux\r\n"
                         "7=Lang=en;Name=A;File=" + box_.path("a._ux") + "\r\n");
  brz9_ulist_guide guide(&user_);
  const std::vector<Entry> entries = Entries(&guide);
  ASSERT_EQ(entries.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    if (i == 6) {
      EXPECT_EQ(entries[i], (Entry{6, 18, "A;B", folder_ + "/a._ux"}));
    } else {
      EXPECT_EQ(entries[i].file, "") << i;
    }
  }
}

// Whether a user has lists is read from the catalogue once it has settled, and read again at the
// first question after any change of it: whoever made the change, however soon after the last one.
TEST_F(UlistGuideTest, WhetherAUserHasListsIsKeptUntilTheCatalogueChanges) {
  brz::fs::Calls().open = CountingOpen;
  const auto opens = [&](int asked, bool expected) {
    g_catalogue_opens = 0;
    for (int i = 0; i < asked; ++i) EXPECT_EQ(brz9_ulist_guide::has_lists(&user_), expected) << i;
    return g_catalogue_opens;
  };
  const auto stamp = [&](std::chrono::seconds ago) {
    stdfs::last_write_time(Catalogue(), stdfs::file_time_type::clock::now() - ago);
  };
  // Made by the first question (a file that was not there is neither read nor asked for a
  // holder), then read at every question while it is new.
  EXPECT_EQ(opens(1, false), 0);
  EXPECT_TRUE(stdfs::exists(Catalogue()));
  EXPECT_EQ(opens(2, false), 2);
  stamp(std::chrono::hours(1));
  EXPECT_EQ(opens(3, false), 1);

  // A list saved (and the catalogue deleted, as save_list does) is seen; another user's answer is
  // its own.
  Prim_User other(&module_);
  int32_t code = -1;
  ASSERT_TRUE(other.new_temp_user(&code));
  SaveUserList("mine", 2, "Mine");
  brz9_ulist_guide(&user_).delete_catalogue();
  EXPECT_EQ(opens(1, true), 0);
  EXPECT_FALSE(brz9_ulist_guide::has_lists(&other));
  stamp(std::chrono::hours(1));
  EXPECT_EQ(opens(2, true), 1);

  // Each change is seen, also one that keeps the time stamp or the size. The two catalogues have
  // the same size: only [ulist] lists entries.
  const std::string entry = "0=Lang=en;Name=Mine;File=" + folder_ + "/mine._ux\r\n";
  const std::string listing = "[status]\r\ncomplete=1\r\n[ulist]\r\n" + entry;
  const std::string empty = "[status]\r\ncomplete=1\r\n[ulisx]\r\n" + entry;
  ASSERT_EQ(listing.size(), empty.size());
  const auto replace = [&](const std::string& text) {
    const std::string fresh = Catalogue() + ".new";
    WriteFile(fresh, text);
    stdfs::last_write_time(fresh, stdfs::last_write_time(Catalogue()));
    stdfs::rename(fresh, Catalogue());
  };
  struct Change {
    const char* what;
    std::function<void()> make;
    bool lists;
  };
  const Change changes[] = {
      {"rewritten in place, shorter, at the same stamp",
       [&] {
         const auto at = stdfs::last_write_time(Catalogue());
         WriteFile(Catalogue(), "[status]\r\ncomplete=1\r\n");
         stdfs::last_write_time(Catalogue(), at);
       },
       false},
      {"rewritten in place with lists, settled at another stamp",
       [&] {
         WriteFile(Catalogue(), listing);
         stamp(std::chrono::hours(2));
       },
       true},
      {"rewritten in place at the same size, settled at another stamp",
       [&] {
         WriteFile(Catalogue(), empty);
         stamp(std::chrono::hours(3));
       },
       false},
      {"replaced by another file of the same size and stamp", [&] { replace(listing); }, true},
      {"replaced again the same way", [&] { replace(empty); }, false},
      {"deleted and made anew within the same second", [&] { brz9_ulist_guide(&user_).delete_catalogue(); }, true},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    change.make();
    EXPECT_EQ(brz9_ulist_guide::has_lists(&user_), change.lists);
    stamp(std::chrono::hours(4));
    EXPECT_EQ(opens(2, change.lists), 1);
  }

  // A settled catalogue that is not complete is rebuilt, as before.
  WriteFile(Catalogue(), "[status]\r\ncomplete=0\r\n");
  stamp(std::chrono::hours(5));
  EXPECT_TRUE(brz9_ulist_guide::has_lists(&user_));
  EXPECT_NE(ReadFile(Catalogue()).find("complete=1"), std::string::npos);
  brz::fs::Calls() = brz::fs::RealCalls();
}

// Saving a long list and cataloguing it, killed at any write point: every list file of the user
// folder opens whole (the older list or the new one with all of its items); afterwards the
// catalogue lists both.
TEST_F(UlistGuideTest, ASaveOrDeletionStoppedAtAnyMomentIsListedAsTheFolderHoldsIt) {
  SaveUserList("old", 2, "Old");
  // What a fresh guide lists is what the folder holds, at every point of the work. A missing or
  // incomplete catalogue is rebuilt from the folder by the next opening; the observer looks only
  // at a complete one (an opening of which writes nothing).
  auto listed_as_held = [&](const char* what, int64_t n) {
    if (ReadFile(Catalogue()).find("complete=1") == std::string::npos) return true;
    size_t files = 0;
    for (const auto& entry : stdfs::directory_iterator(folder_)) files += entry.path().extension() == "._ux";
    brz9_ulist_guide guide(&user_);
    const size_t entries = Entries(&guide).size();
    guide.close_catalogue();
    EXPECT_EQ(entries, files) << what << ", point " << n;
    return entries == files;
  };
  {
    brz9_ulist_guide guide(&user_);
    ASSERT_EQ(Entries(&guide).size(), 1u);  // the catalogue is made and complete
  }
  auto save = [&] {
    brz9_user_list list(nullptr, &user_, nullptr);
    brz9_ext_id id;
    id.from_text("DEMO:2");
    if (!list.begin_new() || !list.append(&id)) return false;
    list.add_title(18, "New");
    brz9_ulist_guide guide(&user_);
    return guide.store_list(&list, nullptr);
  };
  EXPECT_GT(crash_points::ObserveEachPoint(save, [&](int64_t n) { return listed_as_held("save", n); }), 0);
  auto remove = [&] {
    brz9_ulist_guide guide(&user_);
    return guide.delete_list(1);
  };
  EXPECT_GT(crash_points::ObserveEachPoint(remove, [&](int64_t n) { return listed_as_held("deletion", n); }), 0);
  brz9_ulist_guide guide(&user_);
  EXPECT_EQ(Entries(&guide).size(), 1u);
}

TEST_F(UlistGuideTest, ListsAndTheCatalogueStayWholeAtEveryWritePoint) {
  constexpr int32_t kItems = 20000;
  SaveUserList("old", 2, "Old");
  auto whole = [&](int64_t n) {
    bool ok = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != "._ux") continue;
      brz9_user_list list(nullptr, &user_, nullptr);
      const bool opened = list.open_in_folder(folder_.c_str(), name.c_str(), nullptr) == 1;
      const int32_t last = opened ? list.item_block()->FixGetMaxUsedNum() : -2;
      const bool full = name == "old._ux" ? last == 0 : last == kItems - 1;
      EXPECT_TRUE(opened && full) << "point " << n << ": " << name << " holds " << last + 1 << " items";
      ok = ok && opened && full;
    }
    return ok;
  };
  auto save = [&] {
    brz9_user_list list(nullptr, &user_, nullptr);
    if (!list.begin_new()) return false;
    brz9_ext_id id;
    char record[brz9_ext_id::kSize] = "DEMO";
    for (int32_t i = 1; i <= kItems; ++i) {
      EncodeInt32(record + brz9_ext_id::kSignSize, i);
      id.set_from_record(record);
      if (!list.append(&id)) return false;
    }
    list.add_title(18, "New");
    if (list.save_new_file(folder_.c_str(), nullptr, nullptr, 1, "new") != 1) return false;
    brz9_ulist_guide guide(&user_);
    guide.delete_catalogue();
    const bool listed = Entries(&guide).size() == 2;
    guide.close_catalogue();
    return listed;
  };
  const int64_t points = crash_points::ObserveEachPoint(save, whole);
  EXPECT_GT(points, 0);
  {
    brz9_ulist_guide guide(&user_);
    EXPECT_EQ(Entries(&guide).size(), 2u);
  }
  // The same save failing at each point with a full disc or an I/O error: the lists stay whole, a
  // save reported done left the new one, and a fresh guide lists the lists that are there. (The
  // first save also made the work blocks of the user's storage, so the later ones are counted anew.)
  const std::string added = folder_ + "/new._ux";
  auto prepare = [&] {
    std::filesystem::remove(added);
    std::filesystem::remove(folder_ + "/" + kUserListCatalogue);
  };
  prepare();
  bool saved_again = false;
  const int64_t later_points = static_cast<int64_t>(crash_points::ListPoints(save, &saved_again).size());
  EXPECT_TRUE(saved_again);
  for (int error : {ENOSPC, EIO}) {
    for (int64_t n = 0; n < later_points; ++n) {
      prepare();
      const crash_points::FailRun run = crash_points::FailingAtPoint(n, error, save);
      EXPECT_TRUE(run.reached) << "point " << n;
      EXPECT_TRUE(whole(n)) << "error " << error;
      const bool saved = std::filesystem::exists(added);
      EXPECT_TRUE(saved || !run.result) << "point " << n << " error " << error << ": reported as saved";
      brz9_ulist_guide guide(&user_);
      EXPECT_EQ(Entries(&guide).size(), saved ? 2u : 1u) << "point " << n << " error " << error;
    }
  }
}

}  // namespace
