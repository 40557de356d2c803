// Tests of the company facade's composite getters: name with legal form and link script, region,
// locality and address, cut description with its script, phones, contacts (with e-mail forms,
// plain in export mode, collected), web addresses and links, logo and trade marks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/co_info.h"
#include "model/paid_entries.h"
#include "model/tests/co_info_test_support.h"

namespace {

using co_info_test::Cp;
using co_info_test::FacadeTest;
using co_info_test::WritePaidEntries;

// The language is passed by pointer, so it is set again before a call that should start from a
// given one. The separator argument goes between the name and the legal form, and a null script
// pointer asks for the name alone.
TEST_F(FacadeTest, TheNameWithItsLegalFormAndLinkScript) {
  Load(1);
  std::string name, script;
  uint8_t language = 18;
  ASSERT_TRUE(facade_->get_name(&language, &name, &script, true, ", "));
  EXPECT_EQ(name, Cp("Альфа, ЗАО", 18));
  EXPECT_EQ(script, "top[VCo(DEMO,1,4)]");
  // Without the flag, and in English (LegFrmPrnTr is not "T", no English short form).
  language = 18;
  ASSERT_TRUE(facade_->get_name(&language, &name, nullptr, false, ", "));
  EXPECT_EQ(name, Cp("Альфа", 18));
  language = 2;
  ASSERT_TRUE(facade_->get_name(&language, &name, nullptr, true, ", "));
  EXPECT_EQ(name, "Alpha");
}

TEST_F(FacadeTest, ASourceLabelOutsideTheTableGivesNoLink) {
  Load(1);
  // The label is changed in the loaded record. Its comma and bracket would alter the arguments and
  // end the command early if they were copied into the script, so the link is dropped while the
  // name is still given.
  std::strcpy(facade_->record()->Sign->SrcBase, "X,1)");
  std::string name, script;
  uint8_t language = 18;
  ASSERT_TRUE(facade_->get_name(&language, &name, &script, false, " "));
  EXPECT_EQ(script, "");
  EXPECT_TRUE(Logged("the company's source label is not in the label table; no link"));
}

TEST_F(FacadeTest, RegionLocalityAndAddress) {
  Load(1);
  std::string region, text;
  uint8_t language = 18;
  ASSERT_TRUE(facade_->get_region(&language, &region));
  // Only the presence of a region is checked, not its text.
  EXPECT_FALSE(region.empty());
  language = 2;
  ASSERT_TRUE(facade_->get_locality(&language, &text));
  EXPECT_EQ(text, "Moscow");
  language = 18;
  ASSERT_TRUE(facade_->get_address(&language, &text));
  EXPECT_EQ(text, Cp("Москва, Тверская ул., 1", 18));
  // Company 3 has no region: no region, and the address line is its own.
  Load(3);
  language = 2;
  // A getter reports a missing part by returning false. The address does not depend on the other
  // two and still succeeds.
  EXPECT_FALSE(facade_->get_region(&language, &text));
  EXPECT_FALSE(facade_->get_locality(&language, &text));
  ASSERT_TRUE(facade_->get_address(&language, &text));
  EXPECT_EQ(text, "1 High Street, Stirling");
}

TEST_F(FacadeTest, ACutDescriptionAndItsScript) {
  Load(1);
  std::string text, script;
  // The cut mark starts at 9, a value that is neither of the two expected results, so the check
  // for 1 shows that the call has set it.
  uint8_t language = 2, cut = 9;
  ASSERT_TRUE(facade_->get_description(&language, &text, &script, "lst(1)", "x,y", true, &cut));
  // The limit of 100 bytes includes the three dots that mark the cut.
  EXPECT_LE(text.size(), 100u);
  EXPECT_EQ(text.substr(text.size() - 3), "...");
  EXPECT_EQ(cut, 1);
  // Argument separators in the caller's texts are left out of the command.
  EXPECT_EQ(script, "part[VNBS(lst1,0,4,xy)]");
  // Uncut: the whole text, no script.
  ASSERT_TRUE(facade_->get_description(&language, &text, &script, "l", "e", false, &cut));
  // The script still holds the command of the previous call at this point, so finding it empty
  // below shows that an uncut text clears it.
  EXPECT_EQ(text, co_info_test::LongDescription());
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(script, "");
  // Short text with the cut flag: not cut, no script.
  language = 18;
  ASSERT_TRUE(facade_->get_nature_of_business(&language, &text, &script, "l", "e", true, &cut));
  EXPECT_EQ(text, Cp("Производство приборов", 18));
  EXPECT_EQ(cut, 0);
  EXPECT_EQ(script, "");
}

TEST_F(FacadeTest, PhonesComeFromTheGeneralContactFirst) {
  Load(1);
  std::string text;
  // Here the language goes in by value and no language comes back. A company without numbers, such
  // as company 3, gives false.
  ASSERT_TRUE(facade_->phone_numbers(18, &text));
  EXPECT_EQ(text, "+7 (495) 111-22-33");
  ASSERT_TRUE(facade_->fax_numbers(18, &text));
  EXPECT_EQ(text, "(495) 444-55-66");
  Load(3);
  EXPECT_FALSE(facade_->phone_numbers(18, &text));
}

TEST_F(FacadeTest, ContactsWithMailFormsPlainAddressesOrCollected) {
  Load(1);
  std::string name, title, calls;
  uint8_t name_language = 18, title_language = 18, calls_language = 0;
  // first_contact starts the walk and next_contact continues it until it returns false. The
  // general contact comes first and has no person's name; contact_type() describes the contact
  // just given, so it has to be read before the next step.
  ASSERT_TRUE(facade_->first_contact(&name_language, &name, &title_language, &title,
                                     &calls_language, &calls));
  EXPECT_EQ(name, "");
  EXPECT_STREQ(facade_->contact_type(), "ForContacts");
  EXPECT_EQ(calls_language, 18);
  // By default the calls text is HTML, with a div block for the e-mail form.
  EXPECT_NE(calls.find("<div CLASS=\"stk_em_div\""), std::string::npos) << calls;
  ASSERT_TRUE(facade_->next_contact(&name_language, &name, &title_language, &title,
                                    &calls_language, &calls));
  EXPECT_EQ(name, Cp("Орлова Таисия", 18));
  EXPECT_EQ(title, Cp("Директор", 18));
  EXPECT_STREQ(facade_->contact_type(), "ContPerson");
  EXPECT_FALSE(facade_->next_contact(&name_language, &name, &title_language, &title,
                                     &calls_language, &calls));

  // In export mode the same text must hold no markup at all, and the address appears in it as
  // plain text. The mode is switched back afterwards so that it does not affect the collecting
  // walk below.
  facade_->set_export_mode(true);
  ASSERT_TRUE(facade_->first_contact(&name_language, &name, &title_language, &title,
                                     &calls_language, &calls));
  EXPECT_EQ(calls.find("<"), std::string::npos) << calls;
  EXPECT_NE(calls.find("a@alfa.ru"), std::string::npos) << calls;
  facade_->set_export_mode(false);

  std::string phones, email;
  // With collectors set, numbers and addresses go to the two strings and the calls text stays
  // empty. Phone and fax are joined by a blank, and the address is added with a blank before it.
  facade_->set_collectors(&phones, &email);
  ASSERT_TRUE(facade_->first_contact(&name_language, &name, &title_language, &title,
                                     &calls_language, &calls));
  EXPECT_EQ(calls, "");
  EXPECT_EQ(email, " b@alfa.ru");
  EXPECT_EQ(phones, "+7 (495) 111-22-33 (495) 444-55-66");
  // The collectors are local strings while the facade belongs to the fixture, so the pointers are
  // taken back before the strings go out of scope.
  facade_->set_collectors(nullptr, nullptr);
}

TEST_F(FacadeTest, WebAddressesAndTheirLinks) {
  // The Link entry is what turns addresses into links, and it is written before the company is
  // loaded.
  WritePaidEntries(Edition(), pool_.get(), {{kPeLink, ""}});
  Load(1);
  std::string address, link;
  uint8_t flag = 9;
  struct Step {
    std::string address;
    std::string link;
    uint8_t flag;
  };
  std::vector<Step> got;
  // The same three variables are filled on each step, so every result is copied into the list
  // before the next call overwrites it.
  for (bool more = facade_->first_www(&address, &link, &flag); more;
       more = facade_->next_www(&address, &link, &flag)) {
    got.push_back({address, link, flag});
  }
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].address, "alfa.ru");
  EXPECT_EQ(got[0].link, "http://alfa.ru");
  EXPECT_EQ(got[0].flag, 1);
  EXPECT_EQ(got[1].address, " https://beta.ru");  // the leading blank kept, not in the link
  EXPECT_EQ(got[1].link, "https://beta.ru");
  // Another scheme gives no link.
  EXPECT_EQ(got[2].address, "javascript:alert(1)");
  EXPECT_EQ(got[2].link, "");
  EXPECT_EQ(got[2].flag, 0);
  // Three addresses give only two events: the one without a link is not reported.
  EXPECT_EQ(host_.stats, "ev14;11=DEMO;3=1;2=Link;\nev14;11=DEMO;3=1;2=Link;\n");

  // Without a Link entry the addresses come without links or events.
  Load(3);
  // The host's event text grows from call to call, so it is emptied first and the check at the end
  // sees this call alone.
  host_.stats.clear();
  facade_->record()->WWW->set_value("HTTP://g.uk", 0);
  ASSERT_TRUE(facade_->first_www(&address, &link, &flag));
  EXPECT_EQ(link, "");
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(host_.stats, "");
}

TEST_F(FacadeTest, TheLogoAndFourTradeMarks) {
  Load(1);
  // The mode decides the form of the path: in mode 6 it is the full path in the edition's pe
  // folder, in mode 1 just the file name.
  host_.mode = 6;
  std::string path, script;
  int32_t width = -1, height = -1;
  ASSERT_TRUE(facade_->get_logo(&path, &width, &height, &script));
  EXPECT_EQ(path, Edition() + "/pe/logo1.gif");
  EXPECT_EQ(script, "top[VCo(DEMO,1,4)]");
  // Compared before the trade marks are walked, so the text holds only the event of get_logo.
  EXPECT_EQ(host_.stats, "ev14;11=LOGO1;3=0;2=Logo;\n");
  std::vector<std::string> marks;
  for (bool more = facade_->first_trademark(&path, &width, &height); more;
       more = facade_->next_trademark(&path, &width, &height)) {
    marks.push_back(path);
  }
  EXPECT_EQ(marks, (std::vector<std::string>{Edition() + "/pe/tm1.gif", Edition() + "/pe/tm2.gif",
                                             Edition() + "/pe/tm3.gif", Edition() + "/pe/tm4.gif"}));
  // With a page language the path is converted; in the Internet modes the plain name is given.
  host_.page_language = true;
  // pe_file takes the number of an entry, and entry 0 is the logo. Language and mode are changed
  // between calls without loading again, so they take effect at the call itself.
  ASSERT_TRUE(facade_->pe_file(&path, &width, &height, 0));
  EXPECT_EQ(path, "utf8:" + Edition() + "/pe/logo1.gif");
  host_.mode = 1;
  ASSERT_TRUE(facade_->pe_file(&path, &width, &height, 0));
  // The page language is still set here, yet the plain name comes without the conversion.
  EXPECT_EQ(path, "logo1.gif");
  // A number beyond the entries gives false.
  EXPECT_FALSE(facade_->pe_file(&path, &width, &height, 99));
  // Company 2 has neither.
  Load(2);
  EXPECT_FALSE(facade_->get_logo(&path, &width, &height, nullptr));
  EXPECT_FALSE(facade_->first_trademark(&path, &width, &height));
  // Without the paid entries: nothing.
  Load(1, true);
  EXPECT_FALSE(facade_->get_logo(&path, &width, &height, nullptr));
}

TEST_F(FacadeTest, APictureNameOutsideThePeFolderGivesNoPicture) {
  // The name points to the parent folder. It must be refused both in mode 1, which would hand out
  // the name itself, and in mode 6, which would build a path from it; the path stays empty in
  // both.
  WritePaidEntries(Edition(), pool_.get(), {{kPeLogo, "../x.gif"}});
  Load(1);
  for (int32_t mode : {1, 6}) {
    host_.mode = mode;
    std::string path;
    int32_t width = 0, height = 0;
    EXPECT_FALSE(facade_->get_logo(&path, &width, &height, nullptr)) << mode;
    EXPECT_EQ(path, "");
  }
  EXPECT_TRUE(Logged("pe_2006.bin - entry 0: the picture name is not a plain name"));
}

}  // namespace

TEST(CommandArgumentTest, LeavesOutWhatWouldEndTheArgumentOrTheScript) {
  // Ten characters are dropped and the eleven letters between them close up: comma, both round
  // brackets, both quotes, both angle brackets, backslash, carriage return and line feed.
  EXPECT_EQ(co_command_argument("a,b(c)d'e\"f<g>h\\i\rj\nk"), "abcdefghijk");
  // Semicolon, blank, hyphen, @ and bytes above 127 pass unchanged, so text in a national code
  // page survives.
  EXPECT_EQ(co_command_argument("co_1F;x y-z@\xE0\xFF"), "co_1F;x y-z@\xE0\xFF");
  EXPECT_EQ(co_command_argument(nullptr), "");
  EXPECT_EQ(co_first_mail_address("\t a\\b@c.ru d@e.ru"), "ab@c.ru");
  EXPECT_EQ(co_first_mail_address("\xE0@b.ru\tc"), "\xE0@b.ru");
}
