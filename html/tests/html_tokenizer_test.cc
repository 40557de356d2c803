// Tests of the HTML tokenizer: the echo, the reported events and words, and overlong items.
#include "html/html_tokenizer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Keeps the echo and a log of the events.
class Recorder : public HtmlXml_fileProcessor {
 public:
  void on_tag_start() override { log += "S "; }
  void on_attribute(char* tag, char* name, int32_t, char* value, int32_t, char quote) override {
    log += std::string("A(") + tag + "|" + name + "|" + value + "|" + quote + ") ";
    names.push_back(name);
    values.push_back(value);
  }
  void on_tag_end(const char* tag) override { log += std::string("E(") + tag + ") "; }
  void on_tag_done(const char* tag) override { log += std::string("D(") + tag + ") "; }
  void on_word(const char* word) override { words.push_back(word); }
  void put_out(char c) override { echo += c; }

  void feed(const std::string& text) {
    for (char c : text) put_char(c);
    finish();
  }

  std::string echo;
  std::string log;
  std::vector<std::string> words;
  std::vector<std::string> names;
  std::vector<std::string> values;
};

TEST(HtmlTokenizerTest, EchoesDocumentsWithTagsNormalised) {
  struct Case {
    const char* input;
    const char* echo;
  } cases[] = {
      {"<p class=\"a b\">x</p>", "<p class=\"a b\">x</p>"},
      {"a<!-- x > y -->b", "a<!-- x > y -->b"},                       // only --> ends a comment
      {"<a title='x > y' href=u>t</a>", "<a title='x > y' href=u>t</a>"},
      {"<a href=u>", "<a href=u>"},                                   // unquoted value ends at >
      {"<a href=u title=v>", "<a href=u title=v>"},                   // ... and at a blank
      {"<input value=\"\" checked>", "<input value checked>"},        // empty quoted value
      {"<p\n  class = \"x\"\t\r>", "<p class=\"x\">"},                 // blanks in tags collapse
      {"<td width= 5>", "<td width=5>"},                             // leading blanks skipped
      {"<a title=\"it's\">", "<a title=\"it's\">"},                   // the other quote is kept
      {"x < y", "x <y"},                                              // a lone < opens a tag
      {"<>", "<>"},
      {"<p class=\"open", "<p class=\"open\""},                       // finish flushes
  };
  for (const Case& c : cases) {
    Recorder r;
    r.feed(c.input);
    EXPECT_EQ(r.echo, c.echo) << c.input;
  }
}

TEST(HtmlTokenizerTest, ReportsTagsAttributesAndComments) {
  Recorder r;
  r.feed("<P id='k' checked>t</P><!-- c -->");
  // The first name is the tag name; a comment start comes with a single quote.
  EXPECT_EQ(r.log,
            "S A(P|P|| ) A(P|id|k|') A(P|checked|| ) E(P) D(P) "
            "S A(/P|/P|| ) E(/P) D(/P) "
            "S A(!--|||') E(!--) D(!--) ");
}

TEST(HtmlTokenizerTest, ReportsWordsOfTheText) {
  Recorder r;
  r.feed("The &amp; word&nbsp;here &#160;xx longword");
  EXPECT_EQ(r.words, (std::vector<std::string>{"&amp", "word", "here", "longword"}));
}

TEST(HtmlTokenizerTest, RewrittenNamesAndValuesAreEchoed) {
  class Upper : public Recorder {
   public:
    void on_attribute(char* tag, char* name, int32_t, char* value, int32_t value_size,
                      char) override {
      for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
      if (std::strcmp(tag, "a") == 0 && std::strcmp(name, "HREF") == 0)
        std::snprintf(value, value_size, "%s", "new.htm");
    }
  };
  Upper r;
  r.feed("<a href=\"old.htm\" x>");
  EXPECT_EQ(r.echo, "<A HREF=\"new.htm\" X>");
}

TEST(HtmlTokenizerTest, OverlongItemsStayInTheirBuffers) {
  Recorder r;
  std::string name(100, 'n');
  std::string value(5000, 'v');
  std::string word(200, 'w');
  r.feed("<" + name + " a=\"" + value + "\">" + word + " ");
  ASSERT_EQ(r.names.size(), 2u);
  EXPECT_EQ(r.names[0], std::string(63, 'n'));
  EXPECT_EQ(r.values[1], std::string(4095, 'v'));
  ASSERT_EQ(r.words.size(), 1u);
  EXPECT_EQ(r.words[0], std::string(127, 'w'));
  EXPECT_EQ(r.echo, "<" + std::string(63, 'n') + " a=\"" + std::string(4095, 'v') + "\">" + word + " ");
}

}  // namespace
