// The command-line tail and the file dialog's filter rule.
#include "shell/command_tail.h"

#include <gtest/gtest.h>

namespace {

// Text rules without a window are checked here by tables and direct calls: what remains of a
// command line behind the program path, how a filter text becomes pairs of description and
// pattern, and which extension a saved name gets. An unclosed quote leaves no tail.
TEST(CommandTail, TextAfterTheProgramPathWithBlanksCollapsed) {
  const struct {
    const char* line;
    const char* tail;
  } kCases[] = {
      {"\"/opt/My App/brazenhall\"   $   /media/cd", "$ /media/cd"},
      {"\"/opt/My App/brazenhall\"", ""},
      {"\"/opt/My App/brazenhall\"   ", ""},
      {"/opt/b/brazenhall ~~~UNINSTALL~~~", "~~~UNINSTALL~~~"},
      {"/opt/b/brazenhall", ""},
      {"\"/opt/unclosed", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(command_tail(c.line), c.tail) << c.line;
  // The empty argument adds no second blank, and a double blank inside an argument shrinks to one.
  EXPECT_EQ(command_tail_of({"$", "", "/media/my  cd"}), "$ /media/my cd");
  EXPECT_EQ(command_tail_of({}), "");
}

TEST(CommandTail, FilterIsUsedAsItStandsOrMadeItsOwnDescription) {
  const file_filter both = make_file_filter("*.txt|*.txt");
  EXPECT_EQ(both.text, "*.txt|*.txt");
  EXPECT_EQ(both.default_extension, "*.txt");
  const file_filter bare = make_file_filter("*.txt");
  // A pattern without a '|' serves as its own description.
  EXPECT_EQ(bare.text, "*.txt|*.txt");
  ASSERT_EQ(bare.pairs.size(), 1u);
  EXPECT_EQ(bare.pairs[0].second, "*.txt");
  const file_filter two = make_file_filter("Text|*.txt|All|*.*");
  EXPECT_EQ(two.default_extension, "*.txt");
  ASSERT_EQ(two.pairs.size(), 2u);
  EXPECT_EQ(two.pairs[1].first, "All");
  EXPECT_EQ(two.pairs[1].second, "*.*");
}

TEST(CommandTail, DefaultExtensionIsAddedOnlyWhenTheNameHasNone) {
  EXPECT_EQ(with_default_extension("/home/u/list", "*.txt"), "/home/u/list.txt");
  EXPECT_EQ(with_default_extension("/home/u/list.csv", "*.txt"), "/home/u/list.csv");
  // The dot in the folder name "u.d" does not count as an extension.
  EXPECT_EQ(with_default_extension("/home/u.d/list", "*.txt"), "/home/u.d/list.txt");
  // "*.*" names no extension, so nothing is added.
  EXPECT_EQ(with_default_extension("/home/u/list", "*.*"), "/home/u/list");
}

}  // namespace
