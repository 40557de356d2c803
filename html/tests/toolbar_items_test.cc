// Tests of toolbar items by kind and of the item list.
#include "html/toolbar_items.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "html/tests/test_sinks.h"
#include "text/code_page_converter.h"

namespace {

// A list of items in TDs that notes the order in which items are deleted.
class CellList : public tool_bar_info_abs {
 public:
  explicit CellList(HTML_Sream* stream) : tool_bar_info_abs(stream) {}
  // The items must be cleared here. delete_item is virtual, and once the base destructor runs, a
  // call no longer reaches the override below. The vector of kinds is still alive at this point,
  // since members are destroyed after the destructor's body.
  ~CellList() override { clear(); }
  // Each item is told its list and its element, so the expected texts below are wrapped in TD.
  tbItem* create_item(HTML_Sream* stream, int16_t kind) override {
    return new tbItem(stream, this, "TD", kind);
  }
  void delete_item(tbItem* item) override {
    // The kind has to be read before the item is deleted.
    deleted.push_back(item->kind);
    delete item;
  }
  // Gives the items alone, with no element of the list around them, so a case can state the markup
  // of one item exactly.
  std::string written() {
    RecordingSink sink;
    write_items(&sink);
    return sink.text();
  }
  std::vector<int16_t> deleted;
};

struct ItemCase {
  const char* label;
  // Receives an empty list and adds one item with its settings. The set_ and add_option calls work
  // on the item added last, which is why they follow the add_ call.
  std::function<void(CellList*)> fill;
  const char* expected;
};

TEST(ToolbarItemsTest, EachKindWritesItsElement) {
  // The converter serves the texts of language 18: their Windows-1251 bytes come out as UTF-8, for
  // example 0xC0 as 0xD0 0x90.
  LangManager converter;
  HTML_Sream context(&converter, "", "", "s.css", nullptr);
  const ItemCase cases[] = {
      {"text of two runs",
       [](CellList* t) {
         t->add_text(0, "Hi", "FMb");
         // Adds a second run to the same item, not a second item. A null class gives the run no
         // SPAN, and its angle brackets are escaped.
         t->set_item_text(0, " <there>", nullptr);
       },
       "<TD><SPAN class='FMb'>Hi</SPAN> &lt;there&gt;</TD>"},
      {"image with class", [](CellList* t) { t->add_image("/pic/a.gif"); t->set_item_class("ic"); },
       "<TD CLASS=\"ic\"><IMG SRC=\"/pic/a.gif\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></TD>"},
      {"image whose address needs escaping", [](CellList* t) { t->add_image("/p?a=1&b=\"<2>\""); },
       "<TD><IMG SRC=\"/p?a=1&amp;b=&#34;&lt;2&gt;&#34;\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></TD>"},
      {"text link with id and suffix",
       [](CellList* t) {
         // The class "NONE" writes the text without a SPAN, as a null class does.
         t->add_link(0, "Go", "/x", "f()", "NONE");
         t->set_item_id("L1");
         // The suffix is put after the closing A tag as markup: its B tags come out unescaped,
         // unlike the link's text.
         t->set_item_suffix("<b>s</b>");
       },
       "<TD><A HREF=\"/x\" onClick=\"f()\" ID=\"L1\">Go</A><b>s</b></TD>"},
      {"text link whose address, script and id need escaping",
       [](CellList* t) {
         // Both kinds of quotes become numeric references, so a quote in the script or the address
         // cannot end the attribute early.
         t->add_link(0, "Go", "/x?a=1&b=<2>", "f('a',\"b\")", nullptr);
         t->set_item_id("L\"1");
       },
       "<TD><A HREF=\"/x?a=1&amp;b=&lt;2&gt;\" onClick=\"f(&#39;a&#39;,&#34;b&#34;)\" ID=\"L&#34;1\">Go</A></TD>"},
      {"image link without HREF", [](CellList* t) { t->add_image_link("/i.gif", nullptr, nullptr); },
       "<TD><A HREF=\"#\"><IMG SRC=\"/i.gif\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></A></TD>"},
      {"selection, caption first",
       [](CellList* t) {
         t->add_selection("sel", 1, 2, "chg()", 0, "Pick", true);
         // The 2 given to add_selection is the room for options. The first two calls fill it, so
         // the third returns false and "Three" does not appear in the output.
         t->add_option("1", 0, "One", true);
         // The shown text is converted, 0xC0 to 0xD0 0x90, while the option's value "2" is written
         // as given.
         t->add_option("2", 18, "\xC0", false);
         EXPECT_FALSE(t->add_option("3", 0, "Three", false));
       },
       "<TD>Pick<SELECT NAME=\"sel\" SIZE=\"1\" onChange=\"chg()\"><OPTION VALUE=\"1\" SELECTED>"
       "One</OPTION><OPTION VALUE=\"2\">\xD0\x90</OPTION></SELECT></TD>"},
      {"check box, caption after",
       [](CellList* t) { t->add_checkbox("cb", "v1", true, "c()", 0, "Cap", false); },
       "<TD><INPUT NAME=\"cb\" TYPE=\"CHECKBOX\" CHECKED onClick=\"c()\" VALUE=\"v1\">Cap</TD>"},
      {"text field of size 1", [](CellList* t) { t->add_text_input("q", 1, false, 0, nullptr, false, 0, nullptr); },
       "<TD><INPUT NAME=\"q\" TYPE=\"TEXT\" ID=\"\"></TD>"},
      {"password field of size 8 with a converted value",
       [](CellList* t) {
         // The value is converted and escaped: the bytes 0xC0 and a quote become 0xD0 0x90 and
         // &#34;. The size 8 is written as SIZE, whereas the field of size 1 in the case before
         // has no SIZE attribute.
         t->add_text_input("p", 8, true, 0, "Pw", true, 18, "\xC0\"");
         t->set_item_id("pid");
       },
       "<TD>Pw<INPUT NAME=\"p\" TYPE=\"PASSWORD\" ID=\"pid\" VALUE=\"\xD0\x90&#34;\" SIZE=\"8\"></TD>"},
      {"button", [](CellList* t) { t->add_button("b", 18, "\xC0", "go()"); },
       "<TD><INPUT NAME=\"b\" TYPE=\"button\" VALUE=\"\xD0\x90\" onClick=\"go()\"></TD>"},
      {"spacer", [](CellList* t) { t->add_spacer(); t->set_item_class("sp"); },
       "<TD WIDTH=\"999\" CLASS=\"sp\"><IMG SRC=\"/pic/pix_blank.gif\" BORDER=\"0\" WIDTH=\"1\" "
       "HEIGHT=\"1\"></TD>"},
      {"text without caption", [](CellList* t) { t->add_text(0, nullptr, nullptr); },
       "<TD>Error in 'tbItem'!</TD>"},
      {"text link with image, caption first",
       [](CellList* t) {
         t->add_link(0, "Next", nullptr, nullptr, nullptr);
         // add_link takes no image, so the fields are set on the current item directly. With
         // caption_first at 1 the text "Next" precedes the image, both inside the link, and the
         // null address is written as "#".
         t->current_item()->image = "/n.gif";
         t->current_item()->caption_first = 1;
       },
       "<TD><A HREF=\"#\">Next<IMG SRC=\"/n.gif\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></A></TD>"},
  };
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.label);
    // A new list for each case keeps the items apart. The count of 1 then shows that second runs,
    // options and suffixes went into the same item.
    CellList list(&context);
    c.fill(&list);
    EXPECT_EQ(list.item_count(), 1);
    EXPECT_EQ(list.written(), c.expected);
  }
}

TEST(ToolbarItemsTest, FullListIgnoresFurtherItemsAndClearsLastFirst) {
  CellList list(nullptr);
  for (int i = 0; i < kToolbarItemMax; ++i) ASSERT_TRUE(list.add_text(0, "t", nullptr));
  // A full list refuses by returning false. The count and the last item, still a text item, show
  // that nothing stored was replaced.
  EXPECT_FALSE(list.add_text(0, "extra", nullptr));
  EXPECT_FALSE(list.add_spacer());
  EXPECT_EQ(list.item_count(), kToolbarItemMax);
  EXPECT_EQ(list.item(kToolbarItemMax - 1)->kind, kTbText);
  // The index just past the last item gives null, so a caller can test the result.
  EXPECT_EQ(list.item(kToolbarItemMax), nullptr);

  list.clear();
  EXPECT_EQ(list.item_count(), 0);
  EXPECT_EQ(list.current_item(), nullptr);
  // With no current item this call has nothing to change and must simply return. add_option has a
  // result, so it reports the same situation as false.
  list.set_item_text(0, "nothing current", nullptr);
  EXPECT_FALSE(list.add_option("v", 0, "t", false));

  // Drops the kinds noted while the full list was cleared, so the comparison below sees just the
  // next three items.
  list.deleted.clear();
  list.add_text(0, "a", nullptr);
  list.add_spacer();
  list.add_image("/x.gif");
  list.clear();
  // The items were added as text, spacer, image and are deleted in the opposite order.
  EXPECT_EQ(list.deleted, (std::vector<int16_t>{kTbImage, kTbSpacer, kTbText}));
  // Clearing also lifts the refusal: the list that was full takes items again.
  EXPECT_TRUE(list.add_text(0, "again", nullptr));
  EXPECT_STREQ(list.name(), "UNN32");
}

TEST(ToolbarItemsTest, ItemPartsResetAndNamesAreCut) {
  CellList list(nullptr);
  // The name has 34 characters and the first 31 are kept, so its last three, "_31", are cut off.
  // The written NAME attribute shows the same cut.
  list.add_checkbox("a_name_that_is_much_longer_than_31", nullptr, false, nullptr, 0, "c", true);
  tbItem* item = list.current_item();
  EXPECT_STREQ(item->name, "a_name_that_is_much_longer_than");
  EXPECT_EQ(list.written(), "<TD>c<INPUT NAME=\"a_name_that_is_much_longer_than\" TYPE=\"CHECKBOX\"></TD>");
  item->reset();
  EXPECT_EQ(item->kind, 0);
  // The size goes back to 8, not to 0, while the kind, the caption and the name are emptied.
  EXPECT_EQ(item->size, 8);
  EXPECT_FALSE(item->caption);
  EXPECT_STREQ(item->name, "");
}

}  // namespace
