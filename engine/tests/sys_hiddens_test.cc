// Tests of the writer of the system hidden fields.
#include "engine/sys_hiddens.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/tests/site_fixtures.h"

namespace {

class TextSink : public OutputSream {
 public:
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
  hiddens.write_item_content(nullptr, &empty);
  EXPECT_EQ(empty.text(), "");

  hiddens.set_hidden_field("ZONE", "LIST");
  hiddens.set_hidden_field("CHFL", "a&b\"<c>");
  hiddens.set_hidden_field("CITM", nullptr);
  hiddens.set_hidden_field("ZONE", "BODY");  // keeps its place
  hiddens.set_caption(2, "Note <1> & 2");
  TextSink out;
  hiddens.write_item_content(nullptr, &out);
  EXPECT_EQ(out.text(),
            "<b>Note &lt;1&gt; &amp; 2</b>"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"ZONE\" VALUE=\"BODY\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"CHFL\" VALUE=\"a&amp;b&#34;&lt;c&gt;\">"
            "<INPUT TYPE=\"HIDDEN\" NAME=\"CITM\" VALUE=\"\">");
}

}  // namespace
