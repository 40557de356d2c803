// Tests of attributes and elements: set/remove sequences, bare attributes, escaping of stored values,
// conversion, deferred values and the empty tag.
#include "html/html_operator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/tests/test_sinks.h"
#include "text/code_page_converter.h"

namespace {

std::string open_tag(html_Operator* element) {
  RecordingSink sink;
  element->write_open(&sink);
  return sink.text();
}

TEST(HtmlOperatorTest, SetRemoveSequencesGiveTheStartTag) {
  struct Step {
    char op;  // 's' set, 'b' bare, 'r' remove
    const char* name;
    const char* value;
  };
  struct Case {
    std::vector<Step> steps;
    const char* expected;
  } cases[] = {
      {{}, "<TD>"},
      {{{'s', "A", "1"}, {'s', "B", "2"}, {'s', "A", "3"}}, "<TD A=\"3\" B=\"2\">"},
      {{{'s', "A", "1"}, {'b', "NOWRAP", nullptr}}, "<TD A=\"1\" NOWRAP>"},
      {{{'s', "A", "1"}, {'s', "B", "2"}, {'r', "A", nullptr}}, "<TD B=\"2\">"},
      {{{'s', "A", "1"}, {'s', "B", "2"}, {'r', "A", nullptr}, {'s', "A", "4"}}, "<TD B=\"2\" A=\"4\">"},
      {{{'s', "A", "1"}, {'r', "a", nullptr}}, "<TD A=\"1\">"},  // names are case-sensitive
      {{{'s', "A", "1"}, {'r', "Z", nullptr}}, "<TD A=\"1\">"},
      {{{'b', "X", nullptr}, {'s', "X", "v"}}, "<TD X=\"v\">"},
      {{{'s', "E", ""}}, "<TD E=\"\">"},
  };
  for (const Case& c : cases) {
    html_Operator td("TD");
    for (const Step& s : c.steps) {
      if (s.op == 'r') {
        td.remove(s.name);
      } else {
        td.set(s.name, s.value);
      }
    }
    EXPECT_EQ(open_tag(&td), c.expected);
  }
}

TEST(HtmlOperatorTest, StoredValuesAreEscapedForAnAttribute) {
  html_Operator input("INPUT");
  input.set("VALUE", "a\"b<c>&d'e");
  EXPECT_STREQ(input.value_of("VALUE"), "a&#34;b&lt;c&gt;&amp;d&#39;e");
  // An entity typed by a user comes back as typed, not as the character it names.
  input.set("VALUE", "&#34;");
  EXPECT_EQ(open_tag(&input), "<INPUT VALUE=\"&amp;#34;\">");
}

TEST(HtmlOperatorTest, ValueSetFromItsOwnStoredValueIsEscapedAgain) {
  html_Operator input("INPUT");
  input.set("VALUE", "a<b");
  input.set("VALUE", input.value_of("VALUE"));
  EXPECT_STREQ(input.value_of("VALUE"), "a&amp;lt;b");
  const std::string long_value(400, 'v');
  input.set("TITLE", long_value.c_str());
  input.set("TITLE", input.value_of("TITLE") + 10);
  EXPECT_EQ(input.value_of("TITLE"), long_value.substr(10));
}

TEST(HtmlOperatorTest, AttributesOfDroppedElementsLeaveNothingBehind) {
  // Attributes are reused once their element is gone: a later element gets none of their names,
  // values, bareness or deferred ids.
  const std::string long_value(2000, 'L');
  for (int round = 0; round < 3; ++round) {
    {
      html_Operator old("TD");
      old.set_ex("A", "deferred", 0, nullptr, 7);
      old.set("B", nullptr);
      old.set("C", long_value.c_str());
    }
    html_Operator next("P");
    next.set("A", "plain");
    next.set("Z", "");
    next.set("B", "v");
    EXPECT_EQ(open_tag(&next), "<P A=\"plain\" Z=\"\" B=\"v\">") << round;
    EXPECT_EQ(next.value_of("C"), nullptr);
  }
}

TEST(HtmlOperatorTest, LongStartTagsAreWrittenWhole) {
  // Attributes that together pass any small buffer, with a deferred value in the middle.
  class Pieces : public OutputSream {
   public:
    void write(const char* text, int32_t id) override { all += "[" + std::to_string(id) + "]" + text; }
    std::string all;
  };
  const std::string a(700, 'a');
  const std::string b(300, 'b');
  html_Operator td("TD");
  td.set("A", a.c_str());
  td.set_ex("D", "later", 0, nullptr, 7);
  td.set("B", b.c_str());
  td.set("C", nullptr);
  Pieces page;
  td.write_open(&page, true);
  EXPECT_EQ(page.all, "[-1]<TD A=\"" + a + "\"[-1] D=\"[7]later[-1]\"[-1] B=\"" + b + "\" C>\r\n");
}

TEST(HtmlOperatorTest, EndTagsLineEndsAndTheEmptyTag) {
  html_Operator div("DIV");
  div.set("ID", "z");
  RecordingSink sink;
  div.write_open(&sink, true);
  div.write_close(&sink);
  div.write_close(&sink, true);
  EXPECT_EQ(sink.text(), "<DIV ID=\"z\">\r\n</DIV></DIV>\r\n");

  for (const char* tag : {"", static_cast<const char*>(nullptr), "ABCDEFGHIJKLMNOP"}) {
    html_Operator store(tag);  // an attribute store only; a 16-character name is refused
    store.set("A", "1");
    sink.clear();
    store.write_open(&sink);
    store.write_close(&sink);
    EXPECT_EQ(sink.text(), "");
    EXPECT_STREQ(store.value_of("A"), "1");
  }
  html_Operator longest("ABCDEFGHIJKLMNO");
  EXPECT_EQ(open_tag(&longest), "<ABCDEFGHIJKLMNO>");
}

TEST(HtmlOperatorTest, DeferredValueIsWrittenWithItsId) {
  html_Operator a("A");
  a.set("ID", "k");
  a.set_ex("HREF", "x\"y", 0, nullptr, 7);
  a.set("CLASS", "c");
  RecordingSink sink;
  a.write_open(&sink);
  EXPECT_EQ(sink.text(), "<A ID=\"k\" HREF=\"x&#34;y\" CLASS=\"c\">");
  bool found = false;
  for (const auto& [text, id] : sink.writes()) {
    if (id == 7) {
      EXPECT_EQ(text, "x&#34;y");
      found = true;
    } else {
      EXPECT_EQ(id, kPlainText);
    }
  }
  EXPECT_TRUE(found);
}

TEST(HtmlOperatorTest, ValueIsConvertedFromItsLanguageBeforeEscaping) {
  LangManager converter;
  html_Operator input("INPUT");
  // Windows-1251 "\xC0" (Cyrillic A) in Russian (18) becomes UTF-8 D0 90; the quote is escaped after.
  input.set_ex("VALUE", "\xC0\"", 18, &converter, kPlainText);
  EXPECT_STREQ(input.value_of("VALUE"), "\xD0\x90&#34;");
  input.set_ex("VALUE", "\xC0", 0, &converter, kPlainText);  // no language: stored as given
  EXPECT_STREQ(input.value_of("VALUE"), "\xC0");
  input.set_ex("VALUE", "\xC0", 18, nullptr, kPlainText);  // no converter: stored as given
  EXPECT_STREQ(input.value_of("VALUE"), "\xC0");
}

}  // namespace
