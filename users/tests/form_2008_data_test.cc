// Tests of the questionnaire's data: the request's products renumbered with their marks, chosen
// and typed products, one-line values, the first visit's form.dat, the store written back, the
// checks of a new questionnaire, the mail text and the phone and catalogue texts.
#include "users/form_2008_data.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "users/str_phone_no.h"
#include "users/tests/account_fixture.h"
#include "users/user_ini.h"

namespace users_test {
namespace {

using site_test::Russian;

// Stands in for the catalogue: a name that is not in numbers gives -1, and clearing open acts out
// a catalogue that can't be used.
class FakeProducts : public questionnaire_products_abs {
 public:
  bool products_open() override { return open; }
  int32_t product_number(const char* name) override {
    auto it = numbers.find(name);
    return it != numbers.end() ? it->second : -1;
  }
  bool open = true;
  std::map<std::string, int32_t> numbers{{"Bricks", 1234567}};
};

TEST_F(AccountTest, ProductsOfTheRequestAreRenumberedWithTheirOwnMarks) {
  // Slot 0001 has a mark but an empty name, and slot 0003 a mark without any name; both must
  // vanish together with their marks. The typed entry "X|Y" holds two products that share the
  // marks of cF_new_prod.
  Request("cF_co_process=1&cmp_name=A%0D%0AB&cmp_region=RU:77&cF_ccUrl=http://&"
          "cF_fpbVl_0000=One&cF_fpbVl_0001=&cF_fpbVl_0001_PDS=S&cF_fpbVl_0002=Two&cF_fpbVl_0002_PDS=D&"
          "cF_fpbVl_0002_E=E&cF_fpbVl_0003_PDS=S&cF_co_NewProduct=X|Y&cF_new_prod_PDS=S&cF_new_prod_I=I&"
          "cF_Sign_SrcBase=RU");
  form_2008_data list;
  // Starts as true, so that the check below proves that the call itself sets it to false.
  bool edited = true;
  ASSERT_TRUE(form_2008_data::load_from_request(&list, &edited, account_.get(), false));
  EXPECT_FALSE(edited);  // no cF_Sign_ID
  // CR and LF become one space each, hence the two blanks.
  EXPECT_STREQ(list.get_value("cmp_name", nullptr), "A  B");
  EXPECT_STREQ(list.get_value("coRegion", nullptr), "RU:77");
  EXPECT_EQ(list.find_value("cF_ccUrl", nullptr), nullptr);
  ASSERT_EQ(list.product_count(), 4);
  // Name, activity, export and import. Two moves from slot 0002 to 0001 and takes its own D and E
  // along instead of the S of the dropped slot; One has no activity and gets P.
  const char* expected[][4] = {{"One", "P", "", ""}, {"Two", "D", "E", ""}, {"X", "S", "", "I"}, {"Y", "S", "", "I"}};
  for (int n = 0; n < 4; ++n) {
    EXPECT_STREQ(list.get_value(form_product_tag(n).c_str(), nullptr), expected[n][0]);
    EXPECT_STREQ(list.get_value(form_product_tag(n, "_PDS").c_str(), nullptr), expected[n][1]);
    EXPECT_STREQ(list.get_value(form_product_tag(n, "_E").c_str(), nullptr), expected[n][2]);
    EXPECT_STREQ(list.get_value(form_product_tag(n, "_I").c_str(), nullptr), expected[n][3]);
  }
}

TEST_F(AccountTest, ChosenAndTypedProducts) {
  // A products value of -1 means that the request must be refused; otherwise it is the number of
  // products expected.
  struct Case {
    const char* request;
    bool as_is;
    int products;
  } cases[] = {
      {"cF_co_process=1&cF_co_NewProduct=*", false, 0},
      {"cF_co_process=1&cF_co_NewProduct=a|b&cF_new_prod_name=c", false, 2},
      {"cF_co_process=1&cF_co_NewProduct=a|b&cF_new_prod_name=c", true, 1},
      {"cF_co_process=0&cF_co_NewProduct=a", false, -1},
  };
  // The "*" alone adds no product. With a|b chosen and c typed, the result is two products
  // normally and one when as_is is set. Without cF_co_process=1 nothing is loaded.
  for (const Case& c : cases) {
    Request(c.request);
    form_2008_data list;
    bool edited = false;
    EXPECT_EQ(form_2008_data::load_from_request(&list, &edited, account_.get(), c.as_is), c.products >= 0) << c.request;
    if (c.products >= 0) {
      EXPECT_EQ(list.product_count(), c.products) << c.request;
    }
  }
}

// The first fill finds no store, takes the values from the user's settings and writes the store;
// the later fill reads back what save_form_store wrote.
TEST_F(AccountTest, TheFirstVisitMakesTheStoreFromTheUsersData) {
  account_->SetString(kUserSection, "Phone", "+7 (495) 123-45-67");
  account_->SetString(kUserSection, "FullAddress", "Street 1");
  form_2008_data list;
  ASSERT_TRUE(form_2008_data::fill_from_user(&list, account_.get()));
  EXPECT_STREQ(list.get_value("cmp_name", nullptr), "");
  EXPECT_STREQ(list.get_value("cmp_adr_local_DM", nullptr), "Street 1");
  EXPECT_STREQ(list.get_value("coRegion", nullptr), "--:--");  // a guest
  // The phone is split into its parts: "+7 (495) 123-45-67" gives the region code 495.
  EXPECT_STREQ(list.get_value("cF_cPPh_reg_code", nullptr), "495");
  EXPECT_STREQ(list.get_value("cF_cP_name", nullptr), "");  // the temporary user's "__" name
  const std::string stored = ReadFile(std::string(account_->user_folder()) + "/" + kFormStoreName);
  EXPECT_NE(stored.find("[$FORM]\r\nLanguage=ru\r\n"), std::string::npos);

  // A line break inside a value would split its line in the store, so it has to come back as two
  // spaces.
  list.set_line("cmp_name", "New\r\nname");
  // Longer than the store allows for one value; it is cut to kFormStoreValueMax and still
  // accepted.
  list.set_line("cF_nat_of_bus", std::string(9000, 'x'));
  ASSERT_TRUE(form_2008_data::save_form_store(list, account_.get()));
  form_2008_data again;
  ASSERT_TRUE(form_2008_data::fill_from_user(&again, account_.get()));
  EXPECT_STREQ(again.get_value("cmp_name", nullptr), "New  name");
  EXPECT_EQ(std::string(again.get_value("cF_nat_of_bus", nullptr)), std::string(kFormStoreValueMax, 'x'));
}

// The last argument says whether a missing region is let through: the same list passes with true
// and fails with false.
TEST_F(AccountTest, ANewQuestionnaireNeedsItsRequiredFields) {
  form_2008_data list;
  // "--:--" is the value for no region chosen and counts as not filled in.
  list.set_line("coRegion", "--:--");
  list.set_line("cmp_name", "Acme");
  list.set_line("cmp_adr_local", "Street");
  list.set_line("cF_cPPh_number", "1234");  // a contact person's phone is enough
  list.set_line("cF_nat_of_bus", "Bricks");
  EXPECT_TRUE(form_2008_data::check_new_form(list, module_.get(), true));
  EXPECT_FALSE(form_2008_data::check_new_form(list, module_.get(), false));
  // A general message, a heading and then one line for each missing field, here the region alone.
  // Both calls have run by now, so the exact list also proves that the first one added no message.
  const std::vector<std::string> expected = {Russian("Данные введены неполностью или с ошибками"),
                                             Russian("<b>В анкете не заполнены:</b>"), Russian("&nbsp;&nbsp;регион")};
  EXPECT_EQ(Messages(), expected);
  list.set_line("coRegion", "RU:78");
  EXPECT_TRUE(form_2008_data::check_new_form(list, module_.get(), false));
}

TEST_F(AccountTest, TheMailTextNamesProductsByTheirCatalogueCodes) {
  form_2008_data list;
  list.set_line("coRegion", "RU:77");
  list.set_line("cmp_name", "Acme");
  list.set_line("cF_ccPh_cnt_code", "7");
  list.set_line("cF_ccPh_reg_code", "495");
  list.set_line("cF_ccPh_number", "1234567");
  // Bricks is in the catalogue and keeps its marks D and E; the other product is unknown there and
  // has no activity, so the text shows it with "*" and P.
  list.add_product("Bricks", "D", "E", "");
  list.add_product("Own thing", "", "", "I");
  FakeProducts products;
  std::string region, text;
  form_2008_data::mail_text(list, &region, &text, false, module_.get(), &products);
  EXPECT_EQ(region, "RU:77");
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins. The list has no record number, so a line to write on takes its place.
  EXPECT_EQ(text.rfind(Russian("Анкета заполнена на сайте brazenhall.invalid 05-03-2007\r\n\r\nНомер в БД: ") +
                           std::string(16, '_'),
                       0),
            0u);
  EXPECT_NE(text.find(Russian("Страна/Регион:  Москва")), std::string::npos);
  EXPECT_NE(text.find(Russian("тел.:  7 (495) 1234567 ") + std::string(16, '_')), std::string::npos);
  // A fax without a number gives the long blank, while the phone above has only a short blank
  // after its number.
  EXPECT_NE(text.find(Russian("факс:  ") + std::string(40, '_')), std::string::npos);
  EXPECT_NE(text.find(Russian("ТОВАРЫ И УСЛУГИ:\r\n\r\n1. (12-34.5-67, D, E) Bricks\r\n\r\n2. (*, P, I) Own thing")),
            std::string::npos);
  products.open = false;
  // The same text variable is passed again: Bricks can only be gone if the call replaces the old
  // content and leaves out products that are in the list while the catalogue is closed.
  form_2008_data::mail_text(list, &region, &text, false, module_.get(), &products);
  EXPECT_EQ(text.find("Bricks"), std::string::npos);
}

TEST(FormTextsTest, PhoneAndCatalogueTexts) {
  EXPECT_EQ(form_catalogue_code(1234567), "12-34.5-67");
  // Only the last seven digits count, so the leading 9 is dropped and the result equals the one
  // above.
  EXPECT_EQ(form_catalogue_code(91234567), "12-34.5-67");
  form_2008_data list;
  list.set_line("c", "7");
  list.set_line("a", "495");
  list.set_line("n", "123");
  // The first three arguments are tags to look up in the list, the last two the fillers: the short
  // one follows a number, the long one replaces a missing number.
  EXPECT_EQ(str_phone_no(list, "c", "a", "n", "_s", "_long"), "7 (495) 123 _s");
  // Without a region code the brackets go too, but the blanks on both sides of them stay.
  EXPECT_EQ(str_phone_no(list, "c", "x", "n", "_s", "_long"), "7  123 _s");
  // Without a number the country and region codes are not shown either.
  EXPECT_EQ(str_phone_no(list, "c", "a", "x", "_s", "_long"), "_long");
}

}  // namespace
}  // namespace users_test
