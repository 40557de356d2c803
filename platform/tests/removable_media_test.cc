// The removable media lister: the real one gives existing mount points; a test lister replaces it
// and the real one comes back.
#include "platform/removable_media.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> Planted() { return {"/media/planted"}; }

TEST(RemovableMediaTest, TheSeamReplacesTheRealListerAndGivesItBack) {
  for (const std::string& folder : brz::RemovableMediaFolders()) {
    EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  EXPECT_EQ(brz::SetRemovableMediaLister(Planted), nullptr);
  EXPECT_EQ(brz::RemovableMediaFolders(), (std::vector<std::string>{"/media/planted"}));
  EXPECT_EQ(brz::SetRemovableMediaLister(nullptr), &Planted);
  EXPECT_NE(brz::RemovableMediaFolders(), (std::vector<std::string>{"/media/planted"}));
}

}  // namespace
