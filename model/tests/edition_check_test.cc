// The checks of an edition's files on small fixtures: a saved block's header against its file, the
// quick check's sample of the map against the full check's every item, and the users' texts.
#include "model/edition_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/company_map.h"
#include "storage/coding.h"
#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

namespace {

namespace fs = std::filesystem;

class EditionCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = (fs::path(::testing::TempDir()) /
               ("edition_check_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // co_reg.bin as the system writes it: one saved block of `items` 12-byte items, pages of 120.
  void WriteRegistrator(int32_t items) const {
    ExDataBlock block;
    ASSERT_EQ(block.Create(nullptr, 120, 12, Path("work.tmp").c_str()), 1);
    for (int32_t i = 0; i < items; ++i) std::memset(block.FixGetMem(), i, 12);
    const FileHandle file = FileCreate(Path("co_reg.bin").c_str());
    ASSERT_NE(file, kNoFile);
    ASSERT_EQ(block.Save(file), 0);
    FileClose(file);
  }

  // A map of n companies in container 0, each a 3-byte tree, and the container.
  void WriteCompanies(int32_t n) const {
    std::string map;
    std::string container;
    for (int32_t i = 0; i < n; ++i) {
      zeq_map_record record{};
      std::strcpy(record.SrcBase, "DEMO");
      record.ID = i + 1;
      record.container = 0;
      record.offset = static_cast<int32_t>(container.size());
      char item[kMapItemSize];
      record.encode(item);
      map.append(item, sizeof item);
      container += "\x01x\x02";
    }
    Write("map.bin", map);
    Write("cnt[0].bin", container);
  }

  // The checks that did not hold, as "<file>: <check>" lines.
  static std::string Failed(const std::vector<edition_finding>& findings) {
    std::string out;
    for (const edition_finding& f : findings) {
      if (!f.whole) out += f.file + ": " + f.check + "\n";
    }
    return out;
  }

  std::string folder_;
};

TEST_F(EditionCheckTest, ABlockHeaderIsCheckedAgainstItsFile) {
  WriteRegistrator(25);  // 2 full pages of 10 items and 5 items on the last
  const std::string whole = Read("co_reg.bin");
  {
    std::vector<edition_finding> findings;
    EXPECT_TRUE(check_edition_part(folder_.c_str(), edition_part::kRegistrator, true, &findings)) << Failed(findings);
  }
  struct header_case {
    const char* name;
    int32_t at;         // offset of the u32 field in the 120-byte header (-1: the label)
    uint32_t value;
    const char* check;  // the finding that names it
  };
  const std::vector<header_case> cases = {
      {"label zeroed", -1, 0, "block header at 0: label"},
      {"page size 0", 32, 0, "page and item sizes"},
      {"item size above the page size", 36, 121, "page and item sizes"},
      {"items on a page not page / item size", 40, 11, "page and item sizes"},
      {"last page 0x7fffffff", 44, 0x7fffffff, "pages inside the file"},
      {"last page one too far", 44, 3, "pages inside the file"},
      {"bytes on the last page above the page size", 48, 121, "page and item sizes"},
      {"items on the last page 0x7fffffff", 52, 0x7fffffff, "page and item sizes"},
      {"items on the last page not its bytes", 52, 4, "page and item sizes"},
      {"another item size", 36, 10, "page and item sizes"},
  };
  for (const header_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = whole;
    if (c.at < 0) {
      std::memset(bytes.data(), 0, 32);
    } else {
      EncodeFixed32(bytes.data() + c.at, c.value);
    }
    Write("co_reg.bin", bytes);
    std::vector<edition_finding> findings;
    EXPECT_FALSE(check_edition_part(folder_.c_str(), edition_part::kRegistrator, false, &findings));
    EXPECT_NE(Failed(findings).find(c.check), std::string::npos) << Failed(findings);
  }
  // The file cut inside the last page.
  Write("co_reg.bin", whole.substr(0, whole.size() - 1));
  std::vector<edition_finding> findings;
  EXPECT_FALSE(check_edition_part(folder_.c_str(), edition_part::kRegistrator, false, &findings));
  EXPECT_NE(Failed(findings).find("pages inside the file"), std::string::npos) << Failed(findings);
}

TEST_F(EditionCheckTest, TheQuickCheckSamplesTheMapAndTheFullCheckReadsEveryItem) {
  constexpr int32_t kCompanies = 1000;
  WriteCompanies(kCompanies);
  std::vector<edition_finding> findings;
  ASSERT_TRUE(check_edition_part(folder_.c_str(), edition_part::kContainers, true, &findings)) << Failed(findings);
  // Company 500 is no sample of 64 evenly spread over 1000 (0, 15, 31, ... 492, 507, ...): its
  // place in the map points into the middle of a tree.
  std::string map = Read("map.bin");
  EncodeInt32(map.data() + 500 * kMapItemSize + 24, 500 * 3 + 1);
  Write("map.bin", map);
  findings.clear();
  EXPECT_TRUE(check_edition_part(folder_.c_str(), edition_part::kContainers, false, &findings)) << Failed(findings);
  findings.clear();
  EXPECT_FALSE(check_edition_part(folder_.c_str(), edition_part::kContainers, true, &findings));
  EXPECT_NE(Failed(findings).find("map.bin: item 500: a tree starts at its place"), std::string::npos)
      << Failed(findings);
  // The last company is always a sample: past the container's end.
  EncodeInt32(map.data() + (kCompanies - 1) * kMapItemSize + 24, kCompanies * 3);
  Write("map.bin", map);
  findings.clear();
  EXPECT_FALSE(check_edition_part(folder_.c_str(), edition_part::kContainers, false, &findings));
  EXPECT_NE(Failed(findings).find("item 999"), std::string::npos) << Failed(findings);
}

TEST_F(EditionCheckTest, AContainerCutInsideATreeIsDamagedAtAQuickCheck) {
  WriteCompanies(10);
  Write("cnt[0].bin", Read("cnt[0].bin").substr(0, 29));  // the tenth tree loses its close
  std::vector<edition_finding> findings;
  EXPECT_FALSE(check_edition_part(folder_.c_str(), edition_part::kContainers, false, &findings));
  EXPECT_NE(Failed(findings).find("cnt[0].bin: ends with the close of a tree"), std::string::npos)
      << Failed(findings);
}

TEST(EditionDamageTextTest, EachPartHasAMessageWithTheDatabaseName) {
  for (int32_t n = 0; n < kEditionPartCount; ++n) {
    const BuiltInText& text = edition_damage_text(static_cast<edition_part>(n));
    SCOPED_TRACE(text.id);
    EXPECT_TRUE(BuiltInTextFits(text));
    const std::string russian = text.russian;
    ASSERT_NE(russian.find("%s"), std::string::npos);
    EXPECT_EQ(russian.find("%s", russian.find("%s") + 1), std::string::npos);
    EXPECT_STRNE(edition_part_name(static_cast<edition_part>(n)), "");
  }
}

}  // namespace
