// Tests of the questionnaire commands: a new questionnaire mailed with its products and stored in
// form.dat, edited ones leaving one record copy each, a refused or unsent questionnaire shown
// again without the success messages, chosen products and the apply-as-is flag.
#include "users/questionnaire_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "users/tests/account_fixture.h"

namespace users_test {
namespace {

using site_test::Russian;

// One object plays both the site and its product list, so a test can read the flags the commands
// set on it. Only "Bricks" has a number; another name gives -1, which stands for a product outside
// the classification.
class FakeQuestionnaireSite : public questionnaire_site_abs, public questionnaire_products_abs {
 public:
  void set_apply_as_is(bool on) override { apply_as_is = on; }
  void set_products_added(bool on) override { products_added = on; }
  questionnaire_products_abs* questionnaire_products() override { return this; }
  const char* product_classification() override { return "ZEQ"; }
  const char* index_page_name() override { return "index"; }
  bool products_open() override { return true; }
  int32_t product_number(const char* name) override { return std::string(name) == "Bricks" ? 1234567 : -1; }
  bool apply_as_is = false;
  bool products_added = false;
};

class QuestionnaireTest : public AccountTest {
 protected:
  // Adds the record folder to the base fixture's settings; the path must match the one created in
  // SetUp and counted by Records.
  std::string defaults_lines() override {
    return AccountTest::defaults_lines() + "form_record_folder=" + root_ + "/records\r\n";
  }
  void SetUp() override {
    AccountTest::SetUp();
    std::filesystem::create_directories(root_ + "/records");
  }
  // Collects the current message first and then the queued ones. The last index is inclusive, so
  // an index of -1 means an empty queue.
  std::vector<std::string> Suspended() const {
    std::vector<std::string> out;
    if (module_->current_suspended() != nullptr) out.push_back(module_->current_suspended()->text());
    for (int32_t i = 0; i <= module_->last_suspended_index(); ++i) out.push_back(module_->suspended_at(i)->text());
    return out;
  }
  // Counts regular files only. The folder has to exist, since directory_iterator throws on a
  // missing one.
  size_t Records() const {
    size_t n = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_ + "/records")) n += entry.is_regular_file();
    return n;
  }
  FakeQuestionnaireSite site_q_;
};

// The values are percent-encoded as a browser would send them. The _PDS field belongs to the
// product with the same number, 0000, and its P appears beside that product in the mail.
const char kNewForm[] =
    "cF_co_process=1&cmp_name=Acme&cmp_region=RU:77&cmp_adr_local=Street%201&cF_ccPh_number=1234&"
    "cF_nat_of_bus=Bricks%20and%20tiles&cF_fpbVl_0000=Bricks&cF_fpbVl_0000_PDS=P";

TEST_F(QuestionnaireTest, ANewQuestionnaireIsMailedAndStored) {
  Request(kNewForm);
  EXPECT_EQ(cF_send_form(Context(), &site_q_), "index");
  ASSERT_EQ(mail_.mails.size(), 2u);
  EXPECT_EQ(mail_.mails[0].recipient, "moscow@example.org");
  EXPECT_EQ(mail_.mails[0].subject, "ZEQ new form (RU:77)");
  // The product number 1234567 from the fake site is printed as 12-34.5-67.
  EXPECT_NE(mail_.mails[0].body.find("1. (12-34.5-67, P) Bricks"), std::string::npos);
  EXPECT_EQ(mail_.mails[1].recipient, "support@example.org");
  // A new questionnaire leaves no record file, so the second mail has no line with a record path;
  // the edited case below expects one.
  EXPECT_EQ(mail_.mails[1].body.find("bbe: "), std::string::npos);
  const std::vector<std::string> expected = {
      Russian("Анкета успешно сохранена и отправлена администратору!"),
      Russian("Ваша анкета передана для дальнейшей обаботки"),
      Russian("После проверки администратором она будет размещена в базе данных"),
      Russian("Возможно администратор свяжется с Вами для уточнения данных")};
  EXPECT_EQ(Suspended(), expected);
  const std::string stored = ReadFile(std::string(account_->user_folder()) + "/" + kFormStoreName);
  EXPECT_NE(stored.find("cmp_name=Acme\r\n"), std::string::npos);
  EXPECT_EQ(Records(), 0u);
}

// The same request is sent twice without a change. Both record names begin with RU-42-, so the
// count of two proves that the second did not overwrite the first.
TEST_F(QuestionnaireTest, TwoEditedQuestionnairesLeaveTwoRecords) {
  Request("cF_co_process=1&cF_Sign_SrcBase=RU&cF_Sign_ID=42&cF_name=Acme&coRegion=RU:78&cF_ccPh_number=1&"
          "cF_cP_name=Petrov&cF_fpbVl_0000=Bricks&cF_fpbVl_0001=Own%20thing");
  EXPECT_EQ(cF_send_form(Context(), &site_q_), "index");
  EXPECT_EQ(cF_send_form(Context(), &site_q_), "index");
  EXPECT_EQ(Records(), 2u);
  // Each send makes two mails, so indexes 0 and 1 belong to the first one. The source base and ID
  // of the request, RU and 42, come back in the first mail as the database number and in the
  // second within the record's path.
  ASSERT_EQ(mail_.mails.size(), 4u);
  EXPECT_EQ(mail_.mails[0].subject, "ZEQ edt form (RU:78)");
  EXPECT_NE(mail_.mails[0].body.find(Russian("Номер в БД: 42 (RU)")), std::string::npos);
  EXPECT_NE(mail_.mails[1].body.find("\r\n\r\nbbe: " + root_ + "/records/RU-42-"), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(root_ + "/records")) {
    const std::string record = ReadFile(entry.path().string());
    // rfind with position 0 matches only at the start, so this checks how the record begins.
    EXPECT_EQ(record.rfind("\r\n\r\nInternet company form", 0), 0u);
    EXPECT_NE(record.find("UUpdated"), std::string::npos);
    EXPECT_NE(record.find("1234567"), std::string::npos);
    // This product has no number in the fake site, yet its name must still reach the record.
    EXPECT_NE(record.find("Own thing"), std::string::npos);
    EXPECT_NE(record.find("Petrov"), std::string::npos);
  }
}

// Two ways back to the form: the first request is turned down before a mail is tried, the second
// fails in sending. In both, no success message may remain queued.
TEST_F(QuestionnaireTest, ARefusedOrUnsentQuestionnaireIsShownAgain) {
  Request("cF_co_process=1&cmp_name=Acme&cmp_region=--:--");
  EXPECT_EQ(cF_send_form(Context(), &site_q_), kQuestionnairePage);
  EXPECT_TRUE(mail_.mails.empty());
  EXPECT_TRUE(Suspended().empty());
  Request(kNewForm);
  mail_.result = false;
  EXPECT_EQ(cF_send_form(Context(), &site_q_), kQuestionnairePage);
  // The fake keeps mails whose sending fails, so two entries show that both were attempted.
  EXPECT_EQ(mail_.mails.size(), 2u);
  EXPECT_TRUE(Suspended().empty());
}

// The request also carries cF_co_process=1, but choosing a product takes precedence: the form
// comes back with the products flag set and nothing is mailed.
TEST_F(QuestionnaireTest, ChosenProductsAndTheApplyAsIsFlag) {
  Request("cF_co_process=1&cF_co_NewProduct=Bricks");
  EXPECT_EQ(cF_send_form(Context(), &site_q_), kQuestionnairePage);
  EXPECT_TRUE(site_q_.products_added);
  EXPECT_TRUE(mail_.mails.empty());
  EXPECT_STREQ(open_questionnaire(&site_q_), kQuestionnairePage);
  // The flag was false when the fixture was built, and it is checked after the form is opened
  // directly, without a submission.
  EXPECT_TRUE(site_q_.apply_as_is);
}

}  // namespace
}  // namespace users_test
