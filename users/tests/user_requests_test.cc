// Tests of the user's requests: the checks of each kind, the office's mail and its copy to
// support, a failed mail setting the failure flag, the printable questionnaire and what is stored.
#include "users/user_requests.h"

#include <gtest/gtest.h>

#include <string>

#include "users/tests/account_fixture.h"
#include "users/user_company_info.h"
#include "users/user_ini.h"

namespace users_test {
namespace {

using site_test::Russian;

// Drives user_RQST with request strings and a kind, then checks the error flag, the mails handed
// to the fixture's mailer, the messages for the user and the values stored for the user. The
// region in the request picks the office: RU:78 here goes to the spb address, RU:77 in the
// questionnaire to the moscow one. Stored values are checked after accepted requests and after a
// refused questionnaire.
const char kContact[] = "cont_Name=Ivan&cont_Phone=123&cont_Email=ivan@example.org&cont_Region=RU:78";

TEST_F(AccountTest, AnEnquiryGoesToTheOfficeThenToSupport) {
  Request(kContact);
  // The flag starts as the opposite of the expected result, so a call that never writes it fails
  // the test.
  bool error = true;
  user_RQST(Context(), "props_subscr", &error);
  EXPECT_FALSE(error);
  ASSERT_EQ(mail_.mails.size(), 2u);
  EXPECT_EQ(mail_.mails[0].recipient, "spb@example.org");
  EXPECT_EQ(mail_.mails[0].subject, "UR - props_subscr (RU:78)");
  // The region is the code RU:78 in the subject but its name in the body.
  EXPECT_EQ(mail_.mails[0].body, Russian("Я хочу более подробно узнать о подписке.\r\n\r\nФ.И.О.: Ivan\r\nТелефон: 123\r\n"
                                         "E-Mail: ivan@example.org\r\nРегион: Санкт-Петербург\r\n"));
  EXPECT_EQ(mail_.mails[1].recipient, "support@example.org");
  // Support gets the office's text unchanged, with a closing line that names the office address.
  EXPECT_EQ(mail_.mails[1].body, mail_.mails[0].body + Russian("\r\n\r\nОтправдлено: spb@example.org\r\n"));
  EXPECT_EQ(UserValue(kUserSection, "Person"), "Ivan");
  EXPECT_EQ(UserValue(kUserSection, "Region"), "RU:78");
}

TEST_F(AccountTest, TheContactBlocksCompanyAndPositionAreStored) {
  Request(std::string(kContact) + "&cont_Cmp=Acme&cont_Pos=Director");
  bool error = true;
  user_RQST(Context(), "pub_use", &error);
  EXPECT_FALSE(error);
  EXPECT_EQ(UserValue(kUserSection, "Company"), "Acme");
  EXPECT_EQ(UserValue(kUserSection, "Titul"), "Director");
  // The plus sign decodes to a space. The first request left "Acme" stored, so reading "Acme Ltd"
  // also shows that a later request replaces the value.
  Request(std::string(kContact) + "&cont_Cmp=Acme&cont_Company=Acme+Ltd");
  user_RQST(Context(), "pub_use", &error);
  EXPECT_EQ(UserValue(kUserSection, "Company"), "Acme Ltd");  // the request's own name wins
}

TEST_F(AccountTest, AFailedOfficeMailIsAFailedRequest) {
  Request(kContact);
  mail_.result = false;
  bool error = false;
  user_RQST(Context(), "pub_use", &error);
  EXPECT_TRUE(error);
}

TEST_F(AccountTest, RequestsThatFailTheirChecksSendNothing) {
  // Each case breaks one check and expects that check's message alone. The region of props_ru
  // decodes to RU:77 followed by a line break and more text; because the region is put in the
  // mail's subject, the whole value has to be refused.
  struct Case {
    const char* kind;
    std::string request;
    BuiltInText message;
  } cases[] = {
      {"props_consult", kContact, kErrNoteConsult},
      {"props_ru", "cont_Name=I&cont_Phone=1&cont_Email=a@b&cont_Region=RU:77%0D%0ABcc:%20a@b", kErrUsrRegion},
      {"props_zeq", "cont_Name=I&cont_Phone=1&cont_Email=a@b&cont_Region=--", kErrUsrRegion},
      {"pub_use", "cont_Phone=1&cont_Email=a@b&cont_Region=RU:77", kErrRqstContPers},
  };
  for (const Case& c : cases) {
    // Messages would otherwise add up over the cases and break the count of one below. The mails
    // are not cleared, so that check covers the earlier cases too.
    module_->clear_messages(true);
    Request(c.request);
    bool error = false;
    user_RQST(Context(), c.kind, &error);
    EXPECT_TRUE(error) << c.kind;
    EXPECT_TRUE(mail_.mails.empty()) << c.kind;
    ASSERT_EQ(Messages().size(), 1u) << c.kind;
    EXPECT_EQ(Messages()[0], BuiltInTextDefault(c.message)) << c.kind;
  }
  EXPECT_NE(UserValue(kUserSection, "Region").find("Bcc"), 0u);
  EXPECT_EQ(UserValue(kUserSection, "Region").find("Bcc"), std::string::npos);
  bool error = false;
  // An unknown kind is reported through the flag, and no mail goes out.
  user_RQST(Context(), "no_such_kind", &error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(mail_.mails.empty());
}

TEST_F(AccountTest, TheShortQuestionnaireIsPrintedAndStored) {
  Request("cmp_name=Acme&cmp_region=RU:77&cmp_adr_local=Street%201&cmp_phone=555&cmp_nat_of_bus=Bricks&"
          "per_name=Petrov");
  bool error = true;
  user_RQST(Context(), "pub_ank", &error);
  EXPECT_FALSE(error);
  ASSERT_EQ(mail_.mails.size(), 2u);
  EXPECT_EQ(mail_.mails[0].recipient, "moscow@example.org");
  EXPECT_EQ(mail_.mails[0].subject, "ZEQ FORM (RU:77)");
  const std::string& body = mail_.mails[0].body;
  // Searching backwards from position 0 can match only at the start, so this checks that the body
  // begins with the heading and the date.
  EXPECT_EQ(body.rfind(Russian("Анкета компании (заполнена на сайте brazenhall.invalid)\r\n\r\n\r\n"
                               "Дата заполнения анкеты:      05-03-2007\r\n\r\n"),
                       0),
            0u);
  EXPECT_NE(body.find(Russian("КОНТАКТНАЯ ПЕРСОНА:   \r\nPetrov\r\n\r\n")), std::string::npos);
  // A filled field is padded with underscores: "555" is followed by 21 of them, while the fax,
  // absent from the request, is a line of 40.
  EXPECT_NE(body.find(Russian("тел.:  555") + std::string(21, '_') + "\r\n\r\n"), std::string::npos);
  EXPECT_NE(body.find(Russian("факс:   ") + std::string(40, '_') + "\r\n\r\n"), std::string::npos);
  EXPECT_NE(body.find(Russian("ОПИСАНИЕ ДЕЯТЕЛЬНОСТИ:    Bricks\r\n\r\n\r\n")), std::string::npos);
  EXPECT_EQ(UserValue(kCompanySection, "Name"), "Acme");
  // The request carries no language; this value is filled in while the questionnaire is stored.
  EXPECT_EQ(UserValue(kCompanySection, "Language"), "ru");
  EXPECT_EQ(UserValue(kCompanySection, "ContPrson"), "Petrov");
}

TEST_F(AccountTest, AQuestionnaireThatFailsItsChecksIsStillStored) {
  Request("cmp_name=Acme&cmp_region=RU:77&per_titul=Boss");
  bool error = false;
  user_RQST(Context(), "pub_ank", &error);
  EXPECT_TRUE(error);
  EXPECT_TRUE(mail_.mails.empty());
  // The request lacks the address, phone, kind of business and contact person. All four are
  // reported, in this order, rather than only the first.
  const std::vector<std::string> expected = {BuiltInTextDefault(kErrAnkAddr), BuiltInTextDefault(kErrAnkPhone),
                                             BuiltInTextDefault(kErrAnkNoB), BuiltInTextDefault(kErrAnkContPers)};
  EXPECT_EQ(Messages(), expected);
  EXPECT_EQ(UserValue(kCompanySection, "Name"), "Acme");
  EXPECT_EQ(UserValue(kCompanySection, "ContPrsonTtl"), "Boss");
  // A fresh object on the same account gives back the refused questionnaire's values.
  user_company_info info(account_.get());
  EXPECT_EQ(info.region(), "RU:77");
  EXPECT_EQ(info.company_name(), "Acme");
}

}  // namespace
}  // namespace users_test
