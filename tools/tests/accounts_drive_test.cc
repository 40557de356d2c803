// End-to-end tests of the account forms, the users' requests and the company questionnaire through
// the headless driver, with the mail going to a real SMTP server (aiosmtpd) on the loopback: a
// registration as a new user tries it, the edit of the user's data, an enquiry whose region is
// forged, and a new company's questionnaire.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/tests/mail_server.h"
#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

// Tests the same forms without a web server: each call of Page is one run of the driver, which
// takes all its requests in turn and gives the last page. What a run leaves behind is then read
// from the program's users folder and from the mails the server took. The program folder lasts
// from run to run within a test, so a user registered in one run can log in in the next; a step
// that needs the logged-in user puts Login first in the same run.
constexpr char kRegistration[] =
    "usr_data=TRYNEWREG&Cpage=UTF8&u_Company=x%0D%0Aown_Base%3DALL&u_Person=Ann+Smith&u_Titul=&u_Region=RU:77"
    "&u_FullAddress=Moscow&u_Phone=123-45&u_Fax=&u_EMail=ann@example.org&u_URL=&chk_acc_udata=on&u_UName=anna";

// The setting files below the folder that hold the line.
std::vector<std::string> FilesHolding(const std::string& folder, const std::string& name, const std::string& line) {
  std::vector<std::string> files;
  // With the error code a folder that cannot be opened gives an empty range and no exception, so
  // the answer is then simply that no file holds the line.
  std::error_code error;
  for (const auto& entry : stdfs::recursive_directory_iterator(folder, error)) {
    // The line is looked for as a part of the text: Name=anna would be found in Name=annabel too.
    // A caller who means the whole value adds the line end.
    if (entry.path().filename() == name && Holds(ReadFile(entry.path().string()), line)) {
      files.push_back(entry.path().string());
    }
  }
  return files;
}

// Each search begins one byte after the last hit, so overlapping places count too: "aa" is in
// "aaa" twice, at 0 and at 1.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// Each test has a folder named after it, with its own program and mail server, so the users and
// mails it counts are its own.
class AccountsDriveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(AssembleProgram(program_, {}));
    ASSERT_TRUE(mail_.Start(folder_.path()));
    mail_.Configure(program_);
  }
  // The last page of the requests, one driver run.
  std::string Page(const std::vector<std::string>& requests) {
    // The fixed kind is given so that the result does not depend on the drive the test runs on;
    // --cat puts the bytes of the last page on standard output in place of the paths.
    std::vector<std::string> args = {"--drive=fixed", "--cat", program_};
    args.insert(args.end(), requests.begin(), requests.end());
    ProgramRun run = Drive(folder_.path(), args);
    // The driver ends with 1 when any of its requests got no page, so this check covers the
    // earlier requests too, whose pages are not seen here.
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }
  // The name and password are those of the registration test, so this works only after that
  // registration has gone through.
  std::string Login() { return "usr_data=try_UNamePWord&new_UName=anna&new_PWord=pw-1"; }

  TestFolder folder_{std::string("accounts_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  MailServer mail_;
};

TEST_F(AccountsDriveTest, ANewUserRegistersAndTheOfficeThenSupportAreTold) {
  const std::string form = Page({"usr_data=NEWREG"});
  EXPECT_TRUE(Holds(form, "name=\"u_UName\"")) << form;
  EXPECT_TRUE(Holds(form, "&#39;TRYNEWREG&#39;"));
  EXPECT_TRUE(Holds(form, "<option value=\"RU:77\">Москва</option>"));
  EXPECT_TRUE(PagePasses(folder_.path(), "newreg.htm", form));

  const std::string refused = Page({std::string(kRegistration) + "&u_PWord=pw-1&u_PWord_rpt=pw-2"});
  EXPECT_TRUE(Holds(refused, "Пароль не подтвержден!")) << refused;
  // A refused registration must leave no trace: neither a user file nor a mail.
  EXPECT_TRUE(FilesHolding(program_ + "/users", "user.ini", "Name=anna").empty());
  EXPECT_TRUE(mail_.Messages().empty());

  Page({std::string(kRegistration) + "&u_PWord=pw-1&u_PWord_rpt=pw-1"});
  const std::vector<std::string> inis = FilesHolding(program_ + "/users", "user.ini", "Name=anna\r\n");
  ASSERT_EQ(inis.size(), 1u) << EngineLog(program_);
  const std::string ini = ReadFile(inis[0]);
  // The company was sent as x, a line break and own_Base=ALL. Were the break written as it came,
  // own_Base would stand on a line of its own and count as a setting of the user.
  EXPECT_EQ(Count(ini, "Company="), 1) << ini;
  EXPECT_FALSE(Holds(ini, "\nown_Base")) << ini;
  EXPECT_FALSE(Holds(ini, "pw-1"));

  const std::vector<MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  // The order matters here: the region's office is written to first, support second.
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"moscow@example.org"});
  EXPECT_EQ(mails[1].recipients, std::vector<std::string>{"support@brazenhall.invalid"});
  for (const MailMessage& mail : mails) {
    EXPECT_EQ(mail.from, "support@brazenhall.invalid");
    EXPECT_TRUE(Holds(mail.data, "Subject: ZEQ rg! (std/RU:77)\r\n")) << mail.data;
    EXPECT_TRUE(Holds(mail.data, "charset=\"Windows-1251\"")) << mail.data;
    // "Имя пользователя: anna" in Windows-1251, the last line of the text.
    EXPECT_TRUE(Holds(mail.data, "\xc8\xec\xff \xef\xee\xeb\xfc\xe7\xee\xe2\xe0\xf2\xe5\xeb\xff: anna\r\n")) << mail.data;
    EXPECT_FALSE(Holds(mail.data, "pw-1"));
    // The line break in the company must not start a new line in the mail either.
    EXPECT_FALSE(Holds(mail.data, "\nown_Base"));
  }

  // Logged in, the user edits his data: the form holds no password and no record.
  const std::string edit = Page({Login(), "usr_data=EDTPDATA"});
  EXPECT_TRUE(Holds(edit, "&#39;UPDATEUDATA&#39;")) << edit;
  EXPECT_TRUE(Holds(edit, "value=\"ann@example.org\""));
  EXPECT_TRUE(Holds(edit, "<option value=\"RU:77\" selected>"));
  EXPECT_FALSE(Holds(edit, "pw-1"));
  // $y$ opens a yescrypt password record in the crypt format; the stored record has no place in a
  // page.
  EXPECT_FALSE(Holds(edit, "$y$"));
  EXPECT_FALSE(Holds(edit, "name=\"u_UName\""));
  EXPECT_TRUE(PagePasses(folder_.path(), "edit.htm", edit));

  Page({Login(), "usr_data=UPDATEUDATA&u_Company=Ann+Ltd&u_Person=Ann+Smith&u_Region=RU:78&u_Phone=999&"
                 "u_EMail=ann@example.org"});
  // The file found after the registration is read again: the edit has to change the user's own
  // file, not make another. The plus of Ann+Ltd has become a blank.
  const std::string updated = ReadFile(inis[0]);
  EXPECT_TRUE(Holds(updated, "Phone=999\r\n")) << updated;
  EXPECT_TRUE(Holds(updated, "Region=RU:78\r\n"));
  EXPECT_TRUE(Holds(updated, "Company=Ann Ltd\r\n"));
}

TEST_F(AccountsDriveTest, AnEnquiryGoesToTheOfficeAndAForgedRegionSendsNothing) {
  const std::string contact = "&cont_Name=Bob&cont_Phone=1234&cont_Email=bob@example.org&Note=steel+pipes";
  const std::string sent = Page({"usr_data=user_RQST(props_consult)&cont_Region=RU:78" + contact});
  EXPECT_TRUE(Holds(sent, "Ваш запрос отправлен!")) << sent;
  std::vector<MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"spb@example.org"});
  EXPECT_TRUE(Holds(mails[0].data, "Subject: UR - consult (RU:78)\r\n")) << mails[0].data;
  EXPECT_TRUE(Holds(mails[0].data, "steel pipes"));

  // The region decodes to RU:77, a line break and a Bcc line. The region is part of the mail's
  // subject, so taken as it stands it could add a header with a further recipient.
  const std::string forged = Page({"usr_data=user_RQST(props_consult)&cont_Region=RU:77%0D%0ABcc:%20a@b" + contact});
  EXPECT_TRUE(Holds(forged, "Ваш запрос НЕ отправлен!")) << forged;
  EXPECT_TRUE(Holds(forged, "выберите регион"));
  EXPECT_TRUE(Holds(forged, ">steel pipes</textarea>")) << "the criteria stay in the form";
  // Still the two mails of the first enquiry, so the forged one added none.
  EXPECT_EQ(mail_.Messages().size(), 2u);
  EXPECT_TRUE(PagePasses(folder_.path(), "forged.htm", forged));
}

TEST_F(AccountsDriveTest, ANewCompanysQuestionnaireIsShownAndMailed) {
  const std::string page = Page({"usr_data=cF_applyAsIs"});
  EXPECT_TRUE(Holds(page, "id=\"cF_send_form\"")) << page;
  EXPECT_TRUE(Holds(page, "NAME=\"cF_co_process\" VALUE=\"1\""));
  EXPECT_TRUE(Holds(page, "<option value='RU:77' >Москва</option>"));
  EXPECT_TRUE(PagePasses(folder_.path(), "questionnaire.htm", page));

  // The description of the business decodes to Steel, a line with a single dot, and QUIT. In SMTP
  // such a line ends the mail, and what follows it would be read as a command.
  const std::string form = "usr_data=cF_send_form&cF_co_process=1&Cpage=UTF8&cmp_name=Steel+Works&cmp_region=RU:77"
                           "&cmp_adr_local=Moscow%2C+Main+st.+1&cF_ccPh_number=555&cF_nat_of_bus=Steel%0D%0A.%0D%0AQUIT"
                           "&cF_fpbVl_0000=Steel+pipes&cF_fpbVl_0000_PDS=D";
  const std::string refused = Page({"usr_data=cF_send_form&cF_co_process=1&cmp_name=Steel+Works&cmp_region=--:--"});
  EXPECT_TRUE(Holds(refused, "&nbsp;&nbsp;регион")) << refused;
  EXPECT_TRUE(Holds(refused, "value=\"Steel Works\""));
  EXPECT_TRUE(mail_.Messages().empty());

  const std::string done = Page({form});
  EXPECT_TRUE(Holds(done, "Анкета успешно сохранена и отправлена администратору!")) << done;
  const std::vector<MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"moscow@example.org"});
  EXPECT_TRUE(Holds(mails[0].data, "Subject: ZEQ new form (RU:77)\r\n")) << mails[0].data;
  EXPECT_TRUE(Holds(mails[0].data, "Steel Works"));
  // CR and LF have each become a blank, so the three lines arrive as one, with two blanks on
  // either side of the dot.
  EXPECT_TRUE(Holds(mails[0].data, "Steel  .  QUIT")) << mails[0].data;
  // The questionnaire is kept on disk as well as mailed. The refused one bore the same company
  // name, so a count of 1 also shows that it left no second file.
  EXPECT_EQ(FilesHolding(program_ + "/users", "form.dat", "cmp_name=Steel Works").size(), 1u);
}

// A business description of at least the bytes on one line, as the user typed it (UTF-8), and its
// Windows-1251 bytes, the text of the mail.
struct LongDescription {
  std::string typed, mailed;
  explicit LongDescription(size_t bytes) {
    // The size is measured on the mailed text, and the last piece may go beyond it. The typed text
    // comes out longer, as a Cyrillic letter takes two bytes in UTF-8 and one in Windows-1251.
    for (int i = 0; mailed.size() < bytes; ++i) {
      // Pieces 0, 5, 10 and so on bring a dot, an equals sign and Cyrillic letters, which SMTP or
      // quoted-printable treat specially; the others bring a double blank, which must not shrink
      // to one.
      typed += i % 5 == 0 ? ". steel=pipes Сталь " : "rolled steel, pipes and  wire; ";
      mailed += i % 5 == 0 ? ". steel=pipes \xd1\xf2\xe0\xeb\xfc " : "rolled steel, pipes and  wire; ";
    }
  }
};

// The text for a form field: letters and digits as they stand, every other byte as %XX.
std::string FieldValue(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The byte has to be unsigned: a negative char would give a negative index into kHex and is not
  // allowed for isalnum.
  for (const unsigned char c : text) {
    // The second condition keeps bytes of 128 and more out even where the locale counts them as
    // letters.
    if (std::isalnum(c) != 0 && c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // The upper four bits give the first digit and the lower four the second: a blank, 0x20,
      // becomes %20, and 0xD1 becomes %D1.
      out += {'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

TEST_F(AccountsDriveTest, ALongBusinessDescriptionArrivesWholeAsTheUserWroteIt) {
  const LongDescription description(20000), shorter(15000);
  const std::string form = "usr_data=cF_send_form&cF_co_process=1&Cpage=UTF8&cmp_name=Steel+Works&cmp_region=RU:77"
                           "&cmp_adr_local=Moscow&cF_ccPh_number=555&cF_nat_of_bus=" + FieldValue(description.typed);
  const std::string done = Page({form});
  EXPECT_TRUE(Holds(done, "Анкета успешно сохранена и отправлена администратору!")) << done;
  const std::string ank = "usr_data=user_RQST(pub_ank)&Cpage=UTF8&cmp_name=Steel+Works&cmp_region=RU:77"
                          "&cmp_adr_local=Moscow&cmp_phone=555&per_name=Ann&cmp_nat_of_bus=" +
                          FieldValue(shorter.typed);
  EXPECT_TRUE(Holds(Page({ank}), "Ваш запрос отправлен!"));
  const std::vector<MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 4u) << EngineLog(program_);  // each to the office and to support
  for (size_t i = 0; i < mails.size(); ++i) {
    const std::string& body = mails[i].body;
    EXPECT_TRUE(Holds(mails[i].data, "\r\nContent-Transfer-Encoding: quoted-printable\r\n")) << i;
    // "ОПИСАНИЕ ДЕЯТЕЛЬНОСТИ:    " and the description whole, then the line end.
    const std::string heading = "\xce\xcf\xc8\xd1\xc0\xcd\xc8\xc5 \xc4\xc5\xdf\xd2\xc5\xcb\xdc\xcd\xce\xd1\xd2\xc8:    ";
    // Mails 0 and 1 come from the questionnaire with 20000 bytes, 2 and 3 from the short form with
    // 15000.
    const std::string& whole = i < 2 ? description.mailed : shorter.mailed;
    // The description must stand in the body in one piece, although quoted-printable breaks long
    // lines on the way. A failure prints only the first 400 bytes.
    EXPECT_TRUE(Holds(body, heading + whole + "\r\n")) << i << ": " << body.substr(0, 400);
  }
}

TEST_F(AccountsDriveTest, EveryEnquiryKindAnswersWithItsOwnPageAndWhetherItWent) {
  const std::string contact = "&cont_Name=Bob&cont_Phone=1234&cont_Email=bob@example.org&cont_Region=RU:78";
  const std::string questionnaire = "&cmp_name=Steel+Works&cmp_region=RU:78&cmp_adr_local=Main+st.+1&cmp_phone=555"
                                    "&cmp_nat_of_bus=steel&per_name=Bob";
  // One row for each kind of enquiry. pub_ank is completed with fields of its own, of the company
  // and the person, where the others take the contact fields.
  struct Case {
    const char* kind;
    const char* heading;  // the kind's page
    std::string complete;
    const char* reason;  // of the incomplete request, which names only the person
  } cases[] = {
      {"pub_use", "Размещение информации о компании", contact, "введите телефон!"},
      {"props_conc", "Отраслевые издания", contact, "введите Ваш e-mail адрес"},
      {"props_ru", "Издания справочника на CD-ROM", contact, "выберите регион"},
      {"props_zeq", "Международное издание ZEQ Register", contact, "введите телефон!"},
      {"props_subscr", "Подписка на справочник", contact, "введите телефон!"},
      {"props_consult", "Подбор компаний по Вашим критериям", contact + "&Note=steel+pipes",
       "введите критерии подбора компаний"},
      {"pub_ank", "Краткая анкета компании", questionnaire, "введите название компании."},
  };
  // mail_ keeps the mails of the whole test, so the expected number grows by two with each kind.
  size_t mails = 0;
  for (const Case& c : cases) {
    const std::string request = std::string("usr_data=user_RQST(") + c.kind + ")";
    // The page the menu opens holds the kind's own send button.
    const std::string shown = Page({std::string("usr_data=view_SttPage(") + c.kind + ",B)"});
    EXPECT_TRUE(Holds(shown, c.heading)) << c.kind << shown;
    // substr(9) drops the nine characters of usr_data= and leaves, for the first row,
    // user_RQST(pub_use), which the page holds between escaped quotes.
    EXPECT_TRUE(Holds(shown, "&#39;" + request.substr(9) + "&#39;")) << c.kind;

    // The person is named in both ways, so that one request is incomplete in the same manner for
    // pub_ank and for the others.
    const std::string refused = Page({request + "&cont_Name=Bob&per_name=Bob"});
    const std::string sent = Page({request + c.complete});
    for (const std::string* page : {&refused, &sent}) {
      EXPECT_TRUE(Holds(*page, c.heading)) << c.kind << *page;
      EXPECT_FALSE(Holds(*page, "не найдена")) << c.kind;
      EXPECT_TRUE(PagePasses(folder_.path(), std::string(c.kind) + (page == &sent ? "-sent.htm" : "-refused.htm"), *page));
    }
    EXPECT_TRUE(Holds(refused, "Ваш запрос НЕ отправлен!")) << c.kind << refused;
    EXPECT_TRUE(Holds(refused, c.reason)) << c.kind;
    EXPECT_TRUE(Holds(sent, "Ваш запрос отправлен!")) << c.kind << sent;
    EXPECT_FALSE(Holds(sent, "НЕ отправлен")) << c.kind;
    mails += 2;
    // Two more mails after two requests: the refused one sent nothing. The ASSERT also guards the
    // index in the next check.
    ASSERT_EQ(mail_.Messages().size(), mails) << c.kind << EngineLog(program_);
    // mails - 2 is the first of this kind's pair, the one to the office of RU:78.
    EXPECT_EQ(mail_.Messages()[mails - 2].recipients, std::vector<std::string>{"spb@example.org"}) << c.kind;
  }
}

TEST_F(AccountsDriveTest, ASilentMailHostCostsAnEnquiryOneConnectionAndNoQuit) {
  MailServer silent;
  ASSERT_TRUE(silent.Start(folder_ / "silent", "silent"));
  silent.Configure(program_);
  const std::string page = Page({"usr_data=user_RQST(props_subscr)&cont_Name=Bob&cont_Phone=1234"
                                 "&cont_Email=bob@example.org&cont_Region=RU:78"});
  EXPECT_TRUE(Holds(page, "Ваш запрос НЕ отправлен!")) << page;
  // The driver has stopped, so the connection is closed: one for both mails, nothing said on it.
  for (int i = 0; i < 200 && !Holds(silent.Commands(), "CLOSED\n"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // The whole record is compared: a second CONNECT would mean that the second mail tried the host
  // again, and any other line that the program spoke before it was greeted.
  EXPECT_EQ(silent.Commands(), "CONNECT\nCLOSED\n");
  // One time-out in the log for two mails: the wait is paid once.
  EXPECT_EQ(Count(EngineLog(program_), "Connection timed out."), 1) << EngineLog(program_);
}

}  // namespace
}  // namespace brz_test
