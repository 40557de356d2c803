// Tests of the toolbar containers: tag-less and DIV lists, rows and toolbar tables.
#include "html/toolbar_containers.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"

namespace {

// Works for tables and lists alike, as it needs just a write(sink) method. Each call has a new
// sink, so the same element can be written twice and compared separately.
template <typename Element>
std::string written(Element* element) {
  RecordingSink sink;
  element->write(&sink);
  return sink.text();
}

TEST(ToolbarContainersTest, TableOfTwoRowsOfThreeItems) {
  toolbar_table_cls table(nullptr, "nav", "navbar");
  // With true the table starts with one row ready to fill, so current_row() is not null. With
  // false, as used at the end of this test, it is left with no row.
  table.reset_rows(true);
  toolbar_tr* first = table.current_row();
  ASSERT_NE(first, nullptr);
  first->add_image_link("/pic/first.gif", "/p0", nullptr);
  first->add_text(0, "1 of 9", "FS");
  first->add_spacer();
  toolbar_tr* second = table.add_row();
  ASSERT_NE(second, nullptr);
  for (const char* text : {"a", "b", "c"}) second->add_text(0, text, nullptr);
  // The class goes to the item added last, so of "a", "b" and "c" the third cell alone gets it.
  second->set_item_class("last");

  EXPECT_EQ(table.row_count(), 2);
  // A row's name is the table's name followed by the row's index from 0.
  EXPECT_STREQ(first->name(), "nav0");
  EXPECT_STREQ(second->name(), "nav1");
  EXPECT_EQ(first->cell_count(), 3);
  EXPECT_EQ(written(&table),
            "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"navbar\">"
            "<TR><TD><A HREF=\"/p0\"><IMG SRC=\"/pic/first.gif\" BORDER=\"0\" VSPACE=\"0\" "
            "HSPACE=\"0\"></A></TD><TD><SPAN class='FS'>1 of 9</SPAN></TD>"
            "<TD WIDTH=\"999\"><IMG SRC=\"/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"1\" HEIGHT=\"1\">"
            "</TD></TR>"
            "<TR><TD>a</TD><TD>b</TD><TD CLASS=\"last\">c</TD></TR></TABLE>");

  // A table without rows still writes its own opening and closing tags, with the class.
  table.reset_rows(false);
  EXPECT_EQ(table.row_count(), 0);
  EXPECT_EQ(table.current_row(), nullptr);
  EXPECT_EQ(written(&table),
            "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"navbar\"></TABLE>");
}

TEST(ToolbarContainersTest, TableRefusesRowsPastItsLimit) {
  toolbar_table_cls table(nullptr, "t", "");
  for (int i = 0; i < kToolbarRowMax; ++i) ASSERT_NE(table.add_row(), nullptr);
  // A refused row gives null and changes nothing: the count stays at the limit and the current row
  // is still the last one added. Names count from 0, so "t127" belongs to the 128th row.
  EXPECT_EQ(table.add_row(), nullptr);
  EXPECT_EQ(table.row_count(), kToolbarRowMax);
  EXPECT_STREQ(table.current_row()->name(), "t127");
  table.clear_rows();
  EXPECT_EQ(table.row_count(), 0);
  // The empty class given to the constructor leaves the CLASS attribute out altogether.
  EXPECT_EQ(written(&table), "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\"></TABLE>");
}

TEST(ToolbarContainersTest, ListsWithoutTagsAndInDivs) {
  toolbar_NOTAGs bare(nullptr, "");
  bare.add_text(0, "a", nullptr);
  // This list puts no element around its items, so the class has nowhere to appear and is absent
  // from the expected text.
  bare.set_item_class("hidden_class");
  bare.add_spacer();
  bare.add_link(0, "b", "/b", nullptr, nullptr);
  // A list made with an empty name gets this one instead.
  EXPECT_STREQ(bare.name(), "UNN32");
  EXPECT_EQ(written(&bare),
            "a<IMG SRC=\"/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"1\" HEIGHT=\"1\">"
            "<A HREF=\"/b\">b</A>");

  toolbar_DIVs divs(nullptr, "menu");
  divs.add_text(0, "x", nullptr);
  // The call comes before "y" is added, so the class lands on the DIV of "x" and the second DIV
  // has none.
  divs.set_item_class("cx");
  divs.add_text(0, "y", nullptr);
  EXPECT_STREQ(divs.name(), "menu");
  EXPECT_EQ(written(&divs), "<DIV CLASS=\"cx\">x</DIV><DIV>y</DIV>");
}

}  // namespace
