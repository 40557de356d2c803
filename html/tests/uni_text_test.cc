// Tests of text runs, their writing and the marking of found words.
#include "html/uni_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "html/html_sream.h"
#include "html/tests/test_sinks.h"
#include "text/code_page_converter.h"
#include "text/word_scanner.h"

namespace {

// What the test callback answers for an occurrence of the keyword.
struct MarkRule {
  // The fields are given in order by brace lists, so {"FMr"} sets the class alone and {"", 7} a
  // blank class with colour 7. What is left out keeps its default, which accepts an occurrence and
  // adds no markup.
  const char* css_class = "";
  int16_t colour = 0;
  const char* prefix = "";
  const char* suffix = "";
  bool accept = true;
  int asked = 0;
};

// Answers mark_keyword for one occurrence; site is the pointer that the test passed in, here a
// MarkRule. On false the output buffers are left as they were.
bool mark_callback(uint8_t, const char* keyword, const char* word, char* css_class,
                   int16_t* colour, char* prefix, char* suffix, void* site) {
  MarkRule* rule = static_cast<MarkRule*>(site);
  ++rule->asked;
  // The bytes are compared over the keyword's length only, so a word that merely begins with the
  // keyword is accepted too: "words" passes for "word". The comparison minds case, so the keyword
  // and the word must arrive in the same case.
  if (!rule->accept || std::strncmp(word, keyword, std::strlen(keyword)) != 0) return false;
  // The copies are bounded by the size constants of the run class and the mark texts, since the
  // buffers belong to the caller.
  std::snprintf(css_class, kRunClassSize, "%s", rule->css_class);
  *colour = rule->colour;
  std::snprintf(prefix, kMarkTextSize, "%s", rule->prefix);
  std::snprintf(suffix, kMarkTextSize, "%s", rule->suffix);
  return true;
}

std::string written(deco_Text* text) {
  RecordingSink sink;
  text->write(&sink);
  return sink.text();
}

// Checks the form of the bytes: a lead byte says how many continuation bytes must follow. For 0xD0
// 0xB6, 0xD0 & 0xE0 is 0xC0, so one more byte is needed, and 0xB6 & 0xC0 is 0x80, so it fits.
bool valid_utf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c >= 0x80) {
      if ((c & 0xE0) == 0xC0) {
        extra = 1;
      } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
      } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
      } else {
        // A continuation byte in the place of a lead byte ends here. That is what a run beginning
        // in the middle of a character would leave.
        return false;
      }
    }
    // Catches a character cut off by the end of the text and keeps the index i + k below within
    // it. For a lone 0xD0, i is 0 and extra is 1, so 0 + 1 reaches the size 1 and the text is
    // refused.
    if (i + extra >= text.size() && extra > 0) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

TEST(UniTextTest, WriteSpansClassesIdsAndEscapes) {
  deco_Text text(nullptr, nullptr);
  // "NONE" and an empty class differ: the first writes no SPAN at all, the second a SPAN with an
  // empty class.
  text.add_part(0, "plain", "NONE", kPlainText);
  text.add_part(0, "empty", "", kPlainText);
  text.add_part(0, "a<b>&c", "FMb", 7);
  // Markup goes out unescaped, while the angle brackets and the ampersand of the part before it
  // are replaced.
  text.add_markup(0, "&nbsp;<br>");
  // The class is cut to its first 15 characters, "averyveryverylo".
  text.add_part(0, "x", "averyveryverylongclass", kPlainText);
  RecordingSink sink;
  text.write(&sink);
  EXPECT_EQ(sink.text(),
            "plain<SPAN class=''>empty</SPAN><SPAN class='FMb'>a&lt;b&gt;&amp;c</SPAN>"
            "&nbsp;<br><SPAN class='averyveryverylo'>x</SPAN>");
  // Without this flag the loop would also pass if no piece with id 7 had been written at all.
  bool id_seen = false;
  for (const auto& [piece, id] : sink.writes()) {
    if (id == 7) {
      EXPECT_EQ(piece, "a&lt;b&gt;&amp;c");
      id_seen = true;
    } else {
      // The SPAN tags around the text with id 7 are separate writes and do not carry its id.
      EXPECT_EQ(id, kPlainText);
    }
  }
  EXPECT_TRUE(id_seen);
  // There is one run for each of the five calls; the SPAN tags are not runs.
  EXPECT_EQ(text.run_count(), 5);
}

// Runs of very different lengths one after another: each is written whole and alone, converted and
// escaped, with nothing left of a longer run before it; classes that need escaping, up to the
// longest, are escaped whole.
TEST(UniTextTest, RunsAfterLongerRunsAndEscapedClasses) {
  LangManager converter;
  deco_Text text(nullptr, &converter);
  const std::string zhe_1251(40, '\xE6');  // "ж" in Windows-1251
  std::string zhe_utf8;
  // Each one-byte letter becomes two bytes, so the converted run is 80 bytes long where the source
  // has 40.
  for (int i = 0; i < 40; ++i) zhe_utf8 += "\xD0\xB6";
  std::string ampersands;
  for (int i = 0; i < 30; ++i) ampersands += "&amp;";
  // Fifteen characters is the longest class a run keeps. Each quote turns into five characters, so
  // the escaped class is 75 long, well beyond the stored length.
  const std::string quotes(15, '\'');
  std::string quotes_escaped;
  for (int i = 0; i < 15; ++i) quotes_escaped += "&#39;";
  // The longest converted text comes first and a three-character one follows. Anything left over
  // from the 80 bytes would show up after "a&lt;b".
  text.add_part(18, zhe_1251.c_str(), "NONE", 1);
  text.add_part(18, "a<b", "FM", 2);
  text.add_part(0, "x", "a'b", kPlainText);
  // Thirty ampersands grow to 150 characters, and the single letter after them is again the check
  // for leftovers.
  text.add_part(18, std::string(30, '&').c_str(), "NONE", 4);
  text.add_part(18, "\xE6", "NONE", 5);
  text.add_part(0, "&", quotes.c_str(), 6);
  // Markup of language 18 is converted, yet its B tags stay as they are.
  text.add_markup(18, "<b>\xE6</b>");
  RecordingSink sink;
  text.write(&sink);
  // The list of writes is compared, not the joined text, so a run split in two or one with a wrong
  // id would fail even if the page looked the same.
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {zhe_utf8, 1},
      {"<SPAN class='FM'>", kPlainText},
      {"a&lt;b", 2},
      {"</SPAN>", kPlainText},
      {"<SPAN class='a&#39;b'>", kPlainText},
      {"x", kPlainText},
      {"</SPAN>", kPlainText},
      {ampersands, 4},
      {"\xD0\xB6", 5},
      {"<SPAN class='" + quotes_escaped + "'>", kPlainText},
      {"&amp;", 6},
      {"</SPAN>", kPlainText},
      {"<b>\xD0\xB6</b>", kPlainText},
  };
  EXPECT_EQ(sink.writes(), expected);
}

TEST(UniTextTest, PiecesStyledRunsAndConversion) {
  LangManager converter;
  HTML_Sream context(&converter, "", "", "s.css", nullptr);
  uniText text(&context, 18, "\xCF\xF0\xE8\xE2\xE5\xF2", "NONE");  // "Привет" in Windows-1251
  // Of these four pieces just the first gives text: an end of 100 is cut to the length, leaving
  // "cdef". The numbers are a start and an end, not a count, as 4 and 2 would otherwise give "ef".
  // A start at the end of the text or below 0 gives nothing either.
  text.add_piece("abcdef", 2, 100, 0, "NONE", kPlainText);
  text.add_piece("abcdef", 4, 2, 0, "NONE", kPlainText);
  text.add_piece("abcdef", 6, 8, 0, "NONE", kPlainText);
  text.add_piece("abcdef", -1, 2, 0, "NONE", kPlainText);
  // No class is named here; the numbers 1 and 7 come out as the class "FMr".
  text.add_styled(0, "s", 1, 7);
  text.add_part(18, "", "NONE", kPlainText);
  EXPECT_EQ(text.run_count(), 4);
  EXPECT_EQ(written(&text), "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"
                            "cdef<SPAN class='FMr'>s</SPAN>");

  // A style set after the runs were added still applies to the next write: the whole text is
  // wrapped in one outer SPAN.
  text.add("color", "red");
  RecordingSink sink;
  text.write(&sink);
  // The opening tag is 25 characters and the first Cyrillic letter takes 2 bytes, which makes 27.
  EXPECT_EQ(sink.text().substr(0, 27), "<SPAN STYLE=\"color:red;\">\xD0\x9F");
  EXPECT_EQ(sink.text().substr(sink.text().size() - 7), "</SPAN>");

  // A null text adds no run, and writing the object gives an empty result even though it was made
  // without a stream.
  uniText none(nullptr, 0, nullptr, "FM");
  EXPECT_EQ(none.run_count(), 0);
  EXPECT_EQ(written(&none), "");
}

struct MarkCase {
  const char* label;
  std::vector<std::pair<uint8_t, const char*>> runs;  // language and text, class "FM"
  const char* keyword;
  MarkRule rule;
  const char* expected;
  // Marking splits runs, so the count is checked beside the text. "word and word" becomes three
  // runs: word, " and ", word. With a prefix and a suffix "one word" becomes four, since both are
  // runs of their own.
  int expected_runs;
};

TEST(UniTextTest, MarkKeywordCases) {
  const MarkCase cases[] = {
      {"word twice with its class", {{2, "word and word"}}, "word", {"FMr"},
       "<SPAN class='FMr'>word</SPAN><SPAN class='FM'> and </SPAN><SPAN class='FMr'>word</SPAN>", 3},
      {"empty class and colour 7", {{2, "see word"}}, "word", {"", 7},
       "<SPAN class='FM'>see </SPAN><SPAN class='FMr'>word</SPAN>", 2},
      {"every occurrence refused", {{2, "word and word"}}, "word", {"FMr", 0, "", "", false},
       "<SPAN class='FM'>word and word</SPAN>", 1},
      {"other language stays in place", {{5, "word"}, {0, "a word."}}, "word", {"FMr"},
       "<SPAN class='FM'>word</SPAN><SPAN class='FM'>a </SPAN><SPAN class='FMr'>word</SPAN>"
       "<SPAN class='FM'>.</SPAN>",
       4},
      {"prefix and suffix as markup runs", {{2, "one word"}}, "word", {"FMb", 0, "<b>", "</b>"},
       "<SPAN class='FM'>one </SPAN><b><SPAN class='FMb'>word</SPAN></b>", 4},
      {"escapes stay whole", {{2, "a&b <word> & word"}}, "word", {"FMr"},
       "<SPAN class='FM'>a&amp;b &lt;word&gt; &amp; </SPAN><SPAN class='FMr'>word</SPAN>", 2},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.label);
    deco_Text text(nullptr, nullptr);
    for (const auto& [language, run] : c.runs) text.add_part(language, run, "FM", kPlainText);
    // The cases are const, but the callback needs a pointer it can change, as it counts its calls
    // in the rule.
    MarkRule rule = c.rule;
    word_scanner scanner;
    // Marking is asked for language 2. A run of language 5 is left alone although it holds the
    // keyword, while a run of language 0 is marked. An empty class with colour 7 yields "FMr", and
    // a refused occurrence leaves its run whole.
    text.mark_keyword(c.keyword, 2, &rule, &scanner, mark_callback);
    EXPECT_EQ(written(&text), c.expected);
    EXPECT_EQ(text.run_count(), c.expected_runs);
  }
}

TEST(UniTextTest, MarkKeywordsLowersSplitsAndLeavesMarkupAlone) {
  deco_Text text(nullptr, nullptr);
  text.add_part(2, "Big word, small thing", "NONE", kPlainText);
  MarkRule rule{"FMr", 0, "&nbsp;", ""};
  word_scanner scanner;
  // The list is split at the commas, and the empty entry between two of them marks nothing. "WORD"
  // and "Thing" are lowered, as the callback compares exact bytes. "nbsp" comes last, when the
  // prefixes are already in the text, and must not match inside them.
  text.mark_keywords(2, "WORD,,Thing,nbsp", &rule, &scanner, mark_callback);
  EXPECT_EQ(written(&text),
            "Big &nbsp;<SPAN class='FMr'>word</SPAN>, small &nbsp;<SPAN class='FMr'>thing</SPAN>");
}

TEST(UniTextTest, MarkingRussianAndUtf8TextsGivesValidUtf8) {
  LangManager converter;
  // "Привет мир, привет" in Windows-1251, marked for "ПРИВЕТ".
  deco_Text russian(nullptr, &converter);
  russian.add_part(18, "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0, \xEF\xF0\xE8\xE2\xE5\xF2", "NONE",
                   kPlainText);
  MarkRule rule{"FMr"};
  word_scanner scanner;
  // The keyword is in capitals, and both the capitalised and the lower-case word are marked. As
  // the callback compares bytes, it must have been given the word lowered too, while the output
  // keeps the letters of the source.
  russian.mark_keywords(18, "\xCF\xD0\xC8\xC2\xC5\xD2", &rule, &scanner, mark_callback);
  const std::string page = written(&russian);
  EXPECT_TRUE(valid_utf8(page));
  EXPECT_EQ(page,
            "<SPAN class='FMr'>\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</SPAN>"
            " \xD0\xBC\xD0\xB8\xD1\x80, "
            "<SPAN class='FMr'>\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82</SPAN>");

  // A UTF-8 text written as it is: a word longer than the scanner's buffer is given in pieces
  // whose ends fall inside a character; the marked run still holds whole characters.
  std::string long_word;
  // Thirty letters of two bytes make a word of 60 bytes.
  for (int i = 0; i < 30; ++i) long_word += "\xD0\xB6";  // "ж"
  deco_Text utf8(nullptr, &converter);
  utf8.add_part(0, (long_word + " tail").c_str(), "NONE", kPlainText);
  MarkRule any{"FMr"};
  // Language 0 means the bytes are not converted, so a cut inside a letter would reach the page as
  // broken UTF-8.
  utf8.mark_keyword("\xD0\xB6", 0, &any, &scanner, mark_callback);
  const std::string marked = written(&utf8);
  EXPECT_TRUE(valid_utf8(marked));
  // The first marked run holds 48 bytes, which is 24 whole letters. What follows is checked for
  // valid form alone.
  EXPECT_EQ(marked.find("<SPAN class='FMr'>" + long_word.substr(0, 48) + "</SPAN>"), 0u);
}

}  // namespace
