// Tests of the page elements: whole-element writing with the inline style, the fixed attributes of
// tables, anchors, images and the spacer cell, padding texts, style limits and the colour table.
#include "html/element_writers.h"

#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"

namespace {

// A DIV whose content is a fixed text, with hooks that note their calls in the output.
class NoteDiv : public html_element_Operator_abs {
 public:
  NoteDiv(const char* id, const char* css_class, const char* style)
      : html_element_Operator_abs(nullptr, "DIV", id, css_class, style) {}
  void write_content(OutputSream* out) override { out->write("body", kPlainText); }
  void before_write(OutputSream* out) override { out->write("[", kPlainText); }
  void after_write(OutputSream* out) override { out->write("]", kPlainText); }
};

class PlainCell : public td_abs {
 public:
  PlainCell() : td_abs(nullptr, nullptr, "c") {}
  void write_content(OutputSream* out) override { out->write("x", kPlainText); }
};

std::string written(html_element_abs* element) {
  RecordingSink sink;
  element->write(&sink);
  return sink.text();
}

TEST(ElementWritersTest, ElementIsWrittenWholeWithItsHooks) {
  NoteDiv div("d1", "k", nullptr);
  EXPECT_EQ(written(&div), "[<DIV ID=\"d1\" CLASS=\"k\">body</DIV>]");
  NoteDiv bare(nullptr, "", nullptr);  // empty texts count as not given
  EXPECT_EQ(written(&bare), "[<DIV>body</DIV>]");
  EXPECT_EQ(div.zero_slot(), 0);
}

TEST(ElementWritersTest, InlineStyleReplacesTheGivenStyleInItsPlace) {
  NoteDiv div("d1", nullptr, "color:red");
  div.set("TITLE", "t");
  div.add("width", "5px");
  div.add_padding(0, 5, 0, 5, "px");
  EXPECT_EQ(written(&div),
            "[<DIV ID=\"d1\" STYLE=\"width:5px;padding:0 5px 0 5px;\" TITLE=\"t\">body</DIV>]");
  NoteDiv plain(nullptr, nullptr, "color:red");  // without inline style the given STYLE stays
  EXPECT_EQ(written(&plain), "[<DIV STYLE=\"color:red\">body</DIV>]");
}

TEST(ElementWritersTest, PaddingWritesZeroWithoutUnit) {
  struct Case {
    int32_t t, r, b, l;
    const char* unit;
    const char* expected;
  } cases[] = {
      {0, 5, 0, 5, "px", "padding:0 5px 0 5px;"},
      {0, 0, 0, 0, "px", "padding:0 0 0 0;"},
      {1, -2, 16, 32, "em", "padding:1em -2em 16em 32em;"},
  };
  for (const Case& c : cases) {
    inline_STYLE style;
    EXPECT_EQ(style.style_text(), nullptr);
    EXPECT_TRUE(style.add_padding(c.t, c.r, c.b, c.l, c.unit));
    EXPECT_STREQ(style.style_text(), c.expected);
  }
}

TEST(ElementWritersTest, StyleThatWouldOverflowIsRefusedByGroup) {
  inline_STYLE style;
  const std::string value(500, 'v');
  EXPECT_TRUE(style.add("a", value.c_str()));  // 503 characters
  EXPECT_TRUE(style.add("b", "12345"));         // 511 in all: still fits with its NUL
  EXPECT_FALSE(style.add("c", "1"));
  EXPECT_EQ(std::string(style.style_text()), "a:" + value + ";b:12345;");
}

TEST(ElementWritersTest, FixedAttributesOfTablesAnchorsAndImages) {
  class EmptyTable : public table_abs {
   public:
    EmptyTable() : table_abs(nullptr, "t") {}
    void write_content(OutputSream*) override {}
  } table;
  table.set_spacing(false, 2, 3);
  EXPECT_EQ(written(&table), "<TABLE ID=\"t\" CELLPADDING=\"2\" CELLSPACING=\"3\" BORDER=\"0\"></TABLE>");
  table.set_spacing(true, 0, 0);
  EXPECT_EQ(written(&table), "<TABLE ID=\"t\" CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"1\"></TABLE>");

  class Link : public anchorEx_abs {
   public:
    Link() : anchorEx_abs("/a?x=1&y=2", nullptr, "i", "c", "s") {}
    void write_content(OutputSream* out) override { out->write("go", kPlainText); }
  } link;
  EXPECT_EQ(written(&link), "<A ID=\"i\" CLASS=\"c\" STYLE=\"s\" HREF=\"/a?x=1&amp;y=2\">go</A>");

  PlainCell cell;
  EXPECT_EQ(written(&cell), "<TD CLASS=\"c\">x</TD>");
  EXPECT_EQ(cell.cell_count(), 1);

  gr_image image("/p.gif", "10", nullptr, "0", "", "a b");
  RecordingSink sink;
  image.write(&sink);
  EXPECT_EQ(sink.text(), "<IMG SRC=\"/p.gif\" BORDER=\"0\" WIDTH=\"10\" VSPACE=\"0\" ALT=\"a b\">");

  gr_imageEx image_ex(nullptr, "/p.gif", "1", "2", "3", "4", "5");
  EXPECT_EQ(written(&image_ex),
            "<IMG SRC=\"/p.gif\" BORDER=\"0\" WIDTH=\"1\" HEIGHT=\"2\" VSPACE=\"3\" HSPACE=\"4\" "
            "ALT=\"5\">");
}

TEST(ElementWritersTest, SpacerCellHoldsTheBlankPictureOfItsSize) {
  td_ESpaceFixed spacer(nullptr);
  spacer.set_bgcolor(0);
  spacer.set_width("2");
  spacer.set_height("8");
  spacer.set_nowrap(true);
  EXPECT_EQ(written(&spacer),
            "<TD BGCOLOR=\"#FFFFFF\" WIDTH=\"2\" HEIGHT=\"8\" NOWRAP>"
            "<IMG SRC=\"/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"2\" HEIGHT=\"8\"></TD>");
  spacer.set_nowrap(false);
  spacer.set_bgcolor(12);
  EXPECT_EQ(written(&spacer),
            "<TD BGCOLOR=\"#6699CC\" WIDTH=\"2\" HEIGHT=\"8\">"
            "<IMG SRC=\"/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"2\" HEIGHT=\"8\"></TD>");
}

TEST(ElementWritersTest, ColourTable) {
  const char* expected[] = {"#FFFFFF", "#F6F6F6", "#EEEEEE", "#DDDDDD", "#C0C0C0",
                            "#999999", "#000000", "#FF0000", "#007700", "#336699",
                            "#c0c0c0", "#FFEEEE", "#6699CC"};
  for (int i = 0; i < 13; ++i) EXPECT_STREQ(html_color(i), expected[i]) << i;
  EXPECT_STREQ(html_color(-1), "");
  EXPECT_STREQ(html_color(13), "");
}

}  // namespace
