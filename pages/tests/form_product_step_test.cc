// The questionnaire's product frame: rows and script arrays of the products found, names that
// would break the scripts, the warnings, and a frame that the page checker accepts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html/tests/test_sinks.h"
#include "model/free_products_ex.h"
#include "pages/form_product_step.h"
#include "pages/tests/scheme_fixtures.h"

namespace pages_test {
namespace {

class ProductStepTest : public SchemeTest {
 protected:
  // Writes the frame from entries made up by the test, so no product search has to run first.
  std::string Frame(bool searched, const std::vector<product_step_entry>& entries, bool more) {
    RecordingSink out;
    write_product_step_frame(scheme_site_.get(), searched, entries, more, &out);
    return out.text();
  }
  static bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

TEST_F(ProductStepTest, NamesThatWouldBreakTheScriptsAreEscapedAndThePagePassesTheChecker) {
  // The first name tries to end the string with a quote and the block with a closing script tag.
  // The second holds an ampersand, which needs a different escape in the script than in the
  // markup.
  const std::string frame = Frame(true, {{"O\"Neil\"</script><script>alert(1)</script>", 7}, {"Steel & pipes", 12}}, false);
  // The quote gets a backslash and the angle brackets become \x3C and \x3E, so the browser finds
  // no closing tag inside the string, while the script still reads the original name.
  EXPECT_TRUE(Holds(frame, "fps[0]=\"O\\\"Neil\\\"\\x3C/script\\x3E\\x3Cscript\\x3Ealert(1)\\x3C/script\\x3E\";HV[0]=7;"))
      << frame;
  EXPECT_TRUE(Holds(frame, "fps[1]=\"Steel \\x26 pipes\";HV[1]=12;"));
  // Check boxes and row numbers count from 1 but the arrays count from 0, so the second product is
  // chb2 and its link passes fps[1].
  EXPECT_TRUE(Holds(frame, "<input type=\"checkbox\" name=\"chb2\" id=\"chb2\">&nbsp;2.&nbsp;<a href=\"#\" "
                           "onClick=\"add_Fprod(fps[1]);return false;\">Steel &amp; pipes</a>"));
  // In element text a double quote may stand as it is or as an entity, so both forms pass; the
  // angle brackets must be escaped in either.
  EXPECT_TRUE(Holds(frame, "O&quot;Neil&quot;&lt;/script&gt;") || Holds(frame, "O\"Neil\"&lt;/script&gt;"));
  EXPECT_TRUE(Holds(frame, "id=\"add_Fp_sel\""));
  // One opening tag is the frame's own; a second would mean that the tag in the product name got
  // through.
  EXPECT_EQ(Count(frame, "<script"), 1);
  const std::string path = root_ + "/frame.htm";
  // The frame is only a fragment, so it is put into a form within a complete document before the
  // checker reads it.
  WriteFile(path, "<html><head><title>f</title></head><body><form id=\"frm_brz\" name=\"frm_brz\">" + frame +
                      "</form></body></html>");
  EXPECT_EQ(CheckPages({path}), "");
}

TEST_F(ProductStepTest, WarningsForAShortTextTooManyAndNothingFound) {
  struct warning_case {
    bool searched;
    size_t entries;
    bool more;
    const char* warning;
  };
  // No entries occur in two cases, and the searched flag decides between them: false gives the
  // warning about a short text, true the one that nothing was found. The 300 entries with more set
  // give the third.
  for (const warning_case& c : {warning_case{false, 0, false, "Слишком короткое название товара или услуги"},
                                warning_case{true, 300, true, "Найдено слишком много позиций товаров и услуг!<br>"
                                                              "Введите более жеские условия и еще раз нажмите добавить!"},
                                warning_case{true, 0, false, "По вашему запросу ничего не найдено"}}) {
    std::vector<product_step_entry> entries;
    for (size_t i = 0; i < c.entries; ++i) entries.push_back({"product " + std::to_string(i), static_cast<int32_t>(i)});
    const std::string frame = Frame(c.searched, entries, c.more);
    EXPECT_TRUE(Holds(frame, std::string("<div class=\"cF_WARN\">") + c.warning + "</div>")) << c.warning << frame;
    // The warning about too many products does not replace the rows: all 300 are still written.
    EXPECT_EQ(Count(frame, "class=\"cF_kproduct\""), static_cast<int>(c.entries));
    EXPECT_EQ(Count(frame, "cF_WARN"), 1);
  }
}

TEST_F(ProductStepTest, WithoutTheFreeProductsFileNothingIsWritten) {
  free_products_ex products(nullptr, false, 18);
  RecordingSink out;
  // A product object without its file must give false and also leave the sink untouched, not half
  // a frame.
  EXPECT_FALSE(write_form_product_step(scheme_site_.get(), &products, nullptr, &out));
  EXPECT_EQ(out.text(), "");
}

}  // namespace
}  // namespace pages_test
