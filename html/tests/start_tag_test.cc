// Tests of the start tags made as one text: the bytes of an html_Operator with the same attributes,
// written as one plain text.
#include "html/start_tag.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "html/html_operator.h"
#include "html/tests/test_sinks.h"

namespace {

// Builds the reference text with the element writer, setting the attributes one by one in the
// order given, since that order shows in the bytes.
std::string OperatorTag(const char* tag, std::initializer_list<html_attribute> attributes) {
  html_Operator element(tag);
  for (const html_attribute& attribute : attributes) element.set(attribute.name, attribute.value);
  RecordingSink out;
  element.write_open(&out);
  return out.text();
}

}  // namespace

TEST(StartTagTest, AStartTagHasTheBytesOfTheElementWriter) {
  const std::string long_script(700, 'x');
  // The rows cover a null value next to an empty one, characters that need escaping, a value of
  // 700 characters and a tag with no attributes.
  const struct {
    const char* tag;
    std::initializer_list<html_attribute> attributes;
  } kCases[] = {
      {"A", {{"HREF", "#"}, {"onClick", "{el=document.getElementById('dv_3');return false;}"}}},
      {"INPUT", {{"TYPE", "CHECKBOX"}, {"NAME", "CoCHC00000003"}, {"CHECKED", nullptr}}},
      {"INPUT", {{"TYPE", "CHECKBOX"}, {"NAME", ""}}},
      {"A", {{"HREF", "http://x.ru/?a=1&b=\"2\"<3>"}, {"target", "_blank"}}},
      {"DIV", {{"CLASS", "x\"><script>"}, {"ID", "co_000000FF"}}},
      {"TD", {{"COLSPAN", "4"}, {"CLASS", "td_stcBody"}}},
      {"A", {{"onClick", long_script.c_str()}}},
      {"TEXTAREA", {}},
  };
  for (const auto& c : kCases) {
    const std::string expected = OperatorTag(c.tag, c.attributes);
    // Starts with text already in the string, so a version that assigns instead of appending would
    // fail.
    std::string appended = "<TR>";
    append_start_tag(&appended, c.tag, c.attributes);
    EXPECT_EQ(appended, "<TR>" + expected);
    RecordingSink out;
    write_start_tag(&out, c.tag, c.attributes);
    // Must stop the test on failure, as the next lines read the first write.
    ASSERT_EQ(out.writes().size(), 1u) << expected;
    EXPECT_EQ(out.writes()[0].first, expected);
    EXPECT_EQ(out.writes()[0].second, kPlainText);
  }
  // The loop only shows that both writers agree; this line pins the escaped bytes themselves.
  EXPECT_EQ(OperatorTag("A", {{"HREF", "#"}, {"onClick", "a'b\"c&d"}}), "<A HREF=\"#\" onClick=\"a&#39;b&#34;c&amp;d\">");
  // There is no result to compare: a null sink just has to be accepted without a crash.
  write_start_tag(nullptr, "A", {{"HREF", "#"}});
}
