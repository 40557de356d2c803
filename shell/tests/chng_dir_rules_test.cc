// The folder chooser's rules: the tail and parent of the start path, the result of a folder
// chosen in the list and of the close with the edit field's text.
#include "shell/chng_dir_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(ChngDirRulesTest, TheStartPathGivesItsTailAndTheParentShown) {
  const struct {
    const char* start;
    const char* tail;
    const char* parent;
  } kCases[] = {
      {"/home/u/Brazenhall", "Brazenhall", "/home/u"},
      {"/Brazenhall", "Brazenhall", "/"},  // the parent is the root
      {"/home/u/", "", "/home/u"},
      {"Brazenhall", "Brazenhall", "/"},
      {"", "", "/"},
  };
  for (const auto& c : kCases) {
    const chng_dir_start start = chng_dir_start_of(c.start);
    EXPECT_EQ(start.tail, c.tail) << c.start;
    EXPECT_EQ(start.parent, c.parent) << c.start;
  }
}

TEST(ChngDirRulesTest, AChosenFolderTakesTheTailAndTheCloseKeepsOrAddsIt) {
  EXPECT_EQ(chng_dir_changed("/opt", "Brazenhall"), "/opt/Brazenhall");
  EXPECT_EQ(chng_dir_changed("/", "Brazenhall"), "/Brazenhall");
  EXPECT_EQ(chng_dir_changed("/opt", ""), "/opt/");

  EXPECT_EQ(chng_dir_closed("/opt/Brazenhall", "Brazenhall"), "/opt/Brazenhall");
  EXPECT_EQ(chng_dir_closed("/srv/Brazenhall 9", "Brazenhall"), "/srv/Brazenhall 9") << "holding the tail is enough";
  EXPECT_EQ(chng_dir_closed("/srv", "Brazenhall"), "/srv/Brazenhall");
  EXPECT_EQ(chng_dir_closed("/srv/", "Brazenhall"), "/srv/Brazenhall");
}

}  // namespace
