/*
 * Checks the text form of the export settings, a run of name(value) pairs with each value written
 * as hexadecimal character codes. Settings are written and read back unchanged, and damaged or
 * oversized texts are parsed to see what is kept.
 */
#include "reports/export_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ExportSettingsTest, DefaultsAndTheDialogsTextRoundTrip) {
  zeq_export_setup setup;
  std::string text;
  setup.serialize(&text);
  EXPECT_EQ(text, "tp(30)ef()mfs(2D31)tc(31)wn(30)brs(30)tdl(09)orw(31)");
  zeq_exp_setup_diapasone range;
  range.serialize(&text);
  EXPECT_EQ(text, "exp_diap(33)zfrom(30)zto(30)");

  // The codes keep a value from clashing with the brackets around it, and numbers are written as
  // their digits: 323534 is the text 254.
  const std::string dialog = "tp(31)ef(6E6D7C7073636F64)mfs(323534)tc(33)wn(31)brs(31)tdl(09)orw(31)";
  ASSERT_TRUE(setup.parse(dialog.c_str()));
  EXPECT_EQ(setup.layout_type, 1);
  EXPECT_EQ(setup.fields, "nm|pscod");
  EXPECT_EQ(setup.max_field_size, 254);
  EXPECT_EQ(setup.text_code, 3);
  EXPECT_EQ(setup.quotes, 1);
  EXPECT_EQ(setup.delimiter, "\t");
  setup.serialize(&text);
  EXPECT_EQ(text, dialog);
}

TEST(ExportSettingsTest, DamagedTextsEndWhereTheyBreakAndNeverOverrun) {
  struct Case {
    const char* text;
    int32_t layout;
    const char* fields;
  };
  // A broken pair ends the parsing, and what was read before it stays. In the first case tp is
  // kept, while ef has three digits, so it stays empty and tc is not reached.
  const Case cases[] = {
      {"tp(31)ef(6E6)tc(32)", 1, ""},       // odd digits end the text
      {"tp(31)ef(6E6D", 1, ""},             // no ")"
      {"tp(31)ef(ZZ)tp(32)", 1, ""},        // no hexadecimal pair
      {"xx(31)tp(32)ef(6E6D)", 2, "nm"},    // unknown names are skipped
      {"tp(31)ef", 1, ""},                  // a name without "("
      {"tp(4142)", 0, ""},                  // no number: 0
  };
  for (const Case& c : cases) {
    // A fresh setup for each case, so a value kept from the case before cannot pass for a parsed
    // one.
    zeq_export_setup setup;
    setup.parse(c.text);
    EXPECT_EQ(setup.layout_type, c.layout) << c.text;
    EXPECT_EQ(setup.fields, c.fields) << c.text;
  }
  std::string huge = "ef(";
  for (int i = 0; i < 3000; ++i) huge += "41";
  huge += ")tdl(";
  for (int i = 0; i < 200; ++i) huge += "3B";
  huge += ")";
  zeq_export_setup setup;
  setup.parse(huge.c_str());
  // Longer values are cut to 1023 and 63 characters. The delimiter stands after the overlong field
  // and is still read, so a cut does not end the parsing.
  EXPECT_EQ(setup.fields, std::string(1023, 'A'));
  EXPECT_EQ(setup.delimiter, std::string(63, ';'));
}

}  // namespace
