// The questionnaire page of a company, through the engine's front over the demo edition: a company
// named by cF_aone_DataBase and cF_aone_ID (with and without the paid entries that show its
// details), names that find no company, a submitted form that wins over a named company, and the
// record that eCO saved, whose hostile texts reach the page only escaped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "model/atom_environment.h"
#include "model/bracketed_tree.h"
#include "model/co_info.h"
#include "model/demo_edition_builder.h"
#include "model/zeq_company.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/tests/program_fixture.h"
#include "text/code_page_converter.h"

namespace site_test {
namespace {

// Drives the whole program: Open starts the front and opens the demo edition, Page sends a request
// and reads the answer file, and the tests look for exact pieces of its HTML. The demo database
// must be made before Open, and files are removed between the two. The fixture remembers the last
// page's file, so ExpectCleanPage checks the page requested last.
constexpr char kQuestionnaire[] = "usr_data=view_SttPage(pub_ank_ex,B,1)";
// Holds what could break out of different places: tags for HTML text, a double quote for an
// attribute, and a quote, comma and bracket for a command's arguments.
constexpr char kHostile[] = "<img src=x onerror=alert(1)>\"',)</script><script>alert(2)</script>";

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// An input of the questionnaire with its value, as the corrector writes it (the value first).
std::string Input(const std::string& id, const std::string& value) {
  // The value is not escaped here, so callers pass it as it stands in the page. The tag is left
  // open after the id, since more attributes may follow.
  return "<input value=\"" + value + "\" type=\"text\" id=\"" + id + "\"";
}
std::string Hidden(const std::string& name, const std::string& value) {
  // The closing quote makes the match whole: a page with the value 10 does not satisfy a search
  // for 1.
  return "NAME=\"" + name + "\" VALUE=\"" + value + "\">";
}

// Windows-1251 bytes of a UTF-8 text.
std::string Cp1251(const std::string& utf8) {
  LangManager converter;
  std::string out(utf8.size() + 1, '\0');
  converter.from_utf8(out.data(), static_cast<int32_t>(out.size()), utf8.c_str(), 18);
  // Cuts the unused zeros. "Гамма " takes 11 bytes in UTF-8 and 6 in Windows-1251; with the rest
  // left in, text appended to it would be lost at the first zero when read through c_str().
  out.resize(std::strlen(out.c_str()));
  return out;
}

class QuestionnaireCompanyTest : public ProgramTest {
 protected:
  brz9_2007* Site() { return front_.application()->site_object(); }
  // Void, as the ASSERT macros require; a failed one leaves this helper only, not the test that
  // called it.
  void Open() {
    ASSERT_TRUE(Start()) << front_.reason();
    front_.answer(std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")");
    ASSERT_TRUE(Site()->is_db_open());
  }
  std::string Page(const std::string& request) {
    page_file_ = front_.answer(request);
    return ReadFile(page_file_);
  }
  void ExpectCleanPage() {
    std::string report;
    const int code = CheckPages({page_file_}, root_ + "/check.txt", &report);
    // Code 2 is kept apart so that missing tools are not reported as a faulty page.
    ASSERT_NE(code, 2) << "tools/check-page needs python3-html5lib and node (tools/install-deps)";
    EXPECT_EQ(code, 0) << report;
  }
  // A record of company `id` with a hostile name and street, saved where eCO(p,3,9,id) finds it.
  void SaveRecord(int32_t id) {
    char folder[1024] = {};
    ASSERT_TRUE(Site()->portion_folder("p", 3, true, folder, sizeof folder));
    zeq_memory_atoms_environment environment(kCoInfoStorePage);
    zeq_company record(&environment);
    record.reset();
    std::strcpy(record.Sign->Country, "RU");
    std::strcpy(record.Sign->SrcBase, "DEMO");
    record.Sign->ID = id;
    record.NatLang->set_value("ru", 0);
    record.Name->set_value((Cp1251("Гамма ") + kHostile).c_str(), 18);
    // Needs no conversion: the text is plain ASCII, whose bytes are the same in Windows-1251.
    record.Place->LocAdr->set_value(kHostile, 18);
    record.Place->RegionID->set_value("77", 0);
    // This text is shown inside a textarea, which an unescaped end tag would close early.
    record.NatOfBusiness->set_value(Cp1251("Станки </textarea><b>жирно</b>").c_str(), 18);
    zeq_company_Prod_next* product = record.Prod->add_prod();
    product->Name->set_value(Cp1251("Фрезы \"ЧПУ\"").c_str(), 18);
    product->ActivDefCode->set_value("3", 0);
    // The folder stands for "p" and 3 of the command eCO(p,3,9,id), and the file name for its 9.
    bbe_OutStream_file out((std::string(folder) + "/9.bbe").c_str());
    ASSERT_GT(record.write_record(&out, nullptr, true), 0);
    // Flushed before any request is sent, so the program reads a complete record.
    ASSERT_TRUE(out.flush());
  }

  std::string page_file_;
};

TEST_F(QuestionnaireCompanyTest, ANamedCompanyFillsTheFormWithItsValues) {
  MakeDemoDatabase();
  Open();
  const std::string page = Page(std::string(kQuestionnaire) + "&cF_aone_DataBase=DEMO&cF_aone_ID=1");
  EXPECT_TRUE(Has(page, Hidden("cF_Sign_SrcBase", "DEMO"))) << page;
  EXPECT_TRUE(Has(page, Hidden("cF_Sign_ID", "1")));
  EXPECT_TRUE(Has(page, Hidden("coRegion", "RU:MS")));
  EXPECT_TRUE(Has(page, "<div style=\"\" id=\"cF_co_signed\""));
  EXPECT_TRUE(Has(page, "<div style=\"\" id=\"cF_cont_1\">"));
  // Only the first pair names its type; the list's element type is deduced from it and the shorter
  // braces convert to it.
  for (const auto& [id, value] : {std::pair<std::string, std::string>{"cF_name", "AO Евдокия"},
                                  {"cF_leg_form", "ЗАО"},
                                  {"cF_Cpost_code", "511893"},
                                  {"cF_CAddress", "Краснопартизанская ул., 101"},
                                  {"cF_ccPh_reg_code", "980"},
                                  {"cF_ccPh_number", "495-63-68"},
                                  {"cF_ccFx_reg_code", "907"},
                                  {"cF_ccEmail", "info@crafty-boulevard.host"},
                                  {"cF_ccUrl", "www.crafty-boulevard.host"},
                                  {"cF_cP_name", "Орлова Таисия"},
                                  {"cF_year", "1979"},
                                  {"cF_empl_no", "76"},
                                  {"cF_cptl_val", "28784000"},
                                  {"cF_turn_val", "5244000"}}) {
    EXPECT_TRUE(Has(page, Input(id, value))) << id;
  }
  EXPECT_TRUE(Has(page, "<span id=\"cF_locality\">Mar'ino</span>")) << page;
  ExpectCleanPage();
}

TEST_F(QuestionnaireCompanyTest, WithoutPaidEntriesOnlyWhatTheProfileShowsToAll) {
  MakeDemoDatabase();
  // Must stand after the database is made and before Open, so that the edition is opened without
  // its paid entries.
  sfs::remove(program_ + "/db/" + kDemoEditionFolder + "/pe/pe_2006.bin");
  Open();
  const std::string page = Page(std::string(kQuestionnaire) + "&cF_aone_DataBase=DEMO&cF_aone_ID=1");
  EXPECT_TRUE(Has(page, Input("cF_name", "AO Евдокия"))) << page;
  EXPECT_TRUE(Has(page, Input("cF_ccEmail", "info@crafty-boulevard.host")));
  EXPECT_TRUE(Has(page, Input("cF_ccUrl", "http://")));
  for (const char* hidden : {"Краснопартизанская", "Орлова", "1979", "28784000", "www.crafty"}) {
    EXPECT_FALSE(Has(page, hidden)) << hidden;
  }
}

TEST_F(QuestionnaireCompanyTest, NamesThatFindNoCompanyGiveTheNewCompanysForm) {
  MakeDemoDatabase();
  Open();
  // In turn: an unknown number, an unknown base, a digit with a letter after it, a negative
  // number, one too large for 32 bits, and no base at all. "1x" must not be read as 1, which is a
  // real company.
  for (const char* names : {"&cF_aone_DataBase=DEMO&cF_aone_ID=999999", "&cF_aone_DataBase=NONE&cF_aone_ID=1",
                            "&cF_aone_DataBase=DEMO&cF_aone_ID=1x", "&cF_aone_DataBase=DEMO&cF_aone_ID=-1",
                            "&cF_aone_DataBase=DEMO&cF_aone_ID=99999999999", "&cF_aone_ID=1"}) {
    const std::string page = Page(std::string(kQuestionnaire) + names);
    EXPECT_FALSE(Has(page, "cF_Sign_ID")) << names;
    EXPECT_TRUE(Has(page, "<div style=\"\" id=\"cF_co_new\"")) << names;
  }
}

TEST_F(QuestionnaireCompanyTest, ASubmittedFormWinsOverTheNamedCompany) {
  MakeDemoDatabase();
  Open();
  // Both ways name the same company 1, so only the name tells which source filled the form; the
  // plus sign arrives as a blank.
  const std::string page = Page(std::string(kQuestionnaire) +
                                "&cF_aone_DataBase=DEMO&cF_aone_ID=1&cF_co_process=1&Cpage=UTF8"
                                "&cF_Sign_SrcBase=DEMO&cF_Sign_ID=1&cF_name=Typed+name");
  EXPECT_TRUE(Has(page, Input("cF_name", "Typed name"))) << page;
  EXPECT_FALSE(Has(page, "Евдокия"));
}

TEST_F(QuestionnaireCompanyTest, TheRecordThatECOSavedFillsTheFormEscaped) {
  MakeDemoDatabase();
  Open();
  SaveRecord(4242);
  const std::string page = Page("usr_data=eCO(p,3,9,4242)");
  EXPECT_TRUE(Has(page, Hidden("cF_Sign_ID", "4242"))) << page;
  EXPECT_TRUE(Has(page, Hidden("cF_eCO", "p,3,9,4242")));
  EXPECT_TRUE(Has(page, Hidden("coRegion", "RU:77")));
  // Angle brackets and both quotes are replaced, while the equals sign, comma and round brackets
  // stay as they are.
  const std::string escaped = "&lt;img src=x onerror=alert(1)&gt;&#34;&#39;,)&lt;/script&gt;&lt;script&gt;alert(2)"
                              "&lt;/script&gt;";
  EXPECT_TRUE(Has(page, Input("cF_name", "Гамма " + escaped)));
  EXPECT_TRUE(Has(page, Input("cF_CAddress", escaped)));
  // The only raw end tag in this piece is the page's own, after the escaped text.
  EXPECT_TRUE(Has(page, "Станки &lt;/textarea&gt;&lt;b&gt;жирно&lt;/b&gt;</textarea>"));
  EXPECT_TRUE(Has(page, "value=\"Фрезы &#34;ЧПУ&#34;\""));
  // Searches the whole page, so a raw copy outside the checked fields fails too.
  EXPECT_FALSE(Has(page, "<img src=x"));
  EXPECT_FALSE(Has(page, "<script>alert(2)"));
  ExpectCleanPage();
  // A record of another company than eCO named: the new company's form.
  SaveRecord(4243);
  // The record in 9.bbe now carries 4243 while the command still asks for 4242, so no company sign
  // may appear.
  EXPECT_FALSE(Has(Page("usr_data=eCO(p,3,9,4242)"), "cF_Sign_ID"));
}

}  // namespace
}  // namespace site_test
