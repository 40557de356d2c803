// Tests of Vl_Collector: sorted collection with merging of equal records, record numbers, and the
// files' life.
#include "storage/vl_collector.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/coding.h"
#include "storage/tests/file_set_test_support.h"

namespace {

using fileset_test::FileSetTest;

// Records: i32 key @0, i32 times seen @4, i32 record number @8. The record being collected is
// `key`; merging counts one more sighting and gives the new count.
class CountedKey : public collector_record_type {
 public:
  int32_t record_size() override { return 12; }
  int compare(const void* stored, ExDataBlock* heap) override {
    EXPECT_NE(heap, nullptr);
    const int32_t k = DecodeInt32(stored);
    return k < key ? -1 : (k > key ? 1 : 0);
  }
  void merge(void* stored) override {
    EncodeInt32(static_cast<char*>(stored) + 4, DecodeInt32(static_cast<char*>(stored) + 4) + 1);
  }
  int32_t result(const void* stored) override {
    return DecodeInt32(static_cast<const char*>(stored) + 4);
  }
  int32_t key = 0;
};

// Walks the records in order.
class Collector : public Vl_Collector {
 public:
  bool receive(void* item, void*) override {
    const char* p = static_cast<const char*>(item);
    records.push_back({DecodeInt32(p), DecodeInt32(p + 4), DecodeInt32(p + 8)});
    return true;
  }
  struct Record {
    int32_t key, seen, number;
    bool operator==(const Record&) const = default;
  };
  std::vector<Record> records;
};

class VlCollectorTest : public FileSetTest {
 protected:
  // Collects one key: inserts it when new, else gives the merge result.
  static int32_t Collect(Collector* c, CountedKey* type, int32_t key) {
    type->key = key;
    int64_t position = -2, number = -2;
    const int32_t found = c->vl_Locate(type, &position, &number);
    if (found != -1) return found;
    char* record = c->vl_Record();
    EncodeInt32(record, key);
    EncodeInt32(record + 4, 1);
    EncodeInt32(record + 8, static_cast<int32_t>(number));
    EXPECT_EQ(c->vl_Array()->ra_Insert(record, position), 1);
    return -1;
  }
};

TEST_F(VlCollectorTest, EmptyCollectorAndASecondSighting) {
  Collector c;
  CountedKey type;
  ASSERT_EQ(c.vl_Open(&type, dir_.c_str(), "uni_guide", 256, 256), 1);
  type.key = 5;
  int64_t position = -2, number = -2;
  EXPECT_EQ(c.vl_Locate(&type, &position, &number), -1);
  EXPECT_EQ(position, -1);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(Collect(&c, &type, 5), -1);  // number 1: the counter moved on
  EXPECT_EQ(Collect(&c, &type, 5), 2);
  EXPECT_EQ(c.vl_Array()->ra_LastIndex(), 0);
  c.vl_Array()->ra_ForEach(&c, nullptr);
  EXPECT_EQ(c.records, (std::vector<Collector::Record>{{5, 2, 1}}));
}

TEST_F(VlCollectorTest, CollectsSortedAndDistinct) {
  for (int32_t per_page : {256, 3}) {
    SCOPED_TRACE(per_page);
    Collector c;
    CountedKey type;
    ASSERT_EQ(c.vl_Open(&type, dir_.c_str(), "uni_guide", per_page, per_page), 1);
    c.vl_Array()->set_outputs(0, 0);
    std::mt19937 random(5);
    std::map<int32_t, std::pair<int32_t, int32_t>> model;  // key -> seen, number
    int32_t next_number = 0;
    for (int i = 0; i < 2000; ++i) {
      const int32_t key = static_cast<int32_t>(random() % 700) - 350;
      const int32_t got = Collect(&c, &type, key);
      auto it = model.find(key);
      if (it == model.end()) {
        EXPECT_EQ(got, -1);
        model[key] = {1, next_number++};
      } else {
        EXPECT_EQ(got, ++it->second.first);
      }
    }
    std::vector<Collector::Record> expected;
    for (const auto& [key, v] : model) expected.push_back({key, v.first, v.second});
    c.vl_Array()->ra_ForEach(&c, nullptr);
    EXPECT_EQ(c.records, expected);
    EXPECT_TRUE(recorder_.lines.empty());
    c.vl_Close();
  }
}

TEST_F(VlCollectorTest, FilesExistOnlyWhileOpen) {
  CountedKey type;
  {
    Collector c;
    ASSERT_EQ(c.vl_Open(&type, dir_.c_str(), "g", 256, 256), 1);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"g.$hp", "g.$px", "g.$py"}));
    Collect(&c, &type, 1);
    c.vl_Close();
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(c.vl_Record(), nullptr);
    ASSERT_EQ(c.vl_Open(&type, dir_.c_str(), "g", 256, 256), 1);
  }
  EXPECT_TRUE(Entries().empty());  // the destructor deletes them

  // A heap that cannot be made fails the open and leaves nothing behind.
  std::filesystem::create_directories(Path("h.$hp"));
  Collector c;
  EXPECT_EQ(c.vl_Open(&type, dir_.c_str(), "h", 256, 256), 0);
  EXPECT_EQ(Entries(), std::vector<std::string>{"h.$hp"});
  EXPECT_EQ(c.vl_Open(&type, Path("missing").c_str(), "h", 256, 256), 0);
}

}  // namespace
