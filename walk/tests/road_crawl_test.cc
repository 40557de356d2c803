// The road crawl (road_crawl.h) on its two roads, over the demonstration database of a program
// folder the build's own script assembles, with the test's mail server (aiosmtpd) as the mail
// host and a PDF folder as the printer:
// - the window's road: the engine in this process as the window runs it (the window's
//   interception of print and export first, with the headless report hosts that answer every
//   set-up dialog with OK, then the engine's answer), the engine's queued messages read after
//   each answer;
// - the server road: nginx and fcgiwrap serve the CGI front, and one headless Chromium
//   (road_crawl_browser.py) goes to the links and runs the clicks: call_submit of the page itself,
//   a plain form submit, a link or a channel address.
// The command table goes to the log and to road_crawl_<road>.txt in the test's working folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "site/brz9_2007_main.h"
#include "site/engine_front.h"
#include "site/headless_reports.h"
#include "text/code_page_tables.h"
#include "tools/tests/mail_server.h"
#include "tools/tests/page_text.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/web_server.h"
#include "walk/tests/road_crawl.h"

// The crawl prints in this process through cairo and Pango, whose font configuration keeps
// memory of fontconfig's for the life of the process (a thread's default font map is never
// freed); the leak checker is told of that library's memory only.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace brz_walk {
namespace {

namespace tfs = std::filesystem;
using brz_test::ReadFile;
using brz_test::WriteFile;

constexpr char kCgiScript[] = "/Scripts/brz9.exe";

// Every field %-encoded, in order.
std::string RequestText(const request_fields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    out += (out.empty() ? "" : "&") + brz_test::EncodeAll(name) + "=" + brz_test::EncodeAll(value);
  }
  return out;
}

// A stored message (Windows-1251) in UTF-8.
std::string Utf8Of(const char* text) {
  std::string out;
  for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
    const unsigned char b = static_cast<unsigned char>(*c);
    AppendUtf8(b < 0x80 ? b : kCp1251.high[b - 0x80], &out);
  }
  return out;
}

// The desktop road: the engine answers in this process, as the window's scheme handler has it.
class desktop_road : public crawl_road {
 public:
  explicit desktop_road(const brz_test::MailServer* mail) : mail_(mail) {}
  ~desktop_road() override { front_.stop(); }

  ::testing::AssertionResult Start(const std::string& program) {
    program_ = program;
    engine_start_options options;
    options.program_folder = program;
    options.probe_drive = false;
    options.drive = brz::DriveKind::kFixed;
    options.window = &window_;
    if (!front_.start(options)) return ::testing::AssertionFailure() << "the engine did not start: " << front_.reason();
    window_.set_application(front_.application());
    return ::testing::AssertionSuccess();
  }
  // The engine's log.
  std::string Log() const { return ReadFile(program_ + "/log/brz9.log"); }
  const char* name() const override { return "desktop"; }
  road_answer home() override { return Post("usr_data=HOME"); }
  road_answer send(const page_harvest&, const page_click&, const request_fields& request) override {
    return Post(RequestText(request));
  }

 private:
  road_answer Post(const std::string& text) {
    road_answer answer;
    const size_t mails = mail_->Messages().size();
    const int32_t reports = window_.reports_done();
    DecodInput fields;
    fields.ReadEnviroment(0, nullptr, text.c_str());
    bool carried_out = false;
    if (front_.application()->intercept_request(&fields, text.c_str(), true, &carried_out)) {
      answer.report = true;
      answer.report_done = carried_out && window_.reports_done() > reports;
    } else {
      const std::string path = front_.answer(text);
      const std::string outside = front_.take_outside_answer();
      const size_t body = outside.find("\r\n\r\n");
      answer.page = !outside.empty() ? outside.substr(body == std::string::npos ? 0 : body + 4) : ReadFile(path);
    }
    answer.mails = static_cast<int>(mail_->Messages().size() - mails);
    brz9_2007_module* module = front_.application()->module();
    auto add = [&](const one_SuspendedMessage* message) {
      if (message == nullptr || message->text() == nullptr) return;
      const std::string text = Utf8Of(message->text());
      if (text != "no errors!" && !text.empty()) answer.queued.push_back(text);
    };
    add(module->current_error());
    for (int32_t i = 0; i <= module->last_error_index(); ++i) add(module->error_at(i));
    add(module->current_suspended());
    for (int32_t i = 0; i <= module->last_suspended_index(); ++i) add(module->suspended_at(i));
    return answer;
  }

  const brz_test::MailServer* mail_;
  std::string program_;
  headless_report_window window_;
  engine_front front_;
};

// The server road: headless Chromium on the CGI front behind nginx.
class browser_road : public crawl_road {
 public:
  browser_road(brz_test::WebServer* web, const brz_test::MailServer* mail, std::string folder)
      : web_(web), mail_(mail), folder_(std::move(folder)) {}
  ~browser_road() override {
    commands_.close();
    answers_.close();
    browser_.Stop();
  }

  ::testing::AssertionResult Start() {
    const std::string commands = folder_ + "/browser.commands";
    const std::string answers = folder_ + "/browser.answers";
    if (::mkfifo(commands.c_str(), 0600) != 0 || ::mkfifo(answers.c_str(), 0600) != 0) {
      return ::testing::AssertionFailure() << "no pipes for the browser in " << folder_;
    }
    brz::SpawnRequest browser;
    browser.argv = {"/usr/bin/python3", BRZ_SOURCE_ROOT "/walk/tests/road_crawl_browser.py", "chromium",
                    folder_ + "/chromium", commands, answers, folder_ + "/browser.ready"};
    browser.error_file = folder_ + "/browser.stderr";
    ::testing::AssertionResult started = browser_.StartOnFile(browser, folder_ + "/browser.ready", 60000);
    if (!started) return started;
    commands_.open(commands);
    answers_.open(answers);
    return ::testing::AssertionSuccess();
  }
  // Registers a user as a guest does (the registration form filled in and sent), so that the crawl
  // walks the pages of a registered user as the window's road does; the page of the answer.
  std::string Register() {
    home();
    Load("RUN", JsonString("document.getElementById('frm_brz').target='_top';call_submit('frm_brz','','','NEWREG')"));
    std::string script = "(function(){var e;document.getElementById('frm_brz').target='_top';";
    for (const auto& [name, value] : std::vector<std::pair<std::string, std::string>>{
             {"u_Company", "Crawl"}, {"u_Person", "Road Crawler"}, {"u_FullAddress", "Moscow"},
             {"u_Phone", "+7 495 000-00-00"},
             {"u_EMail", "crawler@example.org"}, {"u_UName", "crawler"}, {"u_PWord", "Crawl-2026-pass"},
             {"u_PWord_rpt", "Crawl-2026-pass"}}) {
      script += "e=document.getElementsByName(" + Quoted(name) + ")[0];if(e)e.value=" + Quoted(value) + ";";
    }
    script += "e=document.getElementsByName('u_Region')[0];if(e&&e.options.length>1)e.selectedIndex=1;";
    script += "call_submit('frm_brz','','','TRYNEWREG');})()";
    return Load("RUN", JsonString(script)).page;
  }
  const char* name() const override { return "server"; }
  road_answer home() override {
    return Load("GET", web_->Url(std::string(kCgiScript) +
                                 (token_.empty() ? "" : "?SSr=" + token_ + "&usr_data=HOME")));
  }
  road_answer send(const page_harvest& page, const page_click& click, const request_fields& request) override {
    if (click.form.empty()) {
      // A link, or the partial-page channel's address (with the session's token, as call_swap adds it).
      std::string query = RequestText(request);
      if (FieldValue(request, "SSr").empty() && !token_.empty()) query = "SSr=" + token_ + "&" + query;
      return Load("GET", web_->Url(std::string(kCgiScript) + "?" + query));
    }
    const std::string call = "call_submit(" + Quoted(click.form) + "," + Quoted(FieldValue(click.fields, "procX17")) +
                             "," + Quoted(FieldValue(click.fields, "fun_id")) + "," +
                             Quoted(FieldValue(click.fields, "usr_data")) + ")";
    // What the user typed before the click (the fields the request has beyond what the page
    // shows) goes into the page's own elements, as typing puts it there.
    std::string typing;
    const request_fields shown = ClickRequest(page, click);
    for (const auto& [name, value] : request) {
      if (name == "SSr" || name == "procX17" || name == "fun_id" || name == "usr_data" || FieldValue(shown, name) == value) {
        continue;
      }
      typing += "e=document.getElementsByName(" + Quoted(name) + ")[0];if(e)e.value=" + Quoted(value) + ";";
    }
    if (!typing.empty()) {
      road_answer typed = Load("TYPE", JsonString("(function(){var e;" + typing + "})()"));
      if (typed.status != 200 || !typed.problems.empty()) return typed;
    }
    std::string script;
    if (!click.handler.empty()) {
      // The page's own handler of the click. A handler that sends only for some choice of its
      // select (the search zone's) sends nothing with the choice shown: the user chose another.
      road_answer answer = Load("RUN", JsonString("(function(event){" + click.handler + "\n}).call(document.body, null)"));
      if (answer.problems.find("the click started no navigation") == std::string::npos) return answer;
      script = "document.getElementById(" + Quoted(click.form) + ").target='_top';" + call;
    } else if (!click.fields.empty() && click.fields[0].first == "procX17") {
      // The page's own call_submit (a click kept in a script).
      script = call;
    } else {
      // A plain submit: the click's fields set on the form, which is sent as it stands.
      script = "(function(){var f=document.getElementById(" + Quoted(click.form) + ")||document.forms[" +
               Quoted(click.form) + "];";
      for (const auto& [name, value] : click.fields) {
        script += "if(!f.elements[" + Quoted(name) + "]){var i=document.createElement('input');i.type='hidden';i.name=" +
                  Quoted(name) + ";f.appendChild(i);}f.elements[" + Quoted(name) + "].value=" + Quoted(value) + ";";
      }
      script += "HTMLFormElement.prototype.submit.call(f);})()";
    }
    return Load("RUN", JsonString(script));
  }

 private:
  // A JavaScript string literal of the text.
  static std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
      if (c == '\\' || c == '\'') out += '\\';
      if (c == '\n') {
        out += "\\n";
        continue;
      }
      if (c == '\r') {
        out += "\\r";
        continue;
      }
      out += c;
    }
    return out + "'";
  }
  // The text as a JSON string (one line).
  static std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
      if (c == '"' || c == '\\') out += '\\';
      if (static_cast<unsigned char>(c) < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof(escape), "\\u%04x", c);
        out += escape;
        continue;
      }
      out += c;
    }
    return out + "\"";
  }

  road_answer Load(const std::string& kind, const std::string& text) {
    road_answer answer;
    const size_t mails = mail_->Messages().size();
    const std::string out = folder_ + "/answer.htm";
    commands_ << kind << "\t" << text << "\t" << out << "\n" << std::flush;
    std::string line;
    if (!std::getline(answers_, line)) {
      answer.status = 0;
      answer.problems = "the browser ended: " + brz_test::FileTail(folder_ + "/browser.stderr");
      return answer;
    }
    const size_t tab = line.find('\t');
    answer.status = std::atoi(line.substr(0, tab).c_str());
    answer.problems = tab == std::string::npos ? "" : line.substr(tab + 1);
    answer.page = ReadFile(out);
    answer.mails = static_cast<int>(mail_->Messages().size() - mails);
    const std::string token = brz_test::SessionToken(answer.page);
    if (!token.empty()) token_ = token;
    return answer;
  }

  brz_test::WebServer* web_;
  const brz_test::MailServer* mail_;
  std::string folder_;
  brz_test::Service browser_{"road_crawl_browser.py"};
  std::ofstream commands_;
  std::ifstream answers_;
  std::string token_;
};

class RoadCrawlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
      const char* old = std::getenv(name);
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    for (const char* sub : {"xdg/data", "xdg/config/brazenhall", "xdg/cache", "run", "prints", "pages"}) {
      tfs::create_directories(folder_ / sub);
    }
    tfs::permissions(folder_ / "run", tfs::perms::owner_all);
    setenv("XDG_DATA_HOME", (folder_ / "xdg/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder_ / "xdg/config").c_str(), 1);
    setenv("XDG_CACHE_HOME", (folder_ / "xdg/cache").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (folder_ / "run").c_str(), 1);
    setenv("HOME", (folder_ / "xdg").c_str(), 1);
    // Prints become PDF files of the test's folder.
    WriteFile(folder_ / "xdg/config/brazenhall/printer.ini", "[printer]\r\npdf_folder=" + (folder_ / "prints") + "\r\n");
    ASSERT_TRUE(mail_.Start(folder_.path()));
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
  }

  // The program folder with the demonstration database (home address: the web server's, else the
  // pseudo host), its mail going to the test's server.
  ::testing::AssertionResult Assemble(const std::string& home_url) {
    brz_test::ProgramOptions options;
    options.demo = true;
    options.cgi = !home_url.empty();
    options.home_url = home_url;
    ::testing::AssertionResult assembled = brz_test::AssembleProgram(program_, options);
    if (!assembled) return assembled;
    mail_.Configure(program_);
    return ::testing::AssertionSuccess();
  }

  // The publisher's on-line service on the web server (a program folder of its own, its mail going
  // to the test's server), named as the service of the program folder: the installed program
  // sends a user's mail to a company through it.
  ::testing::AssertionResult StartService(brz_test::WebServer* service) {
    const std::string folder = folder_ / "service";
    brz_test::ProgramOptions options;
    options.cgi = true;
    options.home_url = service->Host();
    ::testing::AssertionResult assembled = brz_test::AssembleProgram(folder, options);
    if (!assembled) return assembled;
    mail_.Configure(folder);
    service->AddServerLines("    location = /cgi-bin/brz9 { rewrite ^ /Scripts/brz9.exe last; }\n");
    ::testing::AssertionResult started = service->Start(folder_ / "service_run", folder, folder + "/brz9_cgi");
    if (!started) return started;
    WriteFile(program_ + "/brz9x.ini", ReadFile(program_ + "/brz9x.ini") + "[Online]\r\nServiceHost=" +
                                           service->Host() + "\r\nAccessType=DIRECT\r\n");
    return ::testing::AssertionSuccess();
  }

  // The local user's personal data, entered as a user does: the form of the link "personal data"
  // filled in and sent. Mail to a company goes from the address given there.
  ::testing::AssertionResult EnterPersonalData(crawl_road* road) {
    const std::string form = road->send({}, {}, {{"usr_data", "EDTPDATA"}}).page;
    const std::string saved = Click(road, form, "UPDATEUDATA",
                                    {{"u_Company", "Crawl"}, {"u_Person", "Road Crawler"}, {"u_Region", "RU:77"},
                                     {"u_Phone", "+7 495 000-00-00"}, {"u_EMail", "crawler@example.org"}})
                                  .page;
    if (BodyText(saved).find("Операция не выполнена!") != std::string::npos || saved.empty()) {
      return ::testing::AssertionFailure() << "the personal data were not saved: " << BodyText(saved).substr(0, 600);
    }
    return ::testing::AssertionSuccess();
  }

  // The choices of the print and export dialogs that a user made once (the report hosts answer
  // every dialog with OK): labels of the whole list, and an export of names and products into the
  // test's folder. The user's folder is made by the engine's first start.
  ::testing::AssertionResult ChooseReports() {
    for (const auto& entry : tfs::recursive_directory_iterator(program_ + "/users")) {
      if (entry.path().filename() != "user.ini") continue;
      WriteFile(entry.path().parent_path().string() + "/reporter.ini",
                "[rpdata]\nwhat_print=1005\ndiapasone=exp_diap(31)\n"
                "export_setup=tp(31)ef(6E6D7C7073636F64)mfs(2D31)tc(31)wn(31)brs(30)tdl(09)orw(31)\n"
                "dst_file=" + (folder_ / "export.txt") + "\n");
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no user folder below " << program_ << "/users";
  }

  // The crawl's checks after the walk: tools/check-page over the pages kept (four at a time, each
  // page once), the problems against the known faults, the table.
  void Finish(road_crawl* crawl, const std::string& road) {
    std::map<std::string, int> first_of;  // a page's bytes: the first request that had them
    std::vector<std::vector<std::string>> slices(4);
    std::map<std::string, std::vector<int>> requests_of;
    size_t unique = 0;
    for (const auto& [file, request] : crawl->kept()) {
      const std::string bytes = ReadFile(file);
      auto [it, fresh] = first_of.emplace(bytes, request);
      requests_of[(folder_ / "pages/") + std::to_string(it->second) + ".htm"].push_back(request);
      if (fresh) slices[unique++ % slices.size()].push_back(file);
    }
    std::vector<int32_t> pids;
    for (size_t s = 0; s < slices.size(); ++s) {
      if (slices[s].empty()) continue;
      brz::SpawnRequest check;
      check.argv = {"/usr/bin/python3", BRZ_SOURCE_ROOT "/tools/check-page"};
      check.argv.insert(check.argv.end(), slices[s].begin(), slices[s].end());
      check.output_file = folder_ / ("check" + std::to_string(s) + ".out");
      check.error_file = folder_ / ("check" + std::to_string(s) + ".err");
      std::string error;
      pids.push_back(brz::SpawnProcess(check, &error));
      ASSERT_GT(pids.back(), 0) << error;
    }
    for (size_t s = 0; s < pids.size(); ++s) {
      int32_t code = -1;
      ASSERT_TRUE(brz::WaitProcess(pids[s], 600000, &code)) << "check-page did not end";
      ASSERT_NE(code, 2) << "check-page lacks its tools: " << ReadFile(folder_ / ("check" + std::to_string(s) + ".err"));
      for (const std::string& line : brz_test::Lines(ReadFile(folder_ / ("check" + std::to_string(s) + ".out")))) {
        const size_t colon = line.find(": ");
        const auto found = requests_of.find(line.substr(0, colon));
        if (found == requests_of.end()) continue;
        for (const int request : found->second) crawl->AddProblem(request, "check-page: " + line.substr(colon + 2));
      }
    }
    WriteFile(folder_ / "pages/requests.txt", crawl->RequestList());
    const std::string table = crawl->CommandTable();
    std::string known;
    std::string unknown;
    for (const crawl_problem& problem : crawl->problems()) {
      const std::string line = std::to_string(problem.request) + "\t" + problem.command + "\t" +
                               FieldValue(crawl->requests()[problem.request].fields, "usr_data").substr(0, 100) +
                               "\t" + problem.text.substr(0, 300) + "\n";
      if (!problem.known) unknown += line;
      else known += (problem.fault != 0 ? "fault " + std::to_string(problem.fault) : std::string("not listed")) + "\t" + line;
    }
    std::string stale;
    for (const known_fault* fault : crawl->UnmatchedKnownFaults()) {
      stale += (fault->fault != 0 ? "fault " + std::to_string(fault->fault) : std::string("not listed")) + "\t" +
               fault->command + "\t" + fault->problem + "\n";
    }
    const std::string report = table + "[crawl] known faults met:\n" + known + "[crawl] known faults no longer met "
                               "(their rows in road_crawl_known_faults.h can go):\n" + stale +
                               "[crawl] problems:\n" + unknown;
    WriteFile(tfs::current_path().string() + "/road_crawl_" + road + ".txt", report);
    std::printf("%s", report.c_str());
    EXPECT_EQ(unknown, "") << "the crawl's problems, above and in road_crawl_" << road << ".txt";
    // A crawl that reached too little walked nothing.
    EXPECT_GT(crawl->requests().size(), 150u);
  }

  // Sends the click of the page whose command is the one given, as the page has it (its form's
  // fields and its token); an empty answer when the page has no such click.
  static road_answer Click(crawl_road* road, const std::string& page, const std::string& command,
                           const request_fields& typed = {}) {
    const page_harvest harvest = HarvestPage(page);
    for (const page_click& click : harvest.clicks) {
      request_fields request = ClickRequest(harvest, click);
      if (FieldValue(request, "usr_data") != command) continue;
      for (const auto& [name, value] : typed) {
        bool placed = false;
        for (auto& field : request) {
          if (field.first != name) continue;
          field.second = value;
          placed = true;
        }
        if (!placed) request.emplace_back(name, value);
      }
      return road->send(harvest, click, request);
    }
    ADD_FAILURE() << "the page has no click of " << command << ": " << BodyText(page).substr(0, 600);
    return {};
  }

  brz_test::TestFolder folder_{std::string("road_crawl_") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
  brz_test::MailServer mail_;
  std::map<std::string, std::optional<std::string>> saved_;
};

// The search button of the super guide's current operation (in the body zone) has its click on its
// start tag only: its end tag got it too ("</button onclick=...>"), which no parser takes.
TEST_F(RoadCrawlTest, TheCurrentOperationsSearchButtonHasItsClickOnItsStartTagOnly) {
  ASSERT_TRUE(Assemble(""));
  desktop_road road(&mail_);
  ASSERT_TRUE(road.Start(program_));
  std::string page;
  for (const char* command : {"OPENDB(disk,e00000001)", "GO_COMLEX_SEARCH", "SGd_add_PS"}) {
    page = road.send({}, {}, {{"usr_data", command}}).page;
  }
  ASSERT_NE(page.find("btn_GoSearch"), std::string::npos) << page.substr(0, 2000);
  EXPECT_EQ(page.find("</button on"), std::string::npos);
  EXPECT_TRUE(brz_test::PagePasses(folder_.path(), "super_guide.htm", page));
}

// The table view of a list keeps its rows in the table: each company's row is wrapped in a row
// group that carries its element, where a DIV between the rows was moved out of the table by
// every parser (and the page check refused it).
TEST_F(RoadCrawlTest, TheTableViewOfAListKeepsItsRowsInTheTable) {
  ASSERT_TRUE(Assemble(""));
  desktop_road road(&mail_);
  ASSERT_TRUE(road.Start(program_));
  road.send({}, {}, {{"usr_data", "OPENDB(disk,e00000001)"}});
  const std::string list = road.send({}, {}, {{"usr_data", "ALL_Cmp"}}).page;
  const std::string page = Click(&road, list, "change_lsVTYPE2(tbl1)").page;
  ASSERT_NE(page.find("CLASS=\"tbl_tbl1\""), std::string::npos) << BodyText(page).substr(0, 600);
  EXPECT_NE(page.find("ID=\"co_00000000\"><TR>"), std::string::npos);
  EXPECT_TRUE(brz_test::PagePasses(folder_.path(), "table_view.htm", page));
}

// The installed program's mail to a company, as its user sends it: the personal data entered
// through their form give the sender's address, the text is typed into a card's form, and the
// publisher's service hands the mail to the company's record address, with the text in the code
// page the mail declares (the window posts it in UTF-8, as every page of the program).
TEST_F(RoadCrawlTest, TheInstalledProgramsMailToACompanyGoesFromThePersonalDataAddressThroughTheService) {
  ASSERT_TRUE(Assemble(""));
  brz_test::WebServer service;
  ASSERT_TRUE(StartService(&service));
  desktop_road road(&mail_);
  ASSERT_TRUE(road.Start(program_));
  ASSERT_TRUE(EnterPersonalData(&road));
  road.send({}, {}, {{"usr_data", "OPENDB(disk,e00000001)"}});
  const std::string list = road.send({}, {}, {{"usr_data", "ALL_Cmp"}}).page;
  const std::string text = "Добрый день! Пришлите прайс-лист.";
  const road_answer sent =
      Click(&road, list, "SENDMAIL(def_Sticker,0,0,co_00000000,tx_100,info@crafty-boulevard.host)", {{"tx_100", text}});
  EXPECT_EQ(sent.mails, 1);
  EXPECT_NE(BodyText(PartialMarkup(sent.page)).find("отправлено сообщение..."), std::string::npos)
      << BodyText(PartialMarkup(sent.page)).substr(0, 600);
  const std::vector<brz_test::MailMessage> mails = mail_.Messages();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].recipients, std::vector<std::string>{"info@crafty-boulevard.host"});
  EXPECT_NE(mails[0].data.find("Reply-To: crawler@example.org\r\n"), std::string::npos) << mails[0].data;
  EXPECT_NE(mails[0].data.find("charset=\"Windows-1251\""), std::string::npos) << mails[0].data;
  // "Добрый день!" in Windows-1251.
  EXPECT_NE(mails[0].data.find("\xc4\xee\xe1\xf0\xfb\xe9 \xe4\xe5\xed\xfc!"), std::string::npos) << mails[0].data;
  EXPECT_EQ(mails[0].data.find(text), std::string::npos) << "the text went out in UTF-8";
}

// Saved personal data lead back to the view the form was opened from: the index page, a list, a
// company's profile.
TEST_F(RoadCrawlTest, SavedPersonalDataLeadBackToTheViewTheFormWasOpenedFrom) {
  ASSERT_TRUE(Assemble(""));
  desktop_road road(&mail_);
  ASSERT_TRUE(road.Start(program_));
  ASSERT_TRUE(EnterPersonalData(&road));
  std::string page = road.send({}, {}, {{"usr_data", "OPENDB(disk,e00000001)"}}).page;
  const std::string index_text = BodyText(page).substr(0, 60);
  for (const auto& [view, command] : std::vector<std::pair<std::string, std::string>>{
           {"index", ""}, {"list", "ALL_Cmp"}, {"profile", "VCo(DEMO,1,0)"}}) {
    if (!command.empty()) page = view == "list" ? road.send({}, {}, {{"usr_data", command}}).page : Click(&road, page, command).page;
    ASSERT_EQ(PageKind(page, index_text), view) << BodyText(page).substr(0, 600);
    const std::string form = Click(&road, page, "EDTPDATA").page;
    ASSERT_EQ(PageKind(form, index_text), "account") << view;
    const std::string saved = Click(&road, form, "UPDATEUDATA").page;
    EXPECT_EQ(PageKind(saved, index_text), view) << BodyText(saved).substr(0, 600);
    page = saved;
  }
}

// The site menu's "О справочнике" opens the program's page about the directory (the page that
// also stands in for a page an edition lacks) on both roads; it said the page was not found.
TEST_F(RoadCrawlTest, AboutTheDirectoryIsAPageOnBothRoads) {
  auto check = [](const std::string& road, const std::string& page) {
    const std::string text = BodyText(page);
    EXPECT_NE(page.find("id=\"page_content\""), std::string::npos) << road << ": " << text.substr(0, 600);
    EXPECT_NE(text.find("О справочнике"), std::string::npos) << road << ": " << text.substr(0, 600);
    for (const std::string& missing : NotFoundTexts()) {
      EXPECT_EQ(text.find(missing), std::string::npos) << road << ": " << text.substr(0, 600);
    }
  };
  {
    ASSERT_TRUE(Assemble(""));
    desktop_road road(&mail_);
    ASSERT_TRUE(road.Start(program_));
    road.send({}, {}, {{"usr_data", "OPENDB(disk,e00000001)"}});
    check("desktop", road.send({}, {}, {{"usr_data", "view_SttPage(def_index_zeq,B,1)"}}).page);
  }
  tfs::remove_all(program_);
  brz_test::WebServer web;
  ASSERT_TRUE(Assemble(web.Host()));
  ASSERT_TRUE(web.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  browser_road road(&web, &mail_, folder_.path());
  ASSERT_TRUE(road.Start());
  road.Register();
  const std::string index = Click(&road, road.home().page, "OPENDB(disk,e00000001)").page;
  check("server", Click(&road, index, "view_SttPage(def_index_zeq,B,1)").page);
}

TEST_F(RoadCrawlTest, TheWindowsRoadDoesWhatEveryLinkSays) {
  ASSERT_TRUE(Assemble(""));
  brz_test::WebServer service;
  ASSERT_TRUE(StartService(&service));
  desktop_road road(&mail_);
  ASSERT_TRUE(road.Start(program_));
  ASSERT_TRUE(ChooseReports());
  ASSERT_TRUE(EnterPersonalData(&road));
  road_crawl crawl(&road, folder_ / "pages");
  crawl.Walk();
  Finish(&crawl, "desktop");
}

TEST_F(RoadCrawlTest, TheServerRoadInTheBrowserDoesWhatEveryLinkSays) {
  brz_test::WebServer web;
  ASSERT_TRUE(Assemble(web.Host()));
  ASSERT_TRUE(web.Start(folder_.path(), program_, program_ + "/brz9_cgi"));
  browser_road road(&web, &mail_, folder_.path());
  ASSERT_TRUE(road.Start());
  const std::string registered = road.Register();
  ASSERT_EQ(registered.find("Операция не выполнена!"), std::string::npos) << BodyText(registered).substr(0, 600);
  road_crawl crawl(&road, folder_ / "pages");
  crawl.Walk();
  Finish(&crawl, "server");
}

}  // namespace
}  // namespace brz_walk
