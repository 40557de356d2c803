// Tests of the stored-list items: stored bytes, order, text forms and the reset state.
#include "users/list_items.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

std::string Stored(const list_item_abs& item) {
  std::string bytes(static_cast<size_t>(item.item_size()), '\0');
  item.store(bytes.data());
  return bytes;
}

std::string Text(const list_item_abs& item) {
  char text[64];
  item.to_text(text, sizeof text);
  return text;
}

brz9_ext_id Ext(const char* text) {
  brz9_ext_id id;
  id.from_text(text);
  return id;
}

TEST(ListItemsTest, NumbersStoreLittleEndianAndReadTheirText) {
  brz9_ID_Handler id;
  EXPECT_FALSE(id.is_valid());  // new items are reset
  EXPECT_EQ(id.value(), -1);
  id.set_value(0x01020304);
  EXPECT_EQ(Stored(id), std::string("\x04\x03\x02\x01", 4));
  EXPECT_EQ(Text(id), "16909060");
  id.from_text("-42");
  EXPECT_EQ(id.value(), -42);
  EXPECT_TRUE(id.is_valid());
  id.from_text("");
  EXPECT_EQ(id.value(), -1);
  EXPECT_FALSE(id.is_valid());
  id.from_text("99999999999");  // held within the 32-bit range
  EXPECT_EQ(id.value(), INT32_MAX);

  list_item_ILong loaded;
  loaded.load("\xfe\xff\xff\xff");
  EXPECT_EQ(loaded.value(), -2);
  EXPECT_EQ(loaded.extra(), 0);
  loaded.reset();
  EXPECT_EQ(loaded.value(), -1);
  // A new item is of the same class and reset.
  std::unique_ptr<list_item_abs> made(id.new_item());
  EXPECT_NE(dynamic_cast<brz9_ID_Handler*>(made.get()), nullptr);
  EXPECT_FALSE(made->is_valid());
}

TEST(ListItemsTest, NumbersOrderAscending) {
  list_item_ILong a;
  brz9_ID_Handler b;
  for (auto [x, y, order] : {std::tuple{1, 2, -1}, {2, 2, 0}, {3, 2, 1}, {-5, 2, -1}, {INT32_MIN, INT32_MAX, -1}}) {
    a.set_value(x);
    b.set_value(y);
    EXPECT_EQ(a.compare(&b), order) << x << " " << y;
  }
  brz9_ext_id other;
  EXPECT_EQ(a.compare(&other), 1);  // another class
}

TEST(ListItemsTest, ExtendedIdsOrderByNumberThenSign) {
  const brz9_ext_id b5 = Ext("B:5"), a7 = Ext("A:7"), b7 = Ext("B:7");
  EXPECT_EQ(b5.compare(&a7), -1);
  EXPECT_EQ(a7.compare(&b5), 1);
  EXPECT_EQ(a7.compare(&b7), -1);
  EXPECT_EQ(b7.compare(&a7), 1);
  EXPECT_EQ(a7.compare(&a7), 0);
  // Signs compare as unsigned bytes.
  EXPECT_EQ(Ext("\xe0:5").compare(&b5), 1);
  list_item_ILong number;
  EXPECT_EQ(a7.compare(&number), 1);
}

TEST(ListItemsTest, ExtendedIdBytesAndTextForms) {
  brz9_ext_id id = Ext("DB2006:1234");
  EXPECT_TRUE(id.is_valid());
  EXPECT_EQ(id.extra(), 1);
  EXPECT_STREQ(id.text(), "DB2006:1234");
  EXPECT_EQ(Stored(id), std::string("DB2006") + std::string(10, '\0') + std::string("\xd2\x04\x00\x00", 4));

  // A text without ':' changes nothing; the number after ':' may be empty; the sign is cut.
  id.from_text("nothing here");
  EXPECT_EQ(Text(id), "DB2006:1234");
  id.from_text("X:");
  EXPECT_EQ(Text(id), "X:-1");
  EXPECT_FALSE(id.is_valid());
  id.from_text("ABCDEFGHIJKLMNOPQRS:3:4");
  EXPECT_EQ(Text(id), "ABCDEFGHIJKLMNO:3");
  id.from_text(":8");
  EXPECT_FALSE(id.is_valid());  // empty sign

  // Loading keeps the sign terminated and drops what follows its end.
  std::string bytes = std::string(16, 'Z') + std::string("\x07\x00\x00\x00", 4);
  id.load(bytes.data());
  EXPECT_STREQ(id.sign(), "ZZZZZZZZZZZZZZZ");
  EXPECT_EQ(id.number(), 7);
  bytes = std::string("AB\0junkjunkjunk\0", 16) + std::string("\x07\x00\x00\x00", 4);
  id.load(bytes.data());
  EXPECT_EQ(Stored(id), std::string("AB") + std::string(14, '\0') + std::string("\x07\x00\x00\x00", 4));
  const brz9_ext_id ab7 = Ext("AB:7");
  EXPECT_EQ(id.compare(&ab7), 0);

  id.reset();
  EXPECT_STREQ(id.text(), ":-1");
  EXPECT_FALSE(id.is_valid());
  std::unique_ptr<list_item_abs> made(brz9_user_list_id().new_item());
  EXPECT_EQ(made->item_size(), 20);
}

}  // namespace
