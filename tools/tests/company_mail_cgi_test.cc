// The mail form of a company card and of the profile on the CGI road (nginx, fcgiwrap and the CGI
// front, with a real SMTP server): a registered user types a message into the form that the card
// of the result list and the profile show, headless Chromium presses its button, and the message
// reaches the address of the company's record, whatever address the request names; the card or
// profile comes back with the message that says what happened, a failure included.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tools/tests/cgi_session.h"
#include "tools/tests/mail_server.h"

namespace brz_test {
namespace {

// The first company of the demonstration database and the address of its record.
constexpr char kFirstCompanyAddress[] = "info@crafty-boulevard.host";

// Shows the page of @PAGE@ in a frame, opens its first mail form, types @TEXT@ and presses the
// send button; once the swap frame has loaded the answer, reports the command the button sent,
// the message the rewritten block shows, the ids the answer looks up that the page lacks and the
// frame's script errors.
constexpr char kMailPage[] = R"(<html><head><meta charset="utf-8"></head><body>
<iframe id="page" src="@PAGE@" style="width:1200px;height:900px;border:0"></iframe>
<pre id="report"></pre>
<script>
var f = document.getElementById('page');
function report(text) { document.getElementById('report').textContent = text; }
f.onload = function() {
  f.onload = null;
  var w = f.contentWindow;
  var doc = w.document;
  var errors = [];
  w.addEventListener('error', function(e) { errors.push(String(e.message)); });
  var button = doc.querySelector('.stk_em_div input[type=button]');
  var swap = doc.getElementById('dtexcX17');
  if (!button || !swap) { report('sent=no'); return; }
  var area = button.parentNode.querySelector('textarea');
  area.value = '@TEXT@';
  var command = /SENDMAIL\([^)]*\)/.exec(button.getAttribute('onclick'));
  swap.addEventListener('load', function() {
    var answer = swap.contentDocument;
    var ids = [];
    var re = /getElementById\('([^']*)'\)/g;
    var scripts = answer.querySelectorAll('script');
    for (var s = 0; s < scripts.length; ++s) {
      var m;
      while ((m = re.exec(scripts[s].text)) !== null) ids.push(m[1]);
    }
    var missing = ids.filter(function(id) { return doc.getElementById(id) === null; });
    var message = doc.querySelector('.sticker_message');
    report('sent=yes\ncommand=' + (command ? command[0] : '') + '\nmessage=' + (message ? message.textContent : '') +
           '\nmissing=' + missing.join(',') + '\nerrors=' + errors.join('|'));
  });
  button.click();
};
</script></body></html>
)";

// The value of "name=" on a line of the report.
std::string Field(const std::string& report, const std::string& name) {
  std::smatch m;
  const std::regex line("(^|\n)" + name + "=([^\n]*)");
  return std::regex_search(report, m, line) ? m[2].str() : std::string("(missing)");
}

// The text of a sticker message in a partial answer ("" when none).
std::string StickerMessage(const std::string& answer) {
  std::smatch m;
  return std::regex_search(answer, m, std::regex("sticker_message\\\\'\\\\x3E([^\\\\]*)\\\\x3C")) ? m[1].str()
                                                                                               : std::string();
}

class CompanyMailCgiTest : public CgiSessionTest {
 protected:
  // The server, the mail server, and a session of a registered user (whose registration mails are
  // then forgotten) that opened the demonstration edition.
  void Start() {
    StartServer(12);
    ASSERT_TRUE(mail_.Start(folder_.path()));
    mail_.Configure(program_);
    ASSERT_FALSE(IsPanelPage(OpenSession()));
    const std::string reg = Post("usr_data=TRYNEWREG&Cpage=UTF8&u_Company=Ann+Ltd&u_Person=Ann&u_Region=RU:78&u_FullAddress=Main+st.+1"
         "&u_Phone=123&u_EMail=ann@example.org&u_UName=anna&u_PWord=pw-1&u_PWord_rpt=pw-1&chk_acc_udata=on");
    // The registered user's session goes on under the token of the answer.
    ASSERT_FALSE(SessionToken(reg).empty()) << reg;
    token_ = SessionToken(reg);
    registration_mails_ = mail_.Messages().size();
  }
  // The mails since the registration.
  std::vector<MailMessage> NewMails() const {
    std::vector<MailMessage> all = mail_.Messages();
    return std::vector<MailMessage>(all.begin() + static_cast<long>(std::min(registration_mails_, all.size())),
                                    all.end());
  }
  // The report of sending the text with the first mail form of the page of the fields.
  std::string SendFromPage(const std::string& fields, const std::string& text) {
    std::string page = kMailPage;
    page.replace(page.find("@PAGE@"), 6, Query(fields));
    page.replace(page.find("@TEXT@"), 6, text);
    WriteFile(program_ + "/lib/company_mail.htm", page);
    const std::string dom = web_.DumpDom("/lib/company_mail.htm", 30000);
    std::smatch m;
    EXPECT_TRUE(std::regex_search(dom, m, std::regex("<pre id=\"report\">([^<]*)</pre>"))) << dom;
    return m.size() > 1 ? m[1].str() : std::string();
  }
  // The SENDMAIL command of the first card of the result list, as its button sends it.
  std::string FirstCardCommand() {
    const std::string list = Post("usr_data=ALL_Cmp");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(list, m, std::regex("SENDMAIL\\(def_Sticker,[^)]*\\)"))) << list;
    return m.size() > 0 ? m[0].str() : std::string();
  }

  MailServer mail_;
  size_t registration_mails_ = 0;
};

TEST_F(CompanyMailCgiTest, MailFromACardAndFromTheProfileReachesTheCompanysRecordAddress) {
  Start();
  struct Case {
    const char* name;
    std::string fields;
    const char* command_start;
  };
  const std::vector<Case> cases = {
      {"card", "usr_data=ALL_Cmp", "SENDMAIL(def_Sticker,0,0,"},
      {"profile", "usr_data=VCo(DEMO,1,-1)", "SENDMAIL($PROFILE,0,-1,"},
  };
  size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = std::string("Hello from the ") + c.name;
    const std::string report = SendFromPage(c.fields, text);
    ASSERT_EQ(Field(report, "sent"), "yes") << report;
    EXPECT_EQ(Field(report, "command").rfind(c.command_start, 0), 0u) << report;
    EXPECT_EQ(Field(report, "message"), "отправлено сообщение...") << report;
    EXPECT_EQ(Field(report, "missing"), "") << report;
    EXPECT_EQ(Field(report, "errors"), "") << report;
    const std::vector<MailMessage> mails = NewMails();
    ASSERT_EQ(mails.size(), ++sent) << report;
    EXPECT_EQ(mails.back().recipients, std::vector<std::string>{kFirstCompanyAddress});
    EXPECT_EQ(mails.back().from, "ann@example.org");
    EXPECT_TRUE(Holds(mails.back().data, text)) << mails.back().data;
  }

  // An address put into the command by hand is not where the mail goes.
  std::string command = FirstCardCommand();
  command = command.substr(0, command.rfind(',') + 1) + "evil@example.org)";
  const std::string answer = Post("procX17=brz&fun_id=brz%7Cbrz&usr_data=" + EncodeAll(command) + "&tx_100=Forged");
  EXPECT_EQ(StickerMessage(answer), "отправлено сообщение...") << answer;
  const std::vector<MailMessage> mails = NewMails();
  ASSERT_EQ(mails.size(), sent + 1);
  EXPECT_EQ(mails.back().recipients, std::vector<std::string>{kFirstCompanyAddress});
  EXPECT_FALSE(EngineReported()) << web_.ErrorLog();
}

TEST_F(CompanyMailCgiTest, AMailThatDoesNotGoSaysWhyOnTheCard) {
  Start();
  const std::string command = FirstCardCommand();
  ASSERT_FALSE(command.empty());
  MailServer refusing;
  ASSERT_TRUE(refusing.Start(folder_ / "refusing", "refuse_rcpt"));
  refusing.Configure(program_);
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // a part of the card's message
  };
  const std::vector<Case> cases = {
      {"server refuses", "&tx_100=Hello", "550"},
      {"no text", "&tx_100=", "Сообщение не отправлено! Возможно Вы не ввели текст!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string answer = Post("procX17=brz&fun_id=brz%7Cbrz&usr_data=" + EncodeAll(command) + c.text);
    EXPECT_TRUE(Holds(StickerMessage(answer), c.message)) << StickerMessage(answer) << "\n" << answer;
    // The card itself comes back under the message.
    EXPECT_TRUE(Holds(answer, "getElementById('co_00000000')")) << answer;
  }
  EXPECT_TRUE(NewMails().empty());
  EXPECT_TRUE(refusing.Messages().empty());
}

}  // namespace
}  // namespace brz_test
