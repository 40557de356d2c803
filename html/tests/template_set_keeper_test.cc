// Tests of the template sets kept between pages: a kept set serves the next page while its files
// stay as they were, and a source changed, a compiled file replaced or a file just written is seen.
#include "html/template_set_keeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "html/tests/template_test_util.h"
#include "platform/file_system.h"

namespace {

using template_test::TemplateFolder;
namespace stdfs = std::filesystem;

class TemplateSetKeeperTest : public TemplateFolder {
 protected:
  kept_template_set OpenSet(const char* extension) {
    return open_kept_template_set(pool_.get(), 0, patterns_.c_str(), "t", extension, nullptr);
  }
  // The whole template written without corrections.
  static std::string Page(const kept_template_set& set) {
    htm_bin_corrector nothing;
    return set.engine != nullptr ? Replay(set.engine.get(), &nothing) : "<none>";
  }
  // Gives a file a time stamp that far back, as an installed file has.
  void Age(const std::string& file, std::chrono::seconds ago) const {
    stdfs::last_write_time(PatternPath(file), stdfs::file_time_type::clock::now() - ago);
  }
  // The source t.htm written and compiled long ago, as an installed one is, its set kept once.
  void KeepInstalledSet(const std::string& source) {
    using namespace std::chrono_literals;
    WriteSource("t.htm", source);
    Age("t.htm", 1000s);
    keep_template_set(OpenSet("htm"));
    Age("t.bin", 900s);
  }
};

TEST_F(TemplateSetKeeperTest, AKeptSetServesUntilItsSourceChanges) {
  using namespace std::chrono_literals;
  WriteSource("t.htm", "<p>one</p>");
  Age("t.htm", 1000s);
  // Compiled by this open: the compiled file is new, so the set is not kept.
  kept_template_set first = OpenSet("htm");
  EXPECT_EQ(Page(first), "<p>one</p>");
  EXPECT_EQ(first.files_state, "");
  keep_template_set(std::move(first));

  Age("t.bin", 900s);
  kept_template_set second = OpenSet("htm");
  EXPECT_NE(second.files_state, "");
  EXPECT_EQ(Page(second), "<p>one</p>");
  const htm_bin_processor* kept = second.engine.get();
  keep_template_set(std::move(second));

  kept_template_set third = OpenSet("htm");
  EXPECT_EQ(third.engine.get(), kept);
  EXPECT_EQ(Page(third), "<p>one</p>");
  keep_template_set(std::move(third));

  // The source edited (later than the compiled file): the next page compiles and shows it.
  WriteSource("t.htm", "<p>two</p>");
  Age("t.htm", 800s);
  kept_template_set fourth = OpenSet("htm");
  EXPECT_NE(fourth.engine.get(), kept);
  EXPECT_EQ(Page(fourth), "<p>two</p>");
  keep_template_set(std::move(fourth));

  // Edited again just now, with the same size and the old time stamps put back within the tick:
  // a file this recent is never trusted, so every page opens the set anew.
  Age("t.bin", 700s);
  kept_template_set fifth = OpenSet("htm");
  EXPECT_EQ(Page(fifth), "<p>two</p>");
  keep_template_set(std::move(fifth));
  WriteSource("t.htm", "<p>six</p>");
  kept_template_set sixth = OpenSet("htm");
  EXPECT_EQ(Page(sixth), "<p>six</p>");
  EXPECT_EQ(sixth.files_state, "");
  keep_template_set(std::move(sixth));
}

// The opens of files, counted.
int g_opens = 0;
int CountedOpen(const char* path, int how) {
  ++g_opens;
  return brz::fs::RealCalls().open(path, how);
}

// A page's frame and its body each hold the set at once: the next pages get both kept ones back,
// and no file is opened for them.
TEST_F(TemplateSetKeeperTest, ASetHeldTwiceAtOnceIsKeptTwice) {
  KeepInstalledSet("<p>both</p>");
  for (int page = 0; page < 3; ++page) {
    g_opens = 0;
    brz::fs::Calls().open = CountedOpen;
    kept_template_set frame = OpenSet("htm");
    kept_template_set body = OpenSet("htm");
    brz::fs::Calls() = brz::fs::RealCalls();
    ASSERT_NE(frame.engine, nullptr);
    ASSERT_NE(body.engine, nullptr);
    EXPECT_NE(frame.engine.get(), body.engine.get());
    EXPECT_EQ(Page(frame), "<p>both</p>");
    EXPECT_EQ(Page(body), "<p>both</p>");
    if (page > 0) EXPECT_EQ(g_opens, 0) << "page " << page;
    keep_template_set(std::move(frame));
    keep_template_set(std::move(body));
  }
}

TEST_F(TemplateSetKeeperTest, AReplacedCompiledFileIsSeenOnTheNextPage) {
  using namespace std::chrono_literals;
  WriteSource("t.htm", "<p>old</p>");
  WriteSource("u.htm", "<p>new</p>");
  auto compiler = Engine();
  ASSERT_TRUE(compiler->open(patterns_.c_str(), "t", "htm", nullptr, false));
  ASSERT_TRUE(compiler->open(patterns_.c_str(), "u", "htm", nullptr, false));
  compiler->close();
  stdfs::remove(PatternPath("t.htm"));
  stdfs::remove(PatternPath("u.htm"));
  Age("t.bin", 1000s);
  Age("u.bin", 1000s);

  kept_template_set first = OpenSet("bin");
  EXPECT_EQ(Page(first), "<p>old</p>");
  const htm_bin_processor* kept = first.engine.get();
  keep_template_set(std::move(first));
  kept_template_set second = OpenSet("bin");
  EXPECT_EQ(second.engine.get(), kept);
  keep_template_set(std::move(second));

  // Another compiled file renamed into its place, with the same time stamp.
  stdfs::rename(PatternPath("u.bin"), PatternPath("t.bin"));
  kept_template_set third = OpenSet("bin");
  EXPECT_NE(third.engine.get(), kept);
  EXPECT_EQ(Page(third), "<p>new</p>");
  keep_template_set(std::move(third));

  // Gone: the page finds no set, as without keeping.
  stdfs::remove(PatternPath("t.bin"));
  EXPECT_EQ(OpenSet("bin").engine, nullptr);
}

// Every look at a file by name, counted.
int g_looks = 0;
int CountedStat(const char* path, brz::fs::FileStat* out) {
  ++g_looks;
  return brz::fs::RealCalls().stat(path, out);
}
int CountedLstat(const char* path, brz::fs::FileStat* out) {
  ++g_looks;
  return brz::fs::RealCalls().lstat(path, out);
}

// The set of t.htm opened, with the files opened or looked at by name meanwhile counted.
kept_template_set OpenSetCounting(ExDBSet* pool, const std::string& patterns, int* looks) {
  g_opens = 0;
  g_looks = 0;
  brz::fs::Calls().open = CountedOpen;
  brz::fs::Calls().stat = CountedStat;
  brz::fs::Calls().lstat = CountedLstat;
  kept_template_set set = open_kept_template_set(pool, 0, patterns.c_str(), "t", "htm", nullptr);
  brz::fs::Calls() = brz::fs::RealCalls();
  *looks = g_opens + g_looks;
  return set;
}

// A process of one request trusts its kept sets: a set compiled just now is kept all the same,
// the later pages of the request get it back without a file opened or looked at, and they go on
// showing it as it was when it opened.
TEST_F(TemplateSetKeeperTest, AProcessOfOneRequestKeepsItsSetsWithoutAskingAfterTheirFiles) {
  WriteSource("t.htm", "<p>first</p>");
  TrustKeptTemplateSets(true);
  kept_template_set opened = OpenSet("htm");
  EXPECT_EQ(Page(opened), "<p>first</p>");
  const htm_bin_processor* kept = opened.engine.get();
  keep_template_set(std::move(opened));
  WriteSource("t.htm", "<p>second</p>");
  for (int page = 0; page < 2; ++page) {
    int looks = 0;
    kept_template_set again = OpenSetCounting(pool_.get(), patterns_, &looks);
    EXPECT_EQ(again.engine.get(), kept);
    EXPECT_EQ(looks, 0) << "page " << page;
    EXPECT_EQ(Page(again), "<p>first</p>");
    keep_template_set(std::move(again));
  }
  TrustKeptTemplateSets(false);
  // A process that serves page after page sees the edit.
  kept_template_set later = OpenSet("htm");
  EXPECT_EQ(Page(later), "<p>second</p>");
}

// A process that serves page after page watches the folders of a kept set's files: while nothing
// changes in them, the set serves without a look at its files; a change in one of them (a time
// stamp set, a source edited) is looked at on the next page.
TEST_F(TemplateSetKeeperTest, AKeptSetServesWithoutALookAtItsFilesUntilTheirFoldersChange) {
  using namespace std::chrono_literals;
  KeepInstalledSet("<p>one</p>");
  auto looks = [&](std::string* page) {
    int looked = 0;
    kept_template_set set = OpenSetCounting(pool_.get(), patterns_, &looked);
    *page = Page(set);
    keep_template_set(std::move(set));
    return looked;
  };
  std::string page;
  EXPECT_GT(looks(&page), 0) << "the first page after the compiled file aged looks at the files";
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(looks(&page), 0) << "page " << i;
    EXPECT_EQ(page, "<p>one</p>");
  }
  // Its time stamps put back as they were: the files look the same, and the kept set serves on.
  Age("t.bin", 900s);
  EXPECT_GT(looks(&page), 0);
  EXPECT_EQ(page, "<p>one</p>");
  EXPECT_EQ(looks(&page), 0);
  // The source edited: seen on the next page.
  WriteSource("t.htm", "<p>two</p>");
  Age("t.htm", 800s);
  EXPECT_GT(looks(&page), 0);
  EXPECT_EQ(page, "<p>two</p>");
}

// A source edited while a page looks at the set's files, just after its look at the source, is
// seen on the next page: the folder is watched again before the look.
std::function<void()> g_after_source_look;
int StatThenChange(const char* path, brz::fs::FileStat* out) {
  const int result = brz::fs::RealCalls().stat(path, out);
  if (g_after_source_look && stdfs::path(path).filename() == "t.htm") {
    std::function<void()> change = std::move(g_after_source_look);
    g_after_source_look = nullptr;
    change();
  }
  return result;
}

TEST_F(TemplateSetKeeperTest, ASourceEditedWhileAPageLooksAtTheFilesIsSeenOnTheNextPage) {
  KeepInstalledSet("<p>one</p>");
  kept_template_set first = OpenSet("htm");
  ASSERT_EQ(Page(first), "<p>one</p>");
  keep_template_set(std::move(first));
  // The folder moved away and back: its watch ends, its files are as they were.
  const std::string away = patterns_ + ".away";
  stdfs::rename(patterns_, away);
  stdfs::rename(away, patterns_);
  g_after_source_look = [&] { WriteSource("t.htm", "<p>two</p>"); };
  brz::fs::Calls().stat = StatThenChange;
  kept_template_set looked = OpenSet("htm");
  brz::fs::Calls() = brz::fs::RealCalls();
  ASSERT_FALSE(g_after_source_look) << "the page looked at the source";
  EXPECT_EQ(Page(looked), "<p>one</p>") << "the edit came after the look";
  keep_template_set(std::move(looked));
  kept_template_set next = OpenSet("htm");
  EXPECT_EQ(Page(next), "<p>two</p>");
  keep_template_set(std::move(next));
}

}  // namespace
