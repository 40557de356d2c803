// Tests of the region script files: a file gives its script only for the very key it was written
// under and only when it is whole.
#include "pages/region_script_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/process.h"

namespace {

namespace sfs = std::filesystem;

class RegionScriptFileTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = (sfs::path(testing::TempDir()) /
               ("region_script_" + std::to_string(brz::CurrentProcessId()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name()))
                  .string();
    sfs::remove_all(folder_);
    sfs::create_directories(folder_);
  }
  void TearDown() override { sfs::remove_all(folder_); }

  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  std::string folder_;
};

TEST_F(RegionScriptFileTest, AScriptComesBackOnlyUnderItsOwnKey) {
  const std::string key = "program 1:2|geo 3:4\n<script>";
  // Scripts shorter and longer than one read of the file, and one with a NUL and line ends.
  for (const std::string& script : {std::string("}\r\n</script>"), std::string(100000, 'x') + "</script>",
                                    std::string("a\0b\r\n", 5), std::string()}) {
    const std::string path = region_script_file_path(folder_, key);
    ASSERT_TRUE(write_region_script_file(path, key, script));
    std::string read = "left";
    ASSERT_TRUE(read_region_script_file(path, key, &read)) << script.size();
    EXPECT_EQ(read, script);
    // A key that is a part of the kept one, or longer, or differs in one byte, finds nothing.
    for (const std::string& other : std::vector<std::string>{key.substr(0, key.size() - 1), key + "x", "program 1:2|geo 3:5\n<script>"}) {
      std::string none = "left";
      EXPECT_FALSE(read_region_script_file(path, other, &none)) << other;
      EXPECT_EQ(none, "left");
    }
  }
  std::string none;
  EXPECT_FALSE(read_region_script_file(folder_ + "/missing.kept", key, &none));
}

TEST_F(RegionScriptFileTest, AFileThatIsNotWholeIsNotUsed) {
  const std::string key = "k";
  const std::string script(50000, 's');
  const std::string path = region_script_file_path(folder_, key);
  ASSERT_TRUE(write_region_script_file(path, key, script));
  const std::string whole = Bytes(path);
  const std::string header = "brz region script\n1 50000\n";
  ASSERT_EQ(whole.substr(0, header.size()), header);
  for (const std::string& bytes : std::vector<std::string>{
           whole.substr(0, whole.size() - 1),  // cut in the script past the first read
        whole.substr(0, 1000),              // cut within the first read
        whole.substr(0, header.size() - 3), // cut in the lengths
        whole + "s",                        // longer than its lengths say
        std::string(),                      // empty
        "brz region script\n1 x\nks",       // lengths that are no numbers
        "brz region script\n1 1\r\nks",     // nor end their line
        "brz region scrip\n1 1\nks"}) {     // another first line
    Put(path, bytes);
    std::string read;
    EXPECT_FALSE(read_region_script_file(path, key, &read)) << bytes.substr(0, 40);
  }
  Put(path, "brz region script\n1 2\nkab");
  std::string read;
  EXPECT_TRUE(read_region_script_file(path, key, &read));
  EXPECT_EQ(read, "ab");
}

TEST_F(RegionScriptFileTest, AFolderHoldsFewFilesWhateverTheKeys) {
  std::set<std::string> paths;
  for (int i = 0; i < 1000; ++i) {
    const std::string path = region_script_file_path(folder_, "key " + std::to_string(i));
    EXPECT_EQ(sfs::path(path).parent_path().string(), folder_);
    paths.insert(path);
  }
  EXPECT_GT(paths.size(), 1u);
  EXPECT_LE(paths.size(), 16u);
  // A key that meets another's name replaces its file, and the other key then finds nothing.
  const std::string path = region_script_file_path(folder_, "key 0");
  std::string second;
  for (int i = 1; second.empty(); ++i) {
    if (region_script_file_path(folder_, "key " + std::to_string(i)) == path) second = "key " + std::to_string(i);
  }
  ASSERT_TRUE(write_region_script_file(path, "key 0", "first"));
  ASSERT_TRUE(write_region_script_file(path, second, "second"));
  std::string read;
  EXPECT_FALSE(read_region_script_file(path, "key 0", &read));
  EXPECT_TRUE(read_region_script_file(path, second, &read));
  EXPECT_EQ(read, "second");
  // Nothing but the kept files is left in the folder.
  for (const auto& entry : sfs::directory_iterator(folder_)) EXPECT_EQ(entry.path().string(), path);
}

}  // namespace
