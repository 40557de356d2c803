// Tests of the SELECT writer: attribute order, selected options, the capacity and option texts
// converted from their language.
#include "html/selection_writer.h"

#include <gtest/gtest.h>

#include "html/html_sream.h"
#include "html/tests/test_sinks.h"
#include "text/code_page_converter.h"

namespace {

// The last constructor argument, 2, is the capacity. A third option is refused with false and
// leaves no trace in the output, and last_option() gives the index of the newest option, so -1
// stands for an empty list.
TEST(SelectionWriterTest, OptionsInOrderUpToTheCapacity) {
  op_selection select(nullptr, "lang", 1, 2);
  select.set_attribute("CLASS", "k");
  EXPECT_EQ(select.last_option(), -1);
  EXPECT_TRUE(select.add_option("2", 0, "English", false));
  EXPECT_TRUE(select.add_option("18", 0, "Russian", true));
  EXPECT_FALSE(select.add_option("3", 0, "German", false));
  EXPECT_EQ(select.last_option(), 1);
  RecordingSink sink;
  select.write(&sink);
  EXPECT_EQ(sink.text(),
            "<SELECT NAME=\"lang\" SIZE=\"1\" CLASS=\"k\">"
            "<OPTION VALUE=\"2\">English</OPTION>"
            "<OPTION VALUE=\"18\" SELECTED>Russian</OPTION></SELECT>");
}

TEST(SelectionWriterTest, OptionTextIsConvertedWithTheContextConverter) {
  LangManager converter;
  // The select finds its converter through this context; the test above passes a null context and
  // language 0, so nothing is converted there.
  HTML_Sream context(&converter, "", "", "s.css", nullptr);
  op_selection select(&context, "r", 1, 2);
  // Language 18 turns the single byte C0 into U+0410, which is the two bytes D0 90 in UTF-8.
  select.add_option("1", 18, "\xC0", false);  // Windows-1251 Cyrillic A
  select.add_option("2", 0, "\xC0", false);   // no language: as stored
  RecordingSink sink;
  select.write(&sink);
  EXPECT_EQ(sink.text(),
            "<SELECT NAME=\"r\" SIZE=\"1\"><OPTION VALUE=\"1\">\xD0\x90</OPTION>"
            "<OPTION VALUE=\"2\">\xC0</OPTION></SELECT>");
}

}  // namespace
