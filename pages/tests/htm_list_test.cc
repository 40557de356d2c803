// The long-list file: its header and records byte for byte, the paging arithmetic of every page
// command, names of lists made within one tick, foreign and locked files, and a forged page that
// never reaches outside the list.
#include "pages/htm_list.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/decod_input.h"
#include "pages/tests/guide_fixtures.h"
#include "platform/clock.h"
#include "platform/file_system.h"

namespace pages_test {
namespace {

using HtmListTest = GuideTest;

// A list of n lines (node i, every line with a check box) written in the session folder; its id.
uint32_t WriteList(htm_list* list, const std::string& folder, int32_t lines, int32_t per_page = 24) {
  EXPECT_TRUE(list->create_long_list(folder.c_str(), -1, per_page, 1));
  for (int32_t i = 0; i < lines; ++i) {
    guide_line line;
    line.node = i;
    line.has_checkbox = 1;
    line.lines_mask = static_cast<uint32_t>(i);
    EXPECT_TRUE(list->append_line(line));
  }
  const int64_t id = list->finish_long_list();
  EXPECT_GE(id, 0);
  return static_cast<uint32_t>(id);
}

TEST_F(HtmListTest, HeaderAndRecordsAreStoredLittleEndianAtTheirOffsets) {
  htm_list list(user_->block_pool(), Session().c_str(), user_->request_fields());
  const uint32_t id = WriteList(&list, Session(), 1500);
  EXPECT_EQ(id, 0x10000u);
  const std::string bytes = ReadFile(ListPath(id));
  ASSERT_EQ(bytes.size(), 65u + 16u * 1500u);
  EXPECT_EQ(bytes.substr(0, 32), std::string("IP Long list V 1.2") + std::string(14, '\0'));
  auto i32 = [&](size_t at) { return DecodeInt32(bytes.data() + at); };
  EXPECT_EQ(i32(32), 1499);  // last index
  EXPECT_EQ(i32(36), -1);    // kind
  EXPECT_EQ(static_cast<uint32_t>(i32(40)), id);
  EXPECT_EQ(bytes[44], 1);
  EXPECT_EQ(bytes.substr(45, 4), std::string("\x18\0\0\0", 4));
  EXPECT_EQ(i32(49), -1);
  EXPECT_EQ(i32(53), 0);
  EXPECT_EQ(i32(57), -1);
  // Line 1030 (behind the first block of 1024): node, kind -1, flags (check box), mask.
  const size_t line = 65 + 16 * 1030;
  EXPECT_EQ(i32(line), 1030);
  EXPECT_EQ(i32(line + 4), -1);
  EXPECT_EQ(i32(line + 8), 1);
  EXPECT_EQ(i32(line + 12), 1030);
}

TEST_F(HtmListTest, PageCommandsKeepThePageInsideTheList) {
  struct Case {
    int32_t lines;
    const char* shown;  // FITM,ITMOP of the shown page; "" none
    int16_t command;
    int32_t first;
    int32_t count;
  } cases[] = {
      {10, "", kPageKeep, 0, 10},          {10, "", kPageFirst, 0, 10},        {10, "", kPagePrevious, 0, 10},
      {10, "", kPageNext, 0, 10},          {10, "", kPageLast, 0, 10},         {50, "18,18", kPageNext, 26, 24},
      {50, "18,18", kPagePrevious, 0, 24}, {50, "0,18", kPageLast, 26, 24},    {50, "1a,18", kPageKeep, 26, 24},
      {50, "ffffffff,7fffffff", kPageKeep, 0, 24}, {50, "31,7fffffff", kPageKeep, 49, 1},
      {50, "40,4", kPageKeep, 49, 1},      {50, "zz,4", kPageKeep, 0, 24},
      {50, "7fffffff,7fffffff", kPageNext, 26, 24}, {50, "80000000,18", kPagePrevious, 0, 24},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(std::to_string(test.lines) + " lines, shown " + test.shown + ", command " +
                 std::to_string(test.command));
    std::string request = "x=1";
    if (test.shown[0] != '\0') {
      const std::string shown = test.shown;
      request = "FITM=" + shown.substr(0, shown.find(',')) + "&ITMOP=" + shown.substr(shown.find(',') + 1);
    }
    user_->set_request(request.c_str());
    htm_list list(user_->block_pool(), Session().c_str(), user_->request_fields());
    const uint32_t id = WriteList(&list, Session(), test.lines);
    ASSERT_TRUE(list.open_long_list(Session().c_str(), id));
    list.take_shown_page();
    ASSERT_TRUE(list.load_page(test.command));
    EXPECT_EQ(list.header().first, test.first);
    EXPECT_EQ(list.header().count, test.count);
    EXPECT_EQ(list.page_line(0).node, test.first);
    EXPECT_TRUE(list.close_long_list());
    const uint32_t next = GetTickCount() + 1000;
    SetFixedTickCount(&next);
  }
}

// A header forged to the ends of its numbers (last line, lines a page, the page, the current
// position) never makes a page command reckon past them or load a line the file does not hold.
TEST_F(HtmListTest, ForgedHeaderNumbersNeverLoadAPageOutsideTheList) {
  constexpr int32_t kMax = 2147483647;
  constexpr int32_t kMin = -kMax - 1;
  const struct {
    size_t at;  // header offset of the forged number
    int32_t value;
  } forged[] = {{32, kMax}, {32, kMin}, {45, kMax}, {45, kMin}, {49, kMax}, {49, kMin},
                {53, kMax}, {53, kMin}, {57, kMax}, {61, kMax}, {61, kMin}};
  for (const auto& field : forged) {
    for (int16_t command : {kPageKeep, kPageFirst, kPagePrevious, kPageNext, kPageLast}) {
      SCOPED_TRACE("offset " + std::to_string(field.at) + " = " + std::to_string(field.value) + ", command " +
                   std::to_string(command));
      htm_list writer(user_->block_pool(), Session().c_str(), nullptr);
      const uint32_t id = WriteList(&writer, Session(), 50);
      std::string bytes = ReadFile(ListPath(id));
      EncodeInt32(bytes.data() + field.at, field.value);
      WriteFile(ListPath(id), bytes);
      htm_list list(user_->block_pool(), Session().c_str(), nullptr);
      ASSERT_TRUE(list.open_long_list(Session().c_str(), id));
      if (list.load_page(command)) {
        EXPECT_GE(list.header().first, 0);
        EXPECT_GE(list.page_line_count(), 1);
        EXPECT_LE(list.header().first + list.page_line_count(), 50);
        EXPECT_EQ(list.page_line(0).node, list.header().first);
      }
      list.close_long_list();
      const uint32_t next = GetTickCount() + 1000;
      SetFixedTickCount(&next);
    }
  }
}

TEST_F(HtmListTest, ListsOfOneTickGetTwoNamesAndNothingIsReplaced) {
  htm_list first(user_->block_pool(), Session().c_str(), nullptr);
  htm_list second(user_->block_pool(), Session().c_str(), nullptr);
  const uint32_t a = WriteList(&first, Session(), 3);
  const uint32_t b = WriteList(&second, Session(), 5);
  EXPECT_EQ(a, 0x10000u);
  EXPECT_EQ(b, 0x10001u);
  EXPECT_EQ(ReadFile(ListPath(a)).size(), 65u + 3u * 16u);
  EXPECT_EQ(ReadFile(ListPath(b)).size(), 65u + 5u * 16u);
}

TEST_F(HtmListTest, AForeignLockedOrMissingFileIsNotOpened) {
  htm_list list(user_->block_pool(), Session().c_str(), nullptr);
  const uint32_t id = WriteList(&list, Session(), 3);
  // Locked by another handle: refused at once.
  const int holder = brz::fs::OpenExisting(ListPath(id).c_str(), false, false);
  ASSERT_GE(holder, 0);
  EXPECT_FALSE(list.open_long_list(Session().c_str(), id));
  brz::fs::Close(holder);
  EXPECT_TRUE(list.open_long_list(Session().c_str(), id));
  EXPECT_TRUE(list.close_long_list());
  // Another label: left as it is.
  std::string bytes = ReadFile(ListPath(id));
  bytes[3] = 'X';
  WriteFile(ListPath(id), bytes);
  EXPECT_FALSE(list.open_long_list(Session().c_str(), id));
  EXPECT_EQ(ReadFile(ListPath(id)), bytes);
  EXPECT_FALSE(list.open_long_list(Session().c_str(), id + 7));
}

TEST_F(HtmListTest, AListThatCannotBeWrittenLeavesNoFile) {
  htm_list list(user_->block_pool(), (Session() + "/missing").c_str(), nullptr);
  EXPECT_FALSE(list.create_long_list((Session() + "/missing").c_str(), -1, 24, 1));
  guide_line line;
  EXPECT_FALSE(list.append_line(line));
  EXPECT_EQ(list.finish_long_list(), -1);
}

}  // namespace
}  // namespace pages_test
