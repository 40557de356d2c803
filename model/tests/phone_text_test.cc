/*
 * Follows contact text from raw string to display line: a phone string is split into country,
 * area, number and note, its digits are regrouped with hyphens, and the parsed entries are joined.
 * Splitting and regrouping run from tables of input and expected output. The later tests load text
 * through parse_contact_text and read it back through calls_display_text or contact_phones_text,
 * so parsing has to come first.
 */
#include "model/phone_text.h"

#include <gtest/gtest.h>

#include <string>

#include "model/tests/atom_test_env.h"
#include "model/zeq_company_parts.h"

namespace {

TEST(PhoneTextTest, ParsePhoneSplitsTheParts) {
  struct Case {
    const char* text;
    const char* country;
    const char* area;
    const char* number;
    const char* note;
  };
  // A bare group of three digits counts as the area only in some shapes: "123-4567" gives 123 and
  // 4567, yet with a trailing "x" the number stays whole. An unclosed bracket still yields an
  // area, and a bracket without digits yields none. An area keeps at most 15 characters, so twenty
  // digits are cut.
  const Case cases[] = {
      {"+7(495) 111-22-33", "+7", "495", "111-22-33", ""},
      {"  +7 - (495) - 111 22 33  office 2", "+7", "495", "111 22 33", "office 2"},
      {"123-4567", "", "123", "4567", ""},
      {"123 4567", "", "123", "4567", ""},
      {"1234567", "", "", "1234567", ""},
      {"12 34 56", "", "", "12 34 56", ""},
      {"123-4567 x", "", "", "123-4567", "x"},
      {"(*) 555", "", "", "555", ""},
      {"(812)x", "", "812", "", "x"},
      {"(812", "", "812", "", ""},
      {"+49 30 1234", "+49", "30", "1234", ""},
      {"(12345678901234567890) 1", "", "123456789012345", "1", ""},
  };
  for (const Case& c : cases) {
    phone_parts p;
    parse_phone(c.text, &p);
    EXPECT_STREQ(p.country, c.country) << c.text;
    EXPECT_STREQ(p.area, c.area) << c.text;
    EXPECT_STREQ(p.number, c.number) << c.text;
    EXPECT_STREQ(p.note, c.note) << c.text;
  }
}

TEST(PhoneTextTest, NumbersGroupedByTheirDigits) {
  struct Case {
    const char* number;
    const char* text;
    int answer;
  };
  // Three to seven digits are paired from the right, with seven split 3-2-2. Hyphens already
  // present are dropped first, so "1-2-3-4-5-6-7" becomes "123-45-67". Other input answers 0 and
  // is passed on unchanged.
  const Case cases[] = {
      {"12", "12", 0},
      {"123", "1-23", 1},
      {"1234", "12-34", 1},
      {"12345", "1-23-45", 1},
      {"123456", "12-34-56", 1},
      {"1234567", "123-45-67", 1},
      {"12-34", "12-34", 1},
      {"1-2-3-4-5-6-7", "123-45-67", 1},
      {"12345678", "12345678", 0},
      {"1", "1", 0},
      {"", "", 0},
      {"12 34", "12 34", 0},
      {"12a", "12a", 0},
  };
  for (const Case& c : cases) {
    // The old content shows that the output is replaced even when the answer is 0.
    std::string out = "old";
    EXPECT_EQ(format_phone_number(&out, c.number), c.answer) << c.number;
    EXPECT_EQ(out, c.text) << c.number;
  }
}

TEST(PhoneTextTest, DisplayTextWithLabels) {
  TestEnvironment env;
  zeq_company_Calls calls(env.get());
  // The WWW entry and the second "t" entry are absent from the expected text below.
  calls.parse_contact_text(
      "t (495) 1112233, (495) 4445566; f (495) 7778899; Em a@b,c@d; "
      "WWW w.ru; t 12345",
      18);
  uint8_t language = 0;
  std::string text;
  calls_display_text(&calls, &language, &text, nullptr, nullptr);
  EXPECT_EQ(language, 18);
  // "Тел.: " and "Факс: " in Windows-1251.
  EXPECT_EQ(text,
            "\xD2\xE5\xEB.: (495) 111-22-33, (495) 444-55-66; \xD4\xE0\xEA\xF1: (495) 777-88-99; "
            "E-mail: a@b, c@d");

  zeq_company_Calls both(env.get());
  both.parse_contact_text("Em x@y,z@w; tf (1) 23", 18);
  // Only the first address goes through the callback, and the "E-mail: " label disappears when one
  // is given.
  calls_display_text(&both, &language, &text, nullptr,
                     [](brz9_co_info*, const char* address, std::string* out) {
                       out->append("<mail ").append(address).append(">");
                     });
  EXPECT_EQ(text, "\xD2\xE5\xEB./\xD4\xE0\xEA\xF1: (1) 23; <mail x@y>, z@w");
  calls_display_text(&both, &language, &text, nullptr, calls_email_plain);
  EXPECT_EQ(text, "\xD2\xE5\xEB./\xD4\xE0\xEA\xF1: (1) 23; x@y, z@w");
}

TEST(PhoneTextTest, ContactPhonesPickTheFirstMatchingEntry) {
  TestEnvironment env;
  zeq_ONE_CONTACT contact(env.get());
  contact.CallsRow.parse_contact_text("t 1234567 home; f +7(812) 7654321 desk", 18);
  contact.CallsRow.parse_contact_text("f +7(812) 7654321 office", 2);
  std::string text;
  contact_phones_text(18, &text, &contact, true);
  EXPECT_EQ(text, "1234567 home");  // kind U: the whole token, unformatted
  contact_phones_text(18, &text, &contact, false);
  EXPECT_EQ(text, "+7 (812) 765-43-21 desk");
  contact_phones_text(2, &text, &contact, false);
  EXPECT_EQ(text, "+7 (812) 765-43-21 office");
  contact_phones_text(15, &text, &contact, false);  // the note found is English: left out
  EXPECT_EQ(text, "+7 (812) 765-43-21");
  zeq_ONE_CONTACT none(env.get());
  none.CallsRow.parse_contact_text("Em a@b", 18);
  // The text still holds the previous result here, so a contact without phones must clear it.
  contact_phones_text(18, &text, &none, true);
  EXPECT_EQ(text, "");
}

}  // namespace
