// Tests of replaying templates through correctors: the round trip, attributes and insertion points
// changed by id, SPAN texts, write modes, text conversion and the buffered page stream.
#include "html/htm_bin_corrector.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "html/htm_bin_processor.h"
#include "html/tests/template_test_util.h"

namespace {

using template_test::StringSink;
using template_test::TemplateFolder;

using HtmBinCorrectorTest = TemplateFolder;

const char kRichTemplate[] =
    "<HTML><BODY bgcolor=\"#FFFFFF\">\n"
    "<DIV ID=top class=head><SPAN id=title name=t>Old title</SPAN></DIV>\n"
    "<!-- a comment that goes -->\n"
    "<FORM name=\"f\" action=\"brz://H/x\"\n      method=post>\n"
    "<INPUT type=checkbox checked name=a><INPUT TYPE=\"text\" name='q' value=\"\">\n"
    "<SELECT name=s><OPTION value=1 selected>One</OPTION></SELECT>\n"
    "</FORM>\n"
    "<TABLE border=0><TR><TD id=cell>  </TD></TR></TABLE>\n"
    "</BODY></HTML>\n";

TEST_F(HtmBinCorrectorTest, CorrectorThatChangesNothingGivesTheTemplateBack) {
  auto engine = Open("rich", kRichTemplate);
  htm_bin_corrector nothing;
  EXPECT_EQ(Replay(engine.get(), &nothing),
            "<html><body bgcolor=\"#FFFFFF\">\n"
            "<div id=top class=head><span id=title name=t>Old title</span></div>\n"
            "\n"
            "<form name=\"f\" action=\"brz://H/x\" method=post>\n"
            "<input type=checkbox checked name=a><input type=\"text\" name='q' value=\"\">\n"
            "<select name=s><option value=1 selected>One</option></select>\n"
            "</form>\n"
            "<table border=0><tr><td id=cell>  </td></tr></table>\n"
            "</body></html>");
  EXPECT_EQ(nothing.engine(), nullptr);  // bound only while writing
  EXPECT_EQ(Replay(engine.get(), &nothing, "top"),
            "<div id=top class=head><span id=title name=t>Old title</span></div>");
  EXPECT_EQ(Replay(engine.get(), &nothing, "top", true), "<span id=title name=t>Old title</span>");
}

// Fills the cell, changes attributes by id and replaces the title text.
class Filler : public htm_bin_corrector {
 public:
  void on_tag(const char* tag, const char* id) override {
    if (std::strcmp(tag, "div") == 0 && std::strcmp(id, "top") == 0)
      set_attribute("class", 0, "big \"new\"", '"');
    if (std::strcmp(id, "cell") == 0 && tag[0] != '/')
      std::snprintf(extra_text_, extra_size_, "%s", "<b>filled</b>");
    if (std::strcmp(tag, "input") == 0) {
      const char* name = get_attribute("name");
      if (name != nullptr && std::strcmp(name, "q") == 0) {
        quote_seen = static_cast<htm_bin_processor*>(engine())->last_quote();
        set_attribute("value", 0, "x<y", '"');
      }
    }
  }
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t*) override {
    if (std::strcmp(id, "title") != 0) return false;
    seen = text;
    std::snprintf(text, size, "%s", "New title");
    return true;
  }
  std::string seen;
  char quote_seen = 0;
};

TEST_F(HtmBinCorrectorTest, CorrectorChangesAttributesTextsAndInsertionPointsById) {
  auto engine = Open("rich", kRichTemplate);
  Filler filler;
  EXPECT_EQ(Replay(engine.get(), &filler),
            "<html><body bgcolor=\"#FFFFFF\">\n"
            "<div class=\"big &#34;new&#34;\" id=top><span id=title>New title</span></div>\n"
            "\n"
            "<form name=\"f\" action=\"brz://H/x\" method=post>\n"
            "<input type=checkbox checked name=a><input value=\"x&lt;y\" type=\"text\" name='q'>\n"
            "<select name=s><option value=1 selected>One</option></select>\n"
            "</form>\n"
            "<table border=0><tr><td id=cell><b>filled</b>  </td></tr></table>\n"
            "</body></html>");
  EXPECT_EQ(filler.seen, "Old title");
  EXPECT_EQ(filler.quote_seen, '\'');
}

TEST_F(HtmBinCorrectorTest, AttributesWrittenByTheCorrectorReplaceStoredOnes) {
  class Setter : public htm_bin_corrector {
   public:
    void on_tag(const char* tag, const char*) override {
      if (tag[0] == '/') return;
      if (std::strcmp(tag, "div") == 0) hide_element();
      if (std::strcmp(tag, "a") == 0) {
        set_attribute("title", 0, "two words", 0);      // needs quotes: given double ones
        set_attribute("rel", 0, "it's", '\'');           // the quote inside is escaped
        set_attribute("data-x", 0, "plain", 0);         // stays unquoted
        set_attribute_raw("onclick", "go('a')", '"');   // raw: as given
        set_attribute("nowrap", 0, nullptr, 0);         // bare
        set_attribute("HREF", 5, "u.htm", '"');          // converted by the mode
      }
    }
    bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override {
      if (mode == 5) {
        std::snprintf(destination, size, "conv:%s", source);
        return true;
      }
      return htm_bin_corrector::convert_text(destination, size, source, mode);
    }
  };
  auto engine = Open("a", "<div id=d STYLE=\"color:red\" class=c>x</div><a href=old.htm>l</a>");
  Setter setter;
  EXPECT_EQ(Replay(engine.get(), &setter),
            "<div style=\"display:none;\" id=d class=c>x</div>"
            "<a title=\"two words\" rel='it&#39;s' data-x=plain onclick=\"go('a')\" nowrap "
            "href=\"conv:u.htm\">l</a>");
}

TEST_F(HtmBinCorrectorTest, SpanTextsAndTheDropFlag) {
  class Spans : public htm_bin_corrector {
   public:
    bool on_span_text(const char* id, char* text, int32_t size, uint8_t* mode) override {
      seen += std::string(id) + "=" + text + ";";
      if (std::strcmp(id, "keep") == 0) return false;
      if (std::strcmp(id, "drop") == 0) drop_span_ = 1;
      *mode = 9;
      std::snprintf(text, size, "<i>%s</i>", id);
      return true;
    }
    bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override {
      std::snprintf(destination, size, mode == 9 ? "%s!" : "%s", source);
      return true;
    }
    std::string seen;
  };
  auto engine = Open("s",
                     "<p><span id=swap name=n class=k>a<!-- c -->b</span>"
                     "<span id=drop>x</span><span id=keep>y</span><span id=open>z<b>w</b></span>"
                     "<span>plain</span></p>");
  Spans spans;
  EXPECT_EQ(Replay(engine.get(), &spans),
            "<p><span id=swap class=k><i>swap</i>!</span><i>drop</i>!<span id=keep>y</span>"
            "<span id=open>z<b>w</b></span><span>plain</span></p>");
  // Of several texts the last counts; a SPAN not closed right after its texts is not asked.
  EXPECT_EQ(spans.seen, "swap=b;drop=x;keep=y;");
}

TEST_F(HtmBinCorrectorTest, WriteModesAreUsedOnceAndUnknownIdsWriteNothing) {
  auto engine = Open("l", "<ul id=l><li>1</li><li>2</li></ul>");
  htm_bin_corrector corrector;
  struct Case {
    int16_t mode;
    const char* page;
  } cases[] = {{htm_bin_corrector::kWriteFirstAndLast, "<ul id=l></ul>"},
               {htm_bin_corrector::kWriteFirst, "<ul id=l>"},
               {htm_bin_corrector::kWriteLast, "</ul>"},
               {htm_bin_corrector::kWriteAll, "<ul id=l><li>1</li><li>2</li></ul>"}};
  for (const Case& c : cases) {
    corrector.set_write_mode(c.mode);
    EXPECT_EQ(Replay(engine.get(), &corrector, "l"), c.page) << c.mode;
    EXPECT_EQ(corrector.write_mode(), htm_bin_corrector::kWriteAll);
  }
  StringSink sink;
  EXPECT_FALSE(engine->write_part(&sink, "absent", &corrector, false));
  EXPECT_FALSE(engine->write_part(&sink, nullptr, nullptr, false));
  EXPECT_EQ(sink.text(), "");
  EXPECT_EQ(corrector.get_attribute("id"), nullptr);  // no write runs
}

TEST_F(HtmBinCorrectorTest, TextsGoThroughTheConversionOfTheCorrector) {
  class Upper : public htm_bin_corrector {
   public:
    bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override {
      modes += std::to_string(mode);
      int32_t i = 0;
      for (; source[i] != '\0' && i < size - 1; ++i)
        destination[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(source[i])));
      destination[i] = '\0';
      return true;
    }
    std::string modes;
  };
  WriteSource("c.htm", "<p title=keep>abc</p><b>d</b>");
  htm_bin_processor engine(pool_.get(), 7);
  ASSERT_TRUE(engine.open(patterns_.c_str(), "c", "htm", nullptr, false));
  Upper scheme;
  pg_scheme_Frag frag(&scheme);
  EXPECT_EQ(Replay(&engine, &frag), "<p title=keep>ABC</p><b>D</b>");
  EXPECT_EQ(scheme.modes, "777");  // the empty text between the elements too
  pg_scheme_Frag plain(nullptr);
  EXPECT_EQ(Replay(&engine, &plain), "<p title=keep>abc</p><b>d</b>");
}

TEST_F(HtmBinCorrectorTest, SharedBindingsWriteIntoTheRunningWriteOnly) {
  class Sharing : public htm_bin_corrector {
   public:
    void on_tag(const char* tag, const char*) override {
      if (std::strcmp(tag, "a") != 0) return;
      share_binding(&other);
      other.write_text("[shared]");
    }
    htm_bin_corrector other;
  };
  auto engine = Open("share", "<p>x<a>b</a></p>");
  Sharing sharing;
  StringSink sink;
  ASSERT_TRUE(engine->write_part(&sink, nullptr, &sharing, false));
  EXPECT_EQ(sink.text(), "<p>x<a[shared]>b</a></p>");
  sharing.other.write_text("late");  // the write is over: nothing reaches any page
  EXPECT_EQ(sharing.other.output_stream(), nullptr);
  EXPECT_EQ(sink.text(), "<p>x<a[shared]>b</a></p>");
}

TEST(HtmBinCorrectorWorkTest, WorkTextsStartEmptyWhenTakenAgain) {
  class Worker : public htm_bin_corrector {
   public:
    using htm_bin_corrector::work_a;
    using htm_bin_corrector::work_b;
  };
  for (int round = 0; round < 3; ++round) {
    Worker worker;
    char* a = worker.work_a();
    char* b = worker.work_b();
    EXPECT_EQ(worker.work_a(), a);  // one work text a corrector
    EXPECT_STREQ(a, "") << round;
    EXPECT_STREQ(b, "") << round;
    EXPECT_EQ(a[htm_bin_corrector::kWorkASize - 1], '\0');
    EXPECT_EQ(b[htm_bin_corrector::kWorkBSize - 1], '\0');
    std::memset(a, 'x', htm_bin_corrector::kWorkASize);
    std::memset(b, 'y', htm_bin_corrector::kWorkBSize);
  }
}

TEST(BrzOutStreamExTest, LongTextsReachThePageWholeInPiecesOf512) {
  class Pieces : public OutputSream {
   public:
    void write(const char* text, int32_t) override {
      sizes.push_back(std::strlen(text));
      all += text;
    }
    std::vector<size_t> sizes;
    std::string all;
  };
  Pieces page;
  std::string text;
  for (int i = 0; i < 1300; ++i) text += static_cast<char>('a' + i % 26);
  {
    BrzOutStreamEx out(&page);
    out.put_text(text.c_str());
    EXPECT_EQ(page.sizes, (std::vector<size_t>{512, 512}));
  }  // the rest goes at the end
  EXPECT_EQ(page.sizes, (std::vector<size_t>{512, 512, 276}));
  EXPECT_EQ(page.all, text);

  // Runs and single characters mixed give the page the same pieces as characters one by one.
  Pieces by_runs;
  {
    BrzOutStreamEx out(&by_runs);
    out.put_chars(text.data(), 511);
    out.put_char(text[511]);
    out.put_chars(text.data() + 512, 0);
    out.put_chars(text.data() + 512, 600);
    out.put_chars(text.data() + 1112, text.size() - 1112);
  }
  EXPECT_EQ(by_runs.sizes, page.sizes);
  EXPECT_EQ(by_runs.all, text);
}

TEST_F(HtmBinCorrectorTest, LongTextsAndValuesReplayWholeThroughTheConversion) {
  // A long text then a short one (the engine's work text is reused), and a long attribute value
  // written and asked by the corrector.
  class Upper : public htm_bin_corrector {
   public:
    void on_tag(const char* tag, const char*) override {
      if (std::strcmp(tag, "a") == 0) asked = get_attribute("title");
    }
    bool convert_text(char* destination, int32_t size, const char* source, uint8_t) override {
      int32_t i = 0;
      for (; source[i] != '\0' && i < size - 1; ++i)
        destination[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(source[i])));
      destination[i] = '\0';
      return true;
    }
    std::string asked;
  };
  const std::string text(3000, 'q');
  const std::string value(3000, 'v');
  auto engine = Open("long", "<p>" + text + "</p><b>s</b><a title=\"" + value + "\">l</a>");
  Upper upper;
  const std::string page = Replay(engine.get(), &upper);
  const std::string expected = "<p>" + std::string(3000, 'Q') + "</p><b>S</b><a title=\"" + value + "\">L</a>";
  EXPECT_TRUE(page == expected) << page.size() << " bytes against " << expected.size();
  EXPECT_TRUE(upper.asked == value) << upper.asked.size();
}

}  // namespace
