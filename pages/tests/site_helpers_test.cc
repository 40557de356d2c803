// Tests of the site helpers: the exact command scripts of both channels, the http-address test,
// the sub-page conversion with its limit, the default span text and the template part.
#include "pages/site_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "html/swap_channel.h"
#include "html/tests/test_sinks.h"
#include "pages/tests/scheme_fixtures.h"

namespace {

using pages_test::SchemeTest;

class SiteHelpersTest : public SchemeTest {};

TEST_F(SiteHelpersTest, CommandScriptsOfBothChannels) {
  htm_SWAP_FORM_abs* form = scheme_site_->page_form();
  // Stops the test on null, because form->id_text() is called below.
  ASSERT_NE(form, nullptr);
  char script[512];
  ASSERT_TRUE(brz9j_command_script(form, script, sizeof script, "view_SttPage(about,B)", false, false));
  EXPECT_STREQ(script,
               "{{f=document.getElementById('frm_brz');f.target='_top';"
               "call_submit('frm_brz','','','view_SttPage(about,B)');}return false;}");
  // With the first flag set the target is no longer assigned, and the two middle arguments, empty
  // in the script above, become 'brz' and 'brz|' followed by the form's id.
  ASSERT_TRUE(brz9j_command_script(form, script, sizeof script, "NextPg", true, false));
  EXPECT_EQ(std::string(script),
            std::string("{{;call_submit('frm_brz','brz','brz|") + form->id_text() + "','NextPg');}return false;}");
  ASSERT_TRUE(brz9j_command_script(form, script, sizeof script, "KILL", false, true));
  // With position 0 rfind() can match only at the start, so this checks a prefix: the confirmation
  // has to come before the submit.
  EXPECT_EQ(std::string(script).rfind("{if (window.confirm('sure?')){f=document", 0), 0u) << script;
  // A quote in a command stays inside its script string.
  ASSERT_TRUE(brz9j_command_script(form, script, sizeof script, "a'b", false, false));
  EXPECT_NE(std::string(script).find("'a\\'b'"), std::string::npos) << script;
  // Too small a buffer gives false and an empty text; no form gives false.
  char small[16] = "x";
  // The buffer starts as "x", so the empty text afterwards shows that the failing call cleared it.
  EXPECT_FALSE(brz9j_command_script(form, small, sizeof small, "HOME", false, false));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(brz9j_command_script(nullptr, script, sizeof script, "HOME", false, false));
}

TEST(SiteHelpers, HttpAddresses) {
  const struct {
    const char* text;
    bool http;
  } cases[] = {{"http://a", true},  {"HTTP://A", true},     {"Https://x", true}, {"http:/a", false},
               {"ftp://x", false},  {"pic/http://", false}, {"", false},         {nullptr, false}};
  // Null is one of the cases, so the message puts a word in its place before streaming.
  for (const auto& c : cases) EXPECT_EQ(is_http_address(c.text), c.http) << (c.text ? c.text : "null");
}

TEST_F(SiteHelpersTest, TranslateTextConvertsAndKeepsItsLimit) {
  char out[64];
  brz9j_translate_text(module_.get(), out, sizeof out, site_test::Russian("найти").c_str(), 18);
  EXPECT_STREQ(out, "найти");
  brz9j_translate_text(module_.get(), out, sizeof out, "abc", 0);
  EXPECT_STREQ(out, "abc");
  // The size of 4 includes the terminator, so three characters of "abcdef" remain. The module may
  // be null here.
  brz9j_translate_text(nullptr, out, 4, "abcdef", 18);
  EXPECT_STREQ(out, "abc");
  // The limit never exceeds 64,000 bytes, whatever the caller's buffer.
  std::string big(70000, 'x');
  std::string target(70000, '\0');
  // The buffer could take 69,999 characters and the terminator, so the shorter result comes from
  // the function's own limit, one byte of which goes to the terminator.
  brz9j_translate_text(module_.get(), target.data(), 70000, big.c_str(), 18);
  EXPECT_EQ(std::string(target.c_str()).size(), static_cast<size_t>(kTranslateLimit - 1));
}

TEST_F(SiteHelpersTest, SpanTalkTextTakesTheTableTextOrKeepsItsOwn) {
  user_->talk["known_span"] = "from the table";
  user_->talk_language = 2;
  char text[64] = "own text";
  uint8_t language = 0;
  // Both calls return true, so the result doesn't tell whether the table had the span. The
  // language does: 2 is the table's, 18 the one passed in. It still holds 2 before the second
  // call, which therefore has to write it.
  EXPECT_TRUE(brz9j_span_talk_text(user_.get(), 18, "known_span", text, sizeof text, &language));
  EXPECT_STREQ(text, "from the table");
  EXPECT_EQ(language, 2);
  char own[64] = "own text";
  EXPECT_TRUE(brz9j_span_talk_text(user_.get(), 18, "unknown_span", own, sizeof own, &language));
  EXPECT_STREQ(own, "own text");
  EXPECT_EQ(language, 18);
}

TEST_F(SiteHelpersTest, TemplatePartWritesABlockOrTheSiteError) {
  RecordingSink out;
  htm_bin_corrector plain;
  EXPECT_TRUE(brz9j_write_template_part(scheme_site_.get(), kSchemeTemplateSet, "brz_empty_footer", &plain, &out));
  EXPECT_NE(out.text().find("id=\"brz_empty_footer\""), std::string::npos);
  out.clear();
  // A missing block still gives true; the failure shows only in the written text. The sink is
  // cleared first, so that text comes from this call alone.
  EXPECT_TRUE(brz9j_write_template_part(scheme_site_.get(), kSchemeTemplateSet, "no_such_block", &plain, &out));
  EXPECT_NE(out.text().find("Error! file = 'brz_image' & others; id ='no_such_block'"), std::string::npos)
      << out.text();
}

}  // namespace
