// The company profile end to end: the headless driver opens the demonstration database and asks
// for a company with VCo; the page shows its sections in headless Chromium without a script error
// (a screenshot stays beside the test's output); without the paid-entry file the same profile
// keeps only what everyone may see.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/tests/program_fixture.h"

namespace brz_test {
namespace {

// Runs headless Chromium with the arguments (its output into the files); a failure with a message
// when it cannot be run or fails.
::testing::AssertionResult RunChromium(const std::string& folder, const std::vector<std::string>& arguments,
                                       const std::string& output) {
  brz::SpawnRequest chromium;
  chromium.argv = {"chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                   "--allow-file-access-from-files", "--user-data-dir=" + folder + "/chromium"};
  chromium.argv.insert(chromium.argv.end(), arguments.begin(), arguments.end());
  chromium.environment = {"HOME=" + folder};
  chromium.output_file = output;
  chromium.error_file = output + ".err";
  int32_t code = -1;
  ::testing::AssertionResult ran = RunProgram(chromium, 120000, &code);
  if (!ran) return ::testing::AssertionFailure() << "headless Chromium is needed (tools/install-deps): " << ran.message();
  if (code != 0) {
    return ::testing::AssertionFailure() << "chromium ended with code " << code << "\n" << FileTail(chromium.error_file);
  }
  return ::testing::AssertionSuccess();
}

// The page made loadable from files (own addresses become file addresses), with a first script
// that records script errors and a last one that writes what the profile shows into "probe".
std::string BrowserPage(std::string page) {
  const std::string own = "brz://brazenhall.invalid";
  for (size_t at = page.find(own); at != std::string::npos; at = page.find(own, at)) page.replace(at, own.size(), "file://");
  const std::string catcher =
      "<script>window.brzErrors=[];window.onerror=function(m){window.brzErrors.push(String(m));};</script>";
  const size_t head = page.find("<HEAD>");
  page.insert(head != std::string::npos ? head + 6 : 0, catcher);
  const std::string probe =
      "<div id='probe'></div><script>window.addEventListener('load',function(){"
      "var p=document.querySelector('.co_Profile');var n=function(s){return p?p.querySelectorAll(s).length:-1;};"
      "var marks=p?Array.prototype.filter.call(p.querySelectorAll('td img'),function(i){"
      "return i.parentNode.style.verticalAlign=='middle'&&i.complete&&i.naturalWidth>0;}).length:-1;"
      "document.getElementById('probe').textContent='profile='+(p?1:0)+';name='+n('.td_co_Name')+"
      "';mail='+n('.stk_em_div textarea')+';logo='+n('.co_Logo img')+';info='+n('.co_Info tr')+"
      "';headings='+n('.PrflHeadr')+';marks='+marks+';rubrics='+n('.prf_rub_tbl')+"
      "';errors='+window.brzErrors.length+';'+window.brzErrors.join('|');});</script>";
  const size_t end = page.rfind("</BODY>");
  page.insert(end != std::string::npos ? end : page.size(), probe);
  return page;
}

std::string ProbeText(const std::string& dom) {
  const size_t at = dom.find("id=\"probe\">");
  if (at == std::string::npos) return "<no probe>";
  const size_t start = at + 11;
  return dom.substr(start, dom.find("</div>", start) - start);
}

class CompanyProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ProgramOptions demo;
    demo.demo = true;
    ASSERT_TRUE(AssembleProgram(program_, demo));
  }
  // The profile page of the demo's first company.
  std::string Profile() {
    ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)",
                                            "usr_data=VCo(DEMO,1,)"});
    EXPECT_EQ(run.code, 0) << run.err;
    return run.out;
  }

  TestFolder folder_{std::string("profile_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::string program_ = folder_ / "program";
};

TEST_F(CompanyProfileTest, TheDemoCompanysProfileShowsEverySectionInChromium) {
  const std::string page = Profile();
  ASSERT_TRUE(Holds(page, "class=\"co_Profile\"") || Holds(page, "CLASS=\"co_Profile\"")) << page;
  EXPECT_TRUE(Holds(page, "компания<SPAN class='tEx'> &nbsp;1&nbsp;</SPAN>из")) << page;
  EXPECT_TRUE(PagePasses(folder_.path(), "profile_checked.htm", page));
  const std::string file = folder_ / "profile.htm";
  WriteFile(file, BrowserPage(page));
  ASSERT_TRUE(RunChromium(folder_.path(), {"--dump-dom", "file://" + file}, folder_ / "dom.txt"));
  // Name, mail forms (the company's and its contact's), logo, four info rows, the headings of
  // contacts, general information, business texts and products, four trade marks loaded, two
  // rubrics; no script error.
  EXPECT_EQ(ProbeText(ReadFile(folder_ / "dom.txt")),
            "profile=1;name=1;mail=2;logo=1;info=4;headings=4;marks=4;rubrics=2;errors=0;");
  EXPECT_FALSE(Holds(ReadFile(folder_ / "dom.txt.err"), "Uncaught"));
  const std::string shot = (stdfs::current_path() / "company_profile.png").string();
  ASSERT_TRUE(RunChromium(folder_.path(), {"--window-size=1100,1400", "--screenshot=" + shot, "file://" + file},
                          folder_ / "shot.txt"));
  EXPECT_TRUE(stdfs::exists(shot));
}

TEST_F(CompanyProfileTest, WithoutThePaidEntryFileOnlyTheOpenFieldsRemain) {
  stdfs::remove(program_ + "/db/e00000001/pe/pe_2006.bin");
  const std::string page = Profile();
  EXPECT_TRUE(Holds(page, "AO Евдокия")) << page;
  EXPECT_TRUE(Holds(page, "info@crafty-boulevard.host"));
  EXPECT_TRUE(Holds(page, "(980) 495-63-68"));
  EXPECT_TRUE(Holds(page, "(907) 972-71-49"));
  EXPECT_FALSE(Holds(page, "Краснопартизанская"));
  for (const char* gone : {"Общая информация", "Контактная информация", "Товары и услуги", "prf_rub_tbl"}) {
    EXPECT_FALSE(Holds(page, gone)) << gone;
  }
  EXPECT_TRUE(PagePasses(folder_.path(), "plain.htm", page));
}

// A business card, logo or banner links its company with the list position -1 (or none): the
// profile of that company, also after a list was shown.
TEST_F(CompanyProfileTest, ACompanyLinkOutsideAListOpensThatCompanysProfile) {
  for (const char* link : {"usr_data=VCo(DEMO,2,-1)", "usr_data=VCo(DEMO,2,)"}) {
    SCOPED_TRACE(link);
    ProgramRun run = Drive(folder_.path(), {"--drive=fixed", "--cat", program_, "usr_data=OPENDB(disk,e00000001)",
                                            "usr_data=ALL_Cmp", link});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(Holds(run.out, "CLASS=\"co_Profile\" ID=\"co_1\"")) << run.out;
    EXPECT_TRUE(Holds(run.out, "info@runny-brochure.org"));
  }
}

}  // namespace
}  // namespace brz_test
