// Tests of the in-memory company map and container pages: every company read through the cache
// is the one the container stream reads, through mapped containers and through pages read, also
// when the budget keeps one page at a time and the companies lie in several containers, and in a
// process that reads its companies without mappings; positions outside the map or the containers
// read nothing.
#include "model/company_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "model/atom_environment.h"
#include "model/company_map.h"
#include "model/demo_edition_builder.h"
#include "model/tests/company_test_support.h"
#include "model/zeq_company.h"
#include "platform/file_system.h"
#include "storage/ex_data_block.h"
#include "storage/mapping_rule.h"

namespace {

class CompanyCacheTest : public company_test::FolderTest {
 protected:
  static constexpr int64_t kCompanies = 400;

  // The edition is built once for the suite.
  static void SetUpTestSuite() {
    demo_edition_options options;
    options.companies = kCompanies;
    options.container_bytes = 150000;  // several containers of more than one page
    demo_edition_summary summary;
    *built_ = company_test::BuildSuiteDemo("company_cache", options, &summary, error_.get());
    if (!built_->empty() && summary.containers < 2) {
      std::filesystem::remove_all(*built_);
      built_->clear();
    }
  }
  static void TearDownTestSuite() {
    if (!built_->empty()) std::filesystem::remove_all(*built_);
  }

  void SetUp() override {
    FolderTest::SetUp();
    ASSERT_FALSE(built_->empty()) << *error_;
    std::filesystem::copy(*built_, Path("db"), std::filesystem::copy_options::recursive);
    edition_ = Path("db") + "/" + kDemoEditionFolder;
    ASSERT_TRUE(map_.open(edition_.c_str()));
    ASSERT_TRUE(stream_.set_folder(edition_.c_str()));
    store_.Create(nullptr, 32768, Path("store.$$$").c_str());
    environment_ = std::make_unique<zeq_atoms_environment>(&store_, true);
    direct_ = std::make_unique<zeq_company>(environment_.get());
    cached_ = std::make_unique<zeq_company>(environment_.get());
  }
  void TearDown() override {
    cached_.reset();
    direct_.reset();
    environment_.reset();
    store_.FreeAndCloseAll(1);
    FolderTest::TearDown();
  }
  // The tree of a record as written back, for comparing two reads.
  std::string Tree(zeq_company* record) {
    const std::string path = Path("tree.txt");
    int32_t n = 0;
    {
      bbe_OutStream_file out(path.c_str());
      n = record->write_record(&out, nullptr, true);
      EXPECT_TRUE(out.flush());
    }
    EXPECT_GT(n, 0);
    return Bytes(path);
  }
  // Reads company n both ways; the trees must be equal.
  void ExpectSame(zeq_company_cache* cache, int64_t n) {
    ASSERT_TRUE(read_company_at(direct_.get(), &stream_, &map_, n)) << n;
    const std::string expected = Tree(direct_.get());
    ASSERT_TRUE(read_company_cached(cached_.get(), cache, n)) << n;
    EXPECT_EQ(cached_->Sign->ID, n + 1);
    EXPECT_EQ(Tree(cached_.get()), expected) << n;
  }

  static inline std::unique_ptr<std::string> built_ = std::make_unique<std::string>();
  static inline std::unique_ptr<std::string> error_ = std::make_unique<std::string>();
  std::string edition_;
  zeq_map map_;
  zeq_container stream_;
  ExDataBlock store_;
  std::unique_ptr<zeq_atoms_environment> environment_;
  std::unique_ptr<zeq_company> direct_;
  std::unique_ptr<zeq_company> cached_;
};

// Containers that cannot be mapped are read in pages.
const void* NoMapping(int, int64_t) { return nullptr; }

TEST_F(CompanyCacheTest, EveryCompanyReadsAsFromTheContainers) {
  for (const bool mapped : {true, false}) {
    if (!mapped) brz::fs::Calls().map = NoMapping;
    zeq_company_cache cache(edition_.c_str(), &map_);
    for (int64_t n = 0; n < kCompanies; ++n) ExpectSame(&cache, n);
    // Companies and their signs alike, read again from what the cache holds (a mapped container
    // is one run: no sign lies across two pages).
    for (int64_t n = kCompanies - 1; n >= 0; n -= 7) {
      ExpectSame(&cache, n);
      cached_->reset();
      const bool sign = read_company_sign_cached(cached_.get(), &cache, n);
      if (mapped) {
        EXPECT_TRUE(sign) << n;
      }
      if (sign) {
        EXPECT_EQ(cached_->Sign->ID, n + 1) << n;
      }
    }
    if (mapped) EXPECT_EQ(cache.cached_bytes(), 0);
    else EXPECT_GT(cache.cached_bytes(), 0);
    // Outside the map: nothing.
    EXPECT_FALSE(read_company_cached(cached_.get(), &cache, kCompanies)) << mapped;
    EXPECT_FALSE(read_company_cached(cached_.get(), &cache, -1)) << mapped;
  }
  brz::fs::Calls() = brz::fs::RealCalls();
}

TEST_F(CompanyCacheTest, ASmallBudgetKeepsReadingRight) {
  brz::fs::Calls().map = NoMapping;
  zeq_company_cache cache(edition_.c_str(), &map_, 1);  // one page at a time
  std::mt19937 random(7);
  std::uniform_int_distribution<int64_t> pick(0, kCompanies - 1);
  for (int i = 0; i < 200; ++i) ExpectSame(&cache, pick(random));
  EXPECT_EQ(cache.cached_bytes(), kCompanyCachePageBytes);
  brz::fs::Calls() = brz::fs::RealCalls();
}

// Counts the mappings made while counting is on, and makes them.
int g_mappings = 0;
bool g_counting = false;
const void* CountedMapping(int fd, int64_t size) {
  if (g_counting) ++g_mappings;
  return brz::fs::RealCalls().map(fd, size);
}

// A process that reads its companies without mappings maps neither the map nor a container, and
// reads every company, sign and map item as a mapping process does, in small pages.
TEST_F(CompanyCacheTest, WithoutMappingsTheSameCompaniesAreReadAndNothingIsMapped) {
  brz::fs::Calls().map = CountedMapping;
  SetReadsWithoutMapping(true);
  g_mappings = 0;
  zeq_map map;
  ASSERT_TRUE(map.open(edition_.c_str()));
  zeq_company_cache cache(edition_.c_str(), &map);
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> pick(0, kCompanies - 1);
  int signs = 0;
  for (int i = 0; i < 300; ++i) {
    const int64_t n = i < kCompanies / 4 ? i * 4 : pick(random);
    ASSERT_TRUE(read_company_at(direct_.get(), &stream_, &map_, n)) << n;
    const std::string expected = Tree(direct_.get());
    char item[kMapItemSize];
    ASSERT_TRUE(map_.copy_entry(n, item));
    g_counting = true;
    const char* read_item = map.record_at(n);
    ASSERT_NE(read_item, nullptr) << n;
    EXPECT_EQ(std::string(read_item, kMapItemSize), std::string(item, kMapItemSize)) << n;
    const zeq_map_record r = zeq_map_record::decode(item);
    EXPECT_EQ(map.find(r.SrcBase, r.ID), n);
    cached_->reset();
    if (read_company_sign_cached(cached_.get(), &cache, n)) {
      ++signs;
      EXPECT_EQ(cached_->Sign->ID, n + 1) << n;
    }
    const bool read = read_company_cached(cached_.get(), &cache, n);
    g_counting = false;
    ASSERT_TRUE(read) << n;
    EXPECT_EQ(Tree(cached_.get()), expected) << n;
  }
  EXPECT_EQ(g_mappings, 0);
  EXPECT_GT(signs, 0);
  // One company of a fresh cache costs the small pages it lies on.
  zeq_company_cache one(edition_.c_str(), &map);
  ASSERT_TRUE(read_company_cached(cached_.get(), &one, kCompanies / 2));
  EXPECT_GT(one.cached_bytes(), 0);
  EXPECT_LE(one.cached_bytes(), 2 * kCompanyReadPageBytes);
  SetReadsWithoutMapping(false);
  brz::fs::Calls() = brz::fs::RealCalls();
}

TEST_F(CompanyCacheTest, PositionsOutsideTheContainersReadNothing) {
  zeq_company_cache cache(edition_.c_str(), &map_);
  char c = 0;
  for (const bbe_InStream_position& p : {bbe_InStream_position{-1, 0}, bbe_InStream_position{32, 0},
                                         bbe_InStream_position{0, -5},
                                         bbe_InStream_position{0, 0x7FFFFFFF},
                                         bbe_InStream_position{30, 0}}) {
    cache.set_position(p);
    EXPECT_FALSE(cache.get_char(&c)) << p.container << " " << p.offset;
  }
  // A container file removed before first use gives an empty record.
  std::filesystem::remove(edition_ + "/cnt[0].bin");
  zeq_company_cache without(edition_.c_str(), &map_);
  EXPECT_FALSE(read_company_cached(cached_.get(), &without, 0));
  EXPECT_FALSE(cached_->Name->is_set());
}

}  // namespace
