// The in-page dialogs: the page kind each sets, the print dialog's button, the export dialog's
// field script and its hidden button in run mode 1, and the unknown type's body and caption.
#include <gtest/gtest.h>

#include <string>

#include "html/tests/test_sinks.h"
#include "pages/body_dialog.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

// Checks the body and caption that BODY_dialog gives for its types and the page kind its
// constructor sets on the site. Each test builds a dialog over the fixture's site; Body() lets it
// write into a recording sink and returns the text, which is searched for markup that must or must
// not be there.
class BodyDialogTest : public SchemeTest {
 protected:
  std::string Body(BODY_dialog* dialog) {
    RecordingSink out;
    dialog->write_body(nullptr, &out);
    return out.text();
  }
};

TEST_F(BodyDialogTest, EachTypeSetsItsPageKindAndCaption) {
  struct type_case {
    uint32_t type;
    int16_t kind;
    const char* caption;
  };
  for (const type_case& c : {type_case{1, 3, "capt_export"}, type_case{2, 3, "capt_prn"},
                             type_case{3, 4, "capt_first_rg"}, type_case{4, 5, "capt_pers_data"}}) {
    // Types 1 and 2 both set kind 3, so the kind is put back to -1 to keep one case from passing
    // on the value the case before left.
    scheme_site_->kind = -1;
    BODY_dialog dialog(scheme_site_.get(), nullptr, nullptr, c.type, 1);
    EXPECT_EQ(scheme_site_->kind, c.kind) << c.type;
    char text[128] = "unchanged";
    uint8_t language = 0;
    EXPECT_TRUE(dialog.caption(&language, text, sizeof text)) << c.type;
    EXPECT_STRNE(text, "unchanged");
  }
  // Type 9 is none of the four: caption() answers false and leaves the buffer alone, yet still
  // sets the language to 18.
  BODY_dialog odd(scheme_site_.get(), nullptr, nullptr, 9, 0);
  char text[32] = "unchanged";
  uint8_t language = 0;
  EXPECT_FALSE(odd.caption(&language, text, sizeof text));
  EXPECT_STREQ(text, "unchanged");
  EXPECT_EQ(language, 18);
  EXPECT_EQ(Body(&odd), "<h1>This is dialog!!!</h1>");
}

TEST_F(BodyDialogTest, ThePrintDialogPostsPrintNow) {
  BODY_dialog dialog(scheme_site_.get(), nullptr, nullptr, BODY_dialog::kPrint, -1);
  const std::string body = Body(&dialog);
  // The quotes of the command appear as &#39; because the script is escaped for an attribute.
  EXPECT_NE(body.find("&#39;PRINTNOW&#39;"), std::string::npos) << body;
  EXPECT_NE(body.find("value=\"печать\""), std::string::npos);
  EXPECT_EQ(body.find("exp_unavail"), std::string::npos);
  EXPECT_EQ(body.find("eflds_all"), std::string::npos);
}

TEST_F(BodyDialogTest, InRunModeOneExportIsUnavailableAndItsButtonHidden) {
  // Set before the dialog is built, so that its constructor and its body see the same run mode.
  localiser_->set_run_mode(rtMode_INET_PURE);
  BODY_dialog dialog(scheme_site_.get(), nullptr, nullptr, BODY_dialog::kExport, -1);
  EXPECT_FALSE(dialog.export_available());
  const std::string body = Body(&dialog);
  EXPECT_NE(body.find("id=\"exp_unavail\""), std::string::npos);
  EXPECT_NE(body.find("display:none;"), std::string::npos);
  EXPECT_NE(body.find("var eflds_avl='nm|lgf|"), std::string::npos);
  // The field script maps a tag to its text and ends in 'unknown' for a tag it does not list.
  EXPECT_NE(body.find("if (tag == 'nm') { return('"), std::string::npos);
  EXPECT_NE(body.find("return('unknown');}</script>"), std::string::npos);
}

}  // namespace
}  // namespace pages_test
