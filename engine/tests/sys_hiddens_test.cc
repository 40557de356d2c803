// Tests of the writer of the system hidden fields.
#include "engine/sys_hiddens.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/site_fixtures.h"

namespace {

class TextSink : public OutputSream {
 public:
  // The length is ignored: text is taken up to its NUL, and null adds nothing.
  void write(const char* text, int32_t) override { text_ += text != nullptr ? text : ""; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

TEST(SysHiddensTest, TheCaptionThenOneHiddenInputPerFieldInTheOrderAdded) {
  module_test::TempFolder folder("hiddens");
  site_test::FakeUser user(folder.path().string());
  brz_SYS_HIDDENS_item hiddens(nullptr, &user);
  TextSink empty;
  // With neither caption nor fields nothing at all is written, not even an empty caption tag.
  hiddens.write_item_content(nullptr, &empty);
  EXPECT_EQ(empty.text(), "");

  hiddens.set_hidden_field("ZONE", "LIST");
  hiddens.set_hidden_field("CHFL", "a&b\"<c>");
  // A null value is accepted and written as an empty VALUE.
  hiddens.set_hidden_field("CITM", nullptr);
  hiddens.set_hidden_field("ZONE", "BODY");  // keeps its place
  hiddens.set_caption(2, "Note <1> & 2");
  TextSink out;
  hiddens.write_item_content(nullptr, &out);
  // The second ZONE replaced the value, not the entry, so there is one ZONE input and it still
  // comes first. Caption and values are both escaped; a double quote becomes &#34;, so it cannot
  // end the attribute.
  EXPECT_EQ(out.text(),
            "<b>Note &lt;1&gt; &amp; 2</b>"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"ZONE\" VALUE=\"BODY\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"CHFL\" VALUE=\"a&amp;b&#34;&lt;c&gt;\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"CITM\" VALUE=\"\">");
}

// Values come back from the request as they came, or cut inside a character to their field's size:
// the page stays well-formed UTF-8.
TEST(SysHiddensTest, IllFormedUtf8InAValueIsWrittenAsQuestionMarks) {
  module_test::TempFolder folder("hiddens_utf8");
  site_test::FakeUser user(folder.path().string());
  brz_SYS_HIDDENS_item hiddens(nullptr, &user);
  // C0 BC is an overlong form of "<", which is not valid UTF-8; each of its bytes becomes one
  // question mark. The literal is split because the "b" would otherwise be read as part of the hex
  // escape.
  hiddens.set_hidden_field("CHFL", "\xC0\xBC" "brzel\xC0\xBE");
  // Three whole two-byte letters and then a lone lead byte: only that last byte is replaced.
  hiddens.set_hidden_field("ULOP", "\xD0\xB0\xD0\xB1\xD0\xB2\xD0");
  hiddens.set_hidden_field("SearchGeo", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0");
  TextSink out;
  hiddens.write_item_content(nullptr, &out);
  EXPECT_EQ(out.text(),
            "<INPUT TYPE=\"HIDDEN\" NAME=\"CHFL\" VALUE=\"??brzel??\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"ULOP\" VALUE=\"\xD0\xB0\xD0\xB1\xD0\xB2?\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"SearchGeo\" VALUE=\"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0\">");
}

}  // namespace
