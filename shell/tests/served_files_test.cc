// The own scheme's files: only regular files inside the roots, by plain names, no link out.
#include "shell/served_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "site/brz_addresses.h"
#include "tools/tests/service_harness.h"

namespace {

namespace fs = std::filesystem;

// Checks how an address of the own scheme becomes a file path, and how a path gets its content
// type. Folders are registered as roots first; resolve then either gives the real path of a
// regular file below one of them or refuses with a reason. The test builds a root beside an
// outside folder, with links leading both ways, so that each refusal has an existing target
// wherever it matters.
TEST(ServedFiles, ServesRegularFilesInsideTheRootsOnly) {
  brz_test::TestFolder folder("served_files");
  const std::string root = folder / "program";
  fs::create_directories(root + "/lib");
  fs::create_directories(folder / "outside");
  std::ofstream(root + "/lib/brz9_2007.css") << "body{}";
  std::ofstream(folder / "outside/secret.txt") << "no";
  std::ofstream(root + "/lib/.hidden") << "no";
  fs::create_symlink(folder / "outside/secret.txt", root + "/lib/out.txt");
  fs::create_symlink(root + "/lib/brz9_2007.css", root + "/lib/in.css");
  served_files files;
  files.add_root(root);
  // A root that does not exist is not taken in, which leaves a count of one.
  files.add_root(folder / "missing");
  ASSERT_EQ(files.roots().size(), 1u);
  // The address carries the whole path of the root, so the table's addresses are built from the
  // test folder at run time.
  const std::string base = brz_file_address(root.c_str());
  const struct {
    std::string address;
    bool served;
  } kCases[] = {
      {base + "/lib/brz9_2007.css", true},
      {base + "/lib/in.css", true},                        // a link that stays inside
      {base + "/lib/brz9_2007.css?v=2", true},             // the query is not part of the path
      {base + "/lib/..%2F..%2Foutside%2Fsecret.txt", false},  // encoded separators
      {base + "/lib/%2e%2e/%2e%2e/outside/secret.txt", false},
      {base + "/lib/out.txt", false},                      // a link that leads out
      {base + "/lib/.hidden", false},                      // no plain name
      {base + "/lib", false},                              // a folder
      {base + "/lib/none.css", false},
      {brz_file_address((folder / "outside/secret.txt").c_str()), false},
      {"brz://brazenhall.invalid/lib/..%2F..%2Fetc%2Fpasswd", false},
      {"http://brazenhall.invalid" + root.substr(0) + "/lib/brz9_2007.css", false},
  };
  for (const auto& c : kCases) {
    // Fresh strings for each row, so a path or reason left by an earlier row cannot satisfy the
    // checks.
    std::string path;
    std::string reason;
    EXPECT_EQ(files.resolve(c.address.c_str(), &path, &reason), c.served) << c.address << ": " << reason;
    if (c.served) {
      // The three served rows share one expected path: in.css comes back as the file it links to,
      // not under the link's own name.
      EXPECT_EQ(path, fs::canonical(root + "/lib/brz9_2007.css").string());
    } else {
      EXPECT_FALSE(reason.empty()) << c.address;
    }
  }
}

TEST(ServedFiles, ContentTypesGoByExtensionWithoutCase) {
  EXPECT_STREQ(served_content_type("/a/00000001.htm"), "text/html; charset=utf-8");
  EXPECT_STREQ(served_content_type("/a/B.HTML"), "text/html; charset=utf-8");
  EXPECT_STREQ(served_content_type("/a/x.GIF"), "image/gif");
  EXPECT_STREQ(served_content_type("/a/s.js"), "text/javascript");
  EXPECT_STREQ(served_content_type("/a/brz9_2007.css"), "text/css");
  // An extension without a type of its own falls back to plain bytes.
  EXPECT_STREQ(served_content_type("/a/data.dat"), "application/octet-stream");
}

}  // namespace
