// Tests of the folder scan: order, unpack names, links and limits.
#include "online/files_tree_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/tests/test_peers.h"
#include "storage/ex_db_set.h"

namespace {

using online_test::TestFolder;
using online_test::WriteFile;
namespace stdfs = std::filesystem;

// Turns each entry into one text, such as "d b/Z" for a folder or "f b/y._ > y.dat" for a file
// with an unpack name, so that order, kind and names are compared at once.
std::vector<std::string> Entries(files_tree_scan* scan) {
  std::vector<std::string> out;
  // last_index() is inclusive and is -1 for an empty scan, which skips the loop.
  for (int32_t i = 0; i <= scan->last_index(); ++i) {
    char path[files_tree_scan::kPathSize], unpack[files_tree_scan::kUnpackSize];
    bool is_folder = false;
    EXPECT_TRUE(scan->get_entry(i, path, &is_folder, unpack));
    out.push_back(std::string(is_folder ? "d " : "f ") + path + (unpack[0] ? " > " + std::string(unpack) : ""));
  }
  return out;
}

TEST(FilesTreeScanTest, ListsTheTreeSortedByteWiseWithUnpackNames) {
  TestFolder dir("scan");
  const std::string top = dir / "top";
  stdfs::create_directories(top + "/b/Z");
  stdfs::create_directories(top + "/a");
  WriteFile(top + "/b/Z/x", "");
  WriteFile(top + "/b/y._", "");
  WriteFile(top + "/b/brz_pack.inf", "[unpack]\r\ny._=y.dat\r\n");
  WriteFile(top + "/a.txt", "");
  WriteFile(top + "/B.txt", "");
  WriteFile(top + "/.hidden", "");
  // Neither the link nor anything behind it may be listed, and the hidden file is left out as
  // well.
  stdfs::create_directory_symlink("/etc", top + "/etc");
  ExDBSet set(dir.path().c_str());
  files_tree_scan scan(&set, 0);
  ASSERT_TRUE(scan.fts_scan(top.c_str())) << scan.error();
  // Bytes decide the order, so capitals come first: "B.txt" before "a", and "b/Z" before
  // "b/brz_pack.inf". A folder comes directly before its contents.
  EXPECT_EQ(Entries(&scan), (std::vector<std::string>{"f B.txt", "d a", "f a.txt", "d b", "d b/Z", "f b/Z/x",
                                                      "f b/brz_pack.inf", "f b/y._ > y.dat"}));
  EXPECT_EQ(scan.Find("b/Z", 0), 4);
  EXPECT_EQ(scan.Find("c", 0), -1);
  char path[files_tree_scan::kPathSize];
  bool is_folder;
  // Eight entries end at index 7, so 8 is the first one out of range.
  EXPECT_FALSE(scan.get_entry(8, path, &is_folder, nullptr));
}

TEST(FilesTreeScanTest, LongPathsAndUnsafeUnpackNamesFailTheScan) {
  TestFolder dir("scan-limits");
  ExDBSet set(dir.path().c_str());
  const std::string top = dir / "top";
  stdfs::create_directories(top + "/" + std::string(100, 'a'));
  // The path below the top is 100 + 1 + 27 = 128 bytes, which is too long; the error must name the
  // file.
  WriteFile(top + "/" + std::string(100, 'a') + "/" + std::string(27, 'b'), "");
  files_tree_scan scan(&set, 0);
  EXPECT_FALSE(scan.fts_scan(top.c_str()));
  EXPECT_NE(scan.error().find(std::string(27, 'b')), std::string::npos);
  // A failed scan offers no partial list.
  EXPECT_EQ(scan.last_index(), -1);
  stdfs::remove_all(top);
  stdfs::create_directories(top);
  WriteFile(top + "/f", "");
  // An unpack name may not contain a folder part, and 128 bytes are one too many: the same line
  // with 127 passes below.
  for (const std::string& bad : {std::string("../f"), std::string("a/b"), std::string(128, 'n')}) {
    WriteFile(top + "/brz_pack.inf", "[unpack]\nf=" + bad + "\n");
    EXPECT_FALSE(scan.fts_scan(top.c_str())) << bad;
    EXPECT_NE(scan.error().find("brz_pack.inf"), std::string::npos);
  }
  WriteFile(top + "/brz_pack.inf", "[unpack]\nf=" + std::string(127, 'n') + "\n");
  EXPECT_TRUE(scan.fts_scan(top.c_str()));
  EXPECT_FALSE(scan.fts_scan((dir / "none").c_str()));
}

}  // namespace
