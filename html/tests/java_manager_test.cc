// Tests of the script manager: the head, body-start and body-end blocks, global variables and their
// escaping, preload images, external scripts with their versioned copies, full tables, and the
// translated texts of the list-operation script writer.
#include "html/java_manager.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/page_fakes.h"
#include "html/tests/test_sinks.h"

namespace {

using page_fakes::FakeModule;
using page_fakes::TempFolder;

// A writer with fixed texts for the blocks it claims, and a mark in every block it is asked for.
class Writer : public java_UserText {
 public:
  // The three flags only decide what the has_ methods answer. The write_ methods give their text
  // whatever the flags are, so a test can see when a writer that claims nothing is asked all the
  // same.
  Writer(bool head, bool start, bool end, std::string mark)
      : head_(head), start_(start), end_(end), mark_(std::move(mark)) {}
  bool has_head_script() override { return head_; }
  bool has_body_start_script() override { return start_; }
  bool has_body_end_script() override { return end_; }
  // The letter names the block and the mark names the writer, so "hAhB" shows that both writers
  // were asked for the head block, A before B.
  void write_head_script(OutputSream* out) override { out->write(("h" + mark_).c_str(), -1); }
  void write_body_start_script(OutputSream* out) override { out->write(("s" + mark_).c_str(), -1); }
  void write_body_end_script(OutputSream* out) override { out->write(("e" + mark_).c_str(), -1); }

 private:
  bool head_, start_, end_;
  std::string mark_;
};

// Comparing the whole text fixes the order: variables and the image array share one script
// element, the external source follows, and the writers' texts come last in an element of their
// own.
TEST(JavaManagerTest, HeadScriptsInOrder) {
  java_Manager m;
  ASSERT_TRUE(m.set_global_var("isFocusedSearchBox", "false", false));
  // The last argument asks for quotes. The value it's is therefore written as 'it\'s', while the
  // bare false above stays a JavaScript literal.
  ASSERT_TRUE(m.set_global_var("title", "it's", true));
  // The first added image gets index 1 because index 0 already holds /pic/pix_blank.gif, which
  // also leads the expected array.
  EXPECT_EQ(m.add_image("/pic/a.png"), 1);
  m.set_image_preload(true);
  FakeModule module;
  ASSERT_TRUE(m.add_external_source(&module, "brz://H/lib/brz9_2007.js", 0, true));
  Writer a(true, false, false, "A");
  // B claims nothing, yet hB is expected: one claim opens the block, and then each added writer is
  // asked.
  Writer b(false, false, false, "B");
  ASSERT_TRUE(m.add_user_text(&a));
  ASSERT_TRUE(m.add_user_text(&b));
  RecordingSink out;
  m.write_head_scripts(&out);
  EXPECT_EQ(out.text(),
            "<script language='javascript'>\r\n<!--"
            "\r\nvar isFocusedSearchBox=false;"
            "\r\nvar title='it\\'s';"
            "\r\nImg = new Array('/pic/pix_blank.gif','/pic/a.png');"
            "\r\n// -->\r\n</script>\r\n"
            "\r\n<script language='javascript' src='brz://H/lib/brz9_2007.js'></script>\r\n"
            "<script language='javascript'>\r\n<!--\r\nhAhB\r\n// -->\r\n</script>\r\n");
}

TEST(JavaManagerTest, BlocksOnlyWhenSomethingClaimsThem) {
  java_Manager m;
  m.set_image_preload(true);
  m.add_image("/pic/a.png");
  Writer a(false, true, false, "A");
  Writer b(false, false, false, "B");
  m.add_user_text(&a);
  m.add_user_text(&b);
  RecordingSink out;
  m.write_head_scripts(&out);
  EXPECT_EQ(out.text(), "");  // no variables: no image array either; no head script claimed
  m.write_body_start_scripts(&out);
  EXPECT_EQ(out.text(), "<script language='javascript'>\r\n<!--\r\nsAsB\r\n// -->\r\n</script>\r\n");
  // The sink gathers text over several calls, so it is emptied before the body-end block is
  // checked.
  out.clear();
  m.write_body_end_scripts(&out);
  EXPECT_EQ(out.text(), "");
}

TEST(JavaManagerTest, VariableKeepsItsQuotingAndIsEscaped) {
  java_Manager m;
  m.set_global_var("v", "1", false);
  // The first call settles the quoting and later calls change only the value, so v is written as 2
  // without quotes.
  m.set_global_var("v", "2", true);
  ASSERT_NE(m.find_global_var("v"), nullptr);
  EXPECT_FALSE(m.find_global_var("v")->quoted());
  m.set_global_var("q", "a", true);
  // The reverse case: q was created quoted and stays so. The apostrophe gets a backslash, and the
  // angle brackets become \x3C and \x3E, because a literal </script> would end the script element
  // in the browser even inside a string.
  m.set_global_var("q", "</script>'", false);
  RecordingSink out;
  m.write_head_scripts(&out);
  EXPECT_NE(out.text().find("\r\nvar v=2;"), std::string::npos);
  EXPECT_NE(out.text().find("\r\nvar q='\\x3C/script\\x3E\\'';"), std::string::npos);
}

TEST(JavaManagerTest, TablesRefuseWhenFull) {
  java_Manager m;
  // Adding an image that is already present returns its index, here 0 for the blank one. That is
  // why the filling loop starts at 1.
  EXPECT_EQ(m.add_image("/pic/pix_blank.gif"), 0);
  for (int i = 1; i < java_Manager::kMaxImages; ++i) {
    ASSERT_EQ(m.add_image(("/pic/" + std::to_string(i)).c_str()), i);
  }
  EXPECT_EQ(m.add_image("/pic/one-more"), -1);
  // A full table still finds what it holds; only a new address gives -1.
  EXPECT_EQ(m.add_image("/pic/7"), 7);
  for (int i = 0; i < java_Manager::kMaxGlobalVars; ++i) {
    ASSERT_TRUE(m.set_global_var(("v" + std::to_string(i)).c_str(), "1", false));
  }
  EXPECT_FALSE(m.set_global_var("extra", "1", false));
  // Changing an existing variable needs no free slot, so it succeeds where the new name was
  // refused.
  EXPECT_TRUE(m.set_global_var("v3", "2", false));
  Writer w(true, false, false, "W");
  // Unlike images, writers are not merged when they repeat: the same one takes every slot. The
  // external sources below behave the same way with one address.
  for (int i = 0; i < java_Manager::kMaxUserTexts; ++i) ASSERT_TRUE(m.add_user_text(&w));
  EXPECT_FALSE(m.add_user_text(&w));
  FakeModule module;
  for (int i = 0; i < java_Manager::kMaxExternalSources; ++i) {
    ASSERT_TRUE(m.add_external_source(&module, "x.js", 0, true));
  }
  EXPECT_FALSE(m.add_external_source(&module, "x.js", 0, true));
}

TEST(JavaManagerTest, ExternalScriptUsesOrMakesItsVersionedCopy) {
  TempFolder tmp;
  page_fakes::stdfs::create_directories(tmp.path("home/lib"));
  FakeModule module;
  module.folder = tmp.path("home");

  // The versioned file exists: it is used and the unversioned one is not needed.
  page_fakes::write_file(tmp.path("home/lib/menu_3.js"), "var old=1;");
  java_ExternalSorce kept(&module, "menu", 3, false);
  EXPECT_STREQ(kept.address(), "brz://H/lib/menu_3.js");
  EXPECT_TRUE(module.fatal.empty());

  // Missing: made as a copy of the unversioned file.
  page_fakes::write_file(tmp.path("home/lib/menu.js"), "var fresh=2;\r\n");
  java_ExternalSorce copied(&module, "menu", 4, false);
  EXPECT_STREQ(copied.address(), "brz://H/lib/menu_4.js");
  EXPECT_EQ(page_fakes::read_file(tmp.path("home/lib/menu_4.js")), "var fresh=2;\r\n");
  // Making version 4 must leave the older version 3 as it was.
  EXPECT_EQ(page_fakes::read_file(tmp.path("home/lib/menu_3.js")), "var old=1;");
  EXPECT_TRUE(module.fatal.empty());

  // Neither file: the fatal report names the missing source; the page still refers to the address.
  java_ExternalSorce missing(&module, "gone", 1, false);
  ASSERT_EQ(module.fatal.size(), 1u);
  EXPECT_EQ(module.fatal[0], "err. open: " + tmp.path("home/lib/gone.js"));
  EXPECT_STREQ(missing.address(), "brz://H/lib/gone_1.js");
  // A failed copy must leave no file behind, since a later request for version 1 would find it and
  // use it instead of reporting the missing source.
  EXPECT_FALSE(page_fakes::stdfs::exists(tmp.path("home/lib/gone_1.js")));

  RecordingSink out;
  // With the last argument true the name is used as the address unchanged, with no version or
  // folder added. The src attribute stands in single quotes, so the apostrophe has to become &#39;
  // or the address would end after the a.
  java_ExternalSorce odd(&module, "a'b.js", 0, true);
  odd.write(&out);
  EXPECT_EQ(out.text(), "\r\n<script language='javascript' src='a&#39;b.js'></script>\r\n");
}

TEST(JavaManagerTest, ListOperationTextsAreTranslated) {
  TempFolder tmp;
  FakeModule module;
  // This user's translation puts the text in square brackets, so brackets in the output prove that
  // the text went through it.
  page_fakes::FakeUser user(tmp.pool());
  page_fakes::FakeSite site(&module, &user);
  struct Ulop : ULOP_java {
    using ULOP_java::ULOP_java;
    bool has_head_script() override { return true; }
    bool has_body_start_script() override { return false; }
    bool has_body_end_script() override { return false; }
  } ulop(&site);
  RecordingSink out;
  ulop.write_text(&out, 18, "choose_crit");
  EXPECT_EQ(out.text(), "[choose_crit]");
  std::string long_text(2000, 'x');
  out.clear();
  ulop.write_text(&out, 18, long_text.c_str());
  // The translation would be 2002 characters long with its brackets. It is cut to kTextSize - 1,
  // which leaves one byte for the closing NUL, and the final bracket is lost.
  EXPECT_EQ(out.text().size(), static_cast<size_t>(ULOP_java::kTextSize - 1));
}

}  // namespace
