// Tests of the binary day file: building it from text records, reading records and events back,
// and refusing unsound files.
#include "users/lg2_day_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "storage/coding.h"
#include "storage/ex_db_set.h"
#include "users/lg2_process.h"
#include "users/lg2_stat_bin.h"
#include "users/tests/fake_users_module.h"

namespace {

using users_test::ReadFile;
using users_test::Sandbox;
using users_test::WriteFile;

// Builds a day file with brz9x_lg2, opens it with lg2_day_file and reads it through lg2_process,
// which gets the record and text blocks by attach. The builder is driven by calls in a fixed
// nesting: record start, then event start, values and event end for each event, then record end,
// and the file is saved last. Records have a fixed layout and refer to their texts by position in
// the text block, so the tests of unsound files patch those positions and counts.
class DayFileTest : public ::testing::Test {
 protected:
  DayFileTest() : pool_(box_.path().c_str()) {}

  // Two records: a product search, then a record without events.
  std::string Build() {
    brz9x_lg2 bin(nullptr, &pool_);
    EXPECT_TRUE(bin.on_record_start(2007, 3, 5, 9, 41, 7, "127.0.0.1", "alice"));
    EXPECT_TRUE(bin.on_event_start("TblKWSearch"));
    EXPECT_TRUE(bin.on_event_value("ev", "TblKWSearch"));
    EXPECT_TRUE(bin.on_event_value("type", "PS"));
    EXPECT_TRUE(bin.on_event_value("Lang", "ru"));
    EXPECT_TRUE(bin.on_event_value("custom", "a=b"));
    EXPECT_TRUE(bin.on_event_end());
    // An event name without a code still takes a place in the record: the last event index becomes
    // 1, and event 1 reads back with code -1 and no name.
    EXPECT_TRUE(bin.on_event_start("nonsense"));
    EXPECT_TRUE(bin.on_event_end());
    EXPECT_TRUE(bin.on_record_end());
    EXPECT_TRUE(bin.on_record_start(2007, 3, 5, 23, 59, 59, "10.0.0.1234567890123", "bob"));
    EXPECT_TRUE(bin.on_record_end());
    std::string path = box_.path("2007-03-05.lgx");
    EXPECT_TRUE(bin.save_day_file(path.c_str()));
    return path;
  }

  Sandbox box_;
  ExDBSet pool_;
  brz9_Events events_;
};

TEST_F(DayFileTest, SearchEventReadsBackWithItsKeys) {
  std::string path = Build();
  lg2_day_file file;
  ASSERT_TRUE(file.open(path.c_str()));
  lg2_process reader(&events_);
  reader.attach(file.records(), file.texts());
  ASSERT_TRUE(reader.read_record(0));
  EXPECT_EQ(reader.year(), 2007);
  EXPECT_EQ(reader.month(), 3);
  EXPECT_EQ(reader.second(), 7);
  EXPECT_STREQ(reader.address(), "127.0.0.1");
  EXPECT_STREQ(reader.user(), "alice");
  ASSERT_EQ(reader.last_event_index(), 1);
  int32_t position = -1;
  EXPECT_EQ(reader.event_code(0, &position), 4);
  char stored[64];
  // The stored text of an event begins two bytes after the event's position.
  ASSERT_TRUE(lg2_block_text(file.texts(), position + 2, stored, sizeof stored));
  // Known keys are stored as numbers (type as 2, Lang as 7), an unknown one by its name. The ev
  // pair is not stored, as the event's code already tells it. Only the first = splits a pair, so
  // custom keeps the value a=b.
  EXPECT_STREQ(stored, "2=PS;7=ru;custom=a=b");
  EXPECT_STREQ(reader.event_name_at(0), "TblKWSearch");
  char key[kLg2KeyNameSize] = "before";
  EXPECT_STREQ(reader.first_pair(0, key), "PS");
  EXPECT_STREQ(key, "type");
  EXPECT_STREQ(reader.next_pair(key), "ru");
  EXPECT_STREQ(key, "Lang");
  std::strcpy(key, "kept");
  EXPECT_STREQ(reader.next_pair(key), "a=b");
  EXPECT_STREQ(key, "kept");  // a key not in the table leaves the name as it was
  EXPECT_EQ(reader.next_pair(key), nullptr);
  EXPECT_EQ(reader.event_code(1), -1);
  EXPECT_EQ(reader.event_name_at(1), nullptr);
  EXPECT_EQ(reader.first_pair(1, key), nullptr);
  // Past the last event the code is -1 as well, the same answer as for an unknown name.
  EXPECT_EQ(reader.event_code(2), -1);

  ASSERT_TRUE(reader.read_record(1));
  EXPECT_STREQ(reader.address(), "10.0.0.12345678");  // cut to 15 characters
  // Indexes are of the last event, so -1 stands for a record with no events.
  EXPECT_EQ(reader.last_event_index(), -1);
  EXPECT_FALSE(reader.read_record(2));
}

TEST_F(DayFileTest, RecordBytes) {
  std::string path = Build();
  std::string bytes = ReadFile(path);
  ASSERT_GE(bytes.size(), 296u);
  EXPECT_EQ(bytes.compare(0, std::strlen(kLg2HeaderLabel), kLg2HeaderLabel), 0);
  lg2_day_file file;
  ASSERT_TRUE(file.open(path.c_str()));
  const uint8_t* r = reinterpret_cast<const uint8_t*>(file.records()->FixJumpTo(0));
  ASSERT_NE(r, nullptr);
  // The year takes bytes 0 and 1, the month is at 2 and the second at 6. From byte 7 on come
  // four-byte integers.
  EXPECT_EQ(DecodeInt16(r), 2007);
  EXPECT_EQ(r[2], 3);
  EXPECT_EQ(r[6], 7);
  EXPECT_EQ(DecodeInt32(r + 15), 1);  // last event index
  // The record holds the position of the user's name, not the name itself.
  int32_t user_at = DecodeInt32(r + 11);
  char text[32];
  ASSERT_TRUE(lg2_block_text(file.texts(), user_at, text, sizeof text));
  EXPECT_STREQ(text, "alice");
}

TEST_F(DayFileTest, EventArrayOverflowKeepsTheLastPosition) {
  brz9x_lg2 bin(nullptr, &pool_);
  bin.on_record_start(2007, 1, 1, 0, 0, 0, "a", "u");
  // A record keeps 1024 events. Numbers 0 to 1022 get their own places, and each one from 1023 to
  // 1029 overwrites place 1023, so 1029 is what remains there. on_event_end still returns true for
  // them.
  for (int i = 0; i < 1030; ++i) {
    bin.on_event_start("Pg");
    bin.on_event_value("id", std::to_string(i).c_str());
    ASSERT_TRUE(bin.on_event_end());
  }
  ASSERT_TRUE(bin.on_record_end());
  lg2_process reader(&events_);
  // Reads the builder's own blocks without saving a file. The record has to be ended first.
  reader.attach(bin.record_block(), bin.text_block());
  ASSERT_TRUE(reader.read_record(0));
  EXPECT_EQ(reader.last_event_index(), 1023);
  char key[kLg2KeyNameSize];
  EXPECT_STREQ(reader.first_pair(1022, key), "1022");
  EXPECT_STREQ(reader.first_pair(1023, key), "1029");
}

TEST_F(DayFileTest, UnsoundFilesAndRecordsAreRefused) {
  std::string good = ReadFile(Build());
  // Writes a copy of the good file with one integer changed and returns its path. The returned
  // string lives until the end of the full expression, long enough for the c_str() passed to open.
  auto variant = [&](const std::string& name, size_t at, int32_t value) {
    std::string bytes = good;
    EncodeInt32(bytes.data() + at, value);
    WriteFile(box_.path(name), bytes);
    return box_.path(name);
  };
  lg2_day_file file;
  WriteFile(box_.path("short.lgx"), good.substr(0, 200));
  EXPECT_FALSE(file.open(box_.path("short.lgx").c_str()));
  // The header keeps the position of the record block at byte 32 and that of the text block at
  // byte 36. The values tried lie far past the end, below zero, and inside the file but not at the
  // record block.
  EXPECT_FALSE(file.open(variant("a.lgx", 32, 1 << 30).c_str()));
  EXPECT_FALSE(file.open(variant("b.lgx", 36, -5).c_str()));
  EXPECT_FALSE(file.open(variant("c.lgx", 32, 300).c_str()));
  EXPECT_FALSE(file.open(box_.path("missing.lgx").c_str()));
  // Swapped blocks: a text block where the records should be.
  std::string swapped = good;
  // Both copies read from good: taking the second from swapped would bring back bytes already
  // overwritten.
  std::memcpy(swapped.data() + 32, good.data() + 36, 4);
  std::memcpy(swapped.data() + 36, good.data() + 32, 4);
  WriteFile(box_.path("swapped.lgx"), swapped);
  // Both positions point at real blocks here, so a range check alone would not refuse the file.
  EXPECT_FALSE(file.open(box_.path("swapped.lgx").c_str()));

  // Records whose offsets and counts point outside the text block.
  lg2_day_file sound;
  ASSERT_TRUE(sound.open(box_.path("2007-03-05.lgx").c_str()));
  int32_t records_at = DecodeInt32(good.data() + 32);
  size_t first = static_cast<size_t>(records_at) + 120;  // the block's header, then record 0
  struct Case {
    size_t field;
    int32_t value;
  };
  // Each case spoils one field of record 0. At 15 is the last event index: 5000 is above the
  // highest place, 1023, and -3 is below the -1 of a record without events.
  for (Case c : {Case{7, 1 << 30}, Case{11, -7}, Case{15, 5000}, Case{15, -3}, Case{19, 1 << 29},
                 Case{19, 32766}}) {
    std::string bytes = good;
    EncodeInt32(bytes.data() + first + c.field, c.value);
    WriteFile(box_.path("bad.lgx"), bytes);
    lg2_day_file bad;
    // The header and the blocks are intact, so open succeeds and it is read_record that must
    // refuse.
    ASSERT_TRUE(bad.open(box_.path("bad.lgx").c_str()));
    lg2_process reader(&events_);
    reader.attach(bad.records(), bad.texts());
    EXPECT_FALSE(reader.read_record(0)) << c.field << "=" << c.value;
    // A refused record leaves the reader with no events, not with half of the bad ones.
    EXPECT_EQ(reader.last_event_index(), -1);
    char key[kLg2KeyNameSize];
    EXPECT_EQ(reader.first_pair(0, key), nullptr);
  }
}

TEST(SourcesTest, CompanyAndPortalEntries) {
  // Collecting sources needs neither an event table nor a pool.
  brz9x_lg2 bin(nullptr, nullptr);
  bin.reset_sources();
  bin.take_pair(0, "SrcBase", "AB");
  bin.take_pair(0, "id", "42");
  bin.take_pair(0, "XFrom", "portal");
  char kind = 0;
  char text[brz9x_lg2::kSourceTextSize];
  // collect_sources joins SrcBase and id into one company entry and returns the first entry.
  // next_source gives the following ones until it returns false.
  ASSERT_TRUE(bin.collect_sources(&kind, text));
  EXPECT_EQ(kind, 'C');
  EXPECT_STREQ(text, "AB:42");
  ASSERT_TRUE(bin.next_source(&kind, text));
  EXPECT_EQ(kind, 'X');
  EXPECT_STREQ(text, "portal");
  EXPECT_FALSE(bin.next_source(&kind, text));
  // Without the reset, the id 42 taken above could still complete the lone SrcBase below.
  bin.reset_sources();
  // A pair given with 1 as first argument adds no source: otherwise collect_sources would return
  // an X entry here.
  bin.take_pair(1, "XFrom", "ignored");
  bin.take_pair(0, "SrcBase", "AB");
  EXPECT_FALSE(bin.collect_sources(&kind, text));  // no company number
  EXPECT_FALSE(bin.on_record_end());               // no blocks without a pool
}

}  // namespace
