// Tests of the site's template and language services: patterns folders and their address, template
// sets and blocks with their errors, the corrector current while a block is written, the talk-table
// rebuild and the language list, keyword users, the search text and the name tests.
#include "engine/site_templates.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/editions.h"
#include "engine/tests/site_fixtures.h"
#include "html/htm_bin_processor.h"
#include "html/uni_text.h"
#include "platform/file_system.h"
#include "lexicon/keyword_user.h"
#include "text/lang_names.h"
#include "lexicon/talk3.h"

namespace {

using module_test::ReadFile;
using module_test::WriteFile;
using site_test::Russian;
using site_test::SiteTest;
namespace sfs = std::filesystem;

// Collects what is written into a page.
class TextSink : public OutputSream {
 public:
  // The length argument is ignored: text is appended up to its NUL, and a null pointer adds
  // nothing.
  void write(const char* text, int32_t) override { text_ += text != nullptr ? text : ""; }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

TEST(SiteNamesTest, WordNamesImageNamesAndExtensions) {
  for (const char* name : {"index", "index_en", "A1_b2"}) EXPECT_TRUE(IsWordName(name)) << name;
  // A point, slash, blank or hyphen is enough to refuse a name, so one that passes cannot lead out
  // of its folder the way "../x" would.
  for (const char* name : {"", "in-dex", "a.b", "../x", "a b", "a/b"}) EXPECT_FALSE(IsWordName(name)) << name;
  EXPECT_FALSE(IsWordName(nullptr));
  for (const char* ext : {"jpg", "jpeg", "gif", "png"}) EXPECT_TRUE(IsImageExtension(ext)) << ext;
  // The match is exact and case-sensitive. "JPG" fails here, while image_name_extension accepts
  // "logo.PNG" and gives the extension back as "png".
  for (const char* ext : {"JPG", "bmp", "", "pngx"}) EXPECT_FALSE(IsImageExtension(ext)) << ext;
}

// Writes two templates before each test. In "tpl", the block "blk" holds a span whose text can be
// replaced, "other" shows whether a write stops at the end of its block, and "outer" has a call
// directive between A and B where a block of "second" can be nested.
class TemplatesTest : public SiteTest {
 protected:
  void SetUp() override {
    SiteTest::SetUp();
    WriteFile(root_ + "/patrns/tpl.htm",
              "<html><body><div id=\"blk\">Hello <span id=\"greet\">old</span> end</div>"
              "<p id=\"other\">other</p><div id=\"outer\">A<!--#call=inner--><i>B</i></div></body></html>");
    WriteFile(root_ + "/patrns/second.htm", "<div id=\"in\">INNER</div>");
  }
};

TEST_F(TemplatesTest, TheSameTemplateIsOpenedOnceAndAnotherReplacesIt) {
  char path[260];
  htm_bin_processor* first = site_->open_template("tpl", nullptr, false, path, sizeof path);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(path), root_ + "/patrns");
  // The fixture writes only tpl.htm, so opening the template is what made the .bin file beside it.
  EXPECT_TRUE(sfs::exists(root_ + "/patrns/tpl.bin"));
  // The part from the point on does not select another template: the processor already open comes
  // back.
  EXPECT_EQ(site_->open_template("tpl.anything", nullptr, false, path, sizeof path), first);
  htm_bin_processor* second = site_->open_template("second", nullptr, false, path, sizeof path);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->template_name(), "second");
  // The edition processor is another one, dropped by every request reset.
  htm_bin_processor* edition = site_->open_template("tpl", nullptr, true, path, sizeof path);
  ASSERT_NE(edition, nullptr);
  EXPECT_NE(edition, second);
  // Opening the edition processor did not displace the ordinary one: asking for "second" again
  // gives the same pointer.
  EXPECT_EQ(site_->open_template("second", nullptr, false, path, sizeof path), second);

  // "../patrns/tpl" would lead to the existing tpl.htm, so null here means the name itself is
  // refused, not that a file was not found.
  for (const char* name : {"missing", "../patrns/tpl", "a/b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(site_->open_template(name, nullptr, false, path, sizeof path), nullptr);
    // On failure path holds the folder and the name, where a success leaves the folder alone. The
    // page error for an unopened template shows this same text, escaped.
    EXPECT_EQ(std::string(path), root_ + "/patrns/" + name);
  }
}

TEST_F(TemplatesTest, ABlockIsWrittenWithItsSpanTextsAndErrorsGoIntoThePage) {
  TextSink page;
  // The first argument is a list separated by commas; an empty entry after the comma does no harm.
  EXPECT_TRUE(site_->write_template_block("tpl,", &page, "blk", nullptr, false, false));
  EXPECT_NE(page.text().find("Hello <span id=\"greet\">old</span> end"), std::string::npos) << page.text();
  EXPECT_EQ(page.text().find("other"), std::string::npos);

  // With no corrector given, a talk text stored under the span's id takes the place of the text in
  // the template, so "old" becomes "hi".
  user_->talk["greet"] = "hi";
  TextSink talk;
  site_->write_template_block("tpl", &talk, "blk", nullptr, false, false);
  EXPECT_NE(talk.text().find(">hi</span>"), std::string::npos) << talk.text();

  TextSink no_block;
  // A missing block still returns true because the template itself was opened; only a template
  // that cannot be opened gives false. The message names the first entry of the list, puts "&
  // others" for the rest, and escapes the id, so "none<" is shown as "none&lt;".
  EXPECT_TRUE(site_->write_template_block("tpl,extra", &no_block, "none<", nullptr, false, false));
  EXPECT_EQ(no_block.text(), "Error! file = 'tpl' & others; id ='none&lt;'");

  TextSink no_file;
  EXPECT_FALSE(site_->write_template_block("<nofile>,x", &no_file, "blk", nullptr, false, false));
  EXPECT_EQ(no_file.text(), "Error! file = '" + root_ + "/patrns/&lt;nofile&gt;'");
}

// A corrector that replaces one span and, at the directive, writes a block of another template.
class NestingCorrector : public htm_bin_corrector {
 public:
  // The site is held by a plain pointer and not owned, so it must outlive the corrector.
  explicit NestingCorrector(brz_abs2* site) : site_(site) {}
  // output_stream() is the stream of the write in progress, so the inner block lands in the same
  // page exactly where the directive stands. The directive's own argument is ignored: "second" and
  // "in" are fixed here.
  bool on_call(const char*) override {
    return site_->write_template_block("second", output_stream(), "in", nullptr, false, false);
  }
  void on_tag(const char*, const char*) override { ++tags; }
  // Filling the buffer and returning true supplies the span's text; false declines the span and
  // leaves its text to the site. The size is the room in the buffer and bounds the copy.
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t*) override {
    if (std::strcmp(id, "greet") != 0) return false;
    StrCheckCopy(text, "from corrector", static_cast<size_t>(size));
    return true;
  }
  // Counted only so that the test can see that tags were reported to this corrector.
  int tags = 0;

 private:
  brz_abs2* site_;
};

TEST_F(TemplatesTest, TheGivenCorrectorIsCurrentWhileItsBlockIsWritten) {
  // A talk text is set for the same span, so finding "from corrector" below shows that the
  // corrector is preferred to the talk text.
  user_->talk["greet"] = "hi";
  NestingCorrector corrector(site_.get());
  TextSink page;
  site_->write_template_block("tpl", &page, "blk", &corrector, false, false);
  EXPECT_NE(page.text().find(">from corrector</span>"), std::string::npos) << page.text();
  EXPECT_GT(corrector.tags, 0);
  // The corrector is a local of this test, so the site must not go on pointing to it once the
  // write is over.
  EXPECT_EQ(site_->current_corrector(), nullptr);

  // A block of another template written from inside a running write leaves that write whole.
  TextSink nested;
  site_->write_template_block("tpl", &nested, "outer", &corrector, false, false);
  const std::string& text = nested.text();
  const size_t inner = text.find("INNER");
  ASSERT_NE(inner, std::string::npos) << text;
  EXPECT_LT(text.find("A"), inner);
  // The search starts at INNER, so B has to come after it: the outer block went on from the
  // directive when the nested write had ended.
  EXPECT_NE(text.find("<i>B</i>", inner), std::string::npos) << text;
}

class ByEditionTest : public SiteTest {
 protected:
  // Both keys are taken out of the default lines before their new values are appended, so that
  // each stands only once in the settings. "BY EDITION" leaves the patterns folder to be chosen at
  // run time, and the talk folder is where it falls back to.
  std::string defaults_lines() override {
    return module_test::WithoutKey(
               module_test::WithoutKey(module_test::DefaultsLines(root_), "mount_pt_patterns"),
               "mount_pt_talk") +
           "mount_pt_patterns=BY EDITION\r\nmount_pt_talk=" + root_ + "/talk_root\r\n";
  }
};

TEST_F(ByEditionTest, WithoutADatabaseThePatternsComeFromTheTalkFolder) {
  char folder[260];
  // select_patterns_folder makes the choice and patterns_folder reports it. The choice is made
  // anew below after the edition, the open database or the flag changes.
  site_->select_patterns_folder();
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 0));
  EXPECT_EQ(std::string(folder), root_ + "/talk_root/patrns");
  // The language subfolder is worked out at each call, with no new selection: language 2 adds
  // "/en" while multilingual is on and nothing once it is off.
  site_->multilingual = true;
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 2));
  EXPECT_EQ(std::string(folder), root_ + "/talk_root/patrns/en");
  site_->multilingual = false;
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 2));
  EXPECT_EQ(std::string(folder), root_ + "/talk_root/patrns");
  // Ten bytes cannot hold the path. The call fails and leaves an empty text rather than a cut path
  // that might name another folder.
  EXPECT_FALSE(site_->patterns_folder(folder, 10, false, 0));
  EXPECT_STREQ(folder, "");

  // An open database whose edition supplies the patterns.
  sfs::create_directories(root_ + "/db/e00000001");
  brz_editions_mgr editions(module_.get(), user_.get(), nullptr, nullptr, (root_ + "/db").c_str(), nullptr);
  editions.set_current_folder("e00000001", nullptr);
  site_->editions = &editions;
  site_->db_open = true;
  site_->select_patterns_folder();
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 0));
  EXPECT_EQ(std::string(folder), root_ + "/talk_root/patrns");  // the edition flag is off
  // An open database with a current edition is not enough: the edition's own patterns are taken
  // only when this flag is on at the time of the selection.
  site_->patterns_flag = true;
  site_->select_patterns_folder();
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 0));
  EXPECT_EQ(std::string(folder), root_ + "/db/e00000001/patrns");
}

TEST_F(SiteTest, PatternsFoldersByRunModeAndAnyOtherSettingClearsTheChoice) {
  char folder[260];
  // A leftover choice is planted first. As the setting here is not "BY EDITION", the selection has
  // to clear it, and the folder is root/patrns again.
  module_->set_patterns_folder("/elsewhere");
  site_->select_patterns_folder();
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, false, 0));
  EXPECT_EQ(std::string(folder), root_ + "/patrns");
  // Installed run: the current edition folder when there is one.
  ASSERT_EQ(site_->run_mode(), rtMode_HDD_INSTALLED);
  // The third argument asks for the edition's folder, but no editions are attached yet, so the
  // common folder is the answer.
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, true, 0));
  EXPECT_EQ(std::string(folder), root_ + "/patrns");
  sfs::create_directories(root_ + "/db/e00000007");
  brz_editions_mgr editions(module_.get(), user_.get(), nullptr, nullptr, (root_ + "/db").c_str(), nullptr);
  editions.set_current_folder("e00000007", nullptr);
  site_->editions = &editions;
  // No new selection is made after the editions are attached: on this path the current edition is
  // looked up at the call.
  ASSERT_TRUE(site_->patterns_folder(folder, sizeof folder, true, 0));
  EXPECT_EQ(std::string(folder), root_ + "/db/e00000007/patrns");

  site_->multilingual = true;
  char url[260];
  ASSERT_TRUE(site_->patterns_url(url, sizeof url, 18));
  EXPECT_STREQ(url, "http://brazenhall.invalid/patrns/ru");
  // Language 0 adds no subfolder even while multilingual is on, whereas 18 added "/ru".
  ASSERT_TRUE(site_->patterns_url(url, sizeof url, 0));
  EXPECT_STREQ(url, "http://brazenhall.invalid/patrns");
}

// The talk folder root/talk with the module "brz9".
class TalkTablesTest : public SiteTest {
 protected:
  // Opens the tables afresh at each call, so a rebuilt file is read and not an earlier reading of
  // it. found goes in as the wanted language and comes back as the one the text was found in; a
  // text from another language counts as missing. The result is copied into the string before the
  // tables are closed.
  std::string Text(const char* id, uint8_t language) {
    talk3 tables((root_ + "/talk").c_str(), "brz9");
    uint8_t found = language;
    uint8_t missing = 0;
    const char* text = tables.find_text_plain(id, &found, &missing);
    return missing != 0 || found != language ? "<missing>" : text;
  }
  // Each line of a source is an id, the language code in brackets and the text. The code also
  // names the file: "ru" gives talk/sorce/brz9_ru.txt.
  void Source(const char* code, const std::string& lines) {
    WriteFile(root_ + "/talk/sorce/brz9_" + code + ".txt", lines);
  }
  // The site itself keeps the position between first_id and next_id, and the id 0 marks the end,
  // so it can never stand for a language.
  std::vector<uint8_t> Languages() {
    std::vector<uint8_t> ids;
    for (uint8_t id = site_->first_id(); id != 0; id = site_->next_id()) ids.push_back(id);
    return ids;
  }
};

TEST_F(TalkTablesTest, ATableIsRebuiltOnlyFromItsOwnSource) {
  Source("ru", "T1 [ru] first\r\n");
  Source("en", "T1 [en] one\r\n");
  site_->rebuild_talk_tables();
  EXPECT_EQ(Text("T1", 18), "first");
  EXPECT_EQ(Text("T1", 2), "one");
  // An imported source leaves the folder, which keeps the next rebuild from importing it again.
  EXPECT_FALSE(sfs::exists(root_ + "/talk/sorce/brz9_ru.txt"));
  ASSERT_TRUE(sfs::exists(root_ + "/talk/sorce/done"));

  // Only the done folder is left: every table stays.
  site_->rebuild_talk_tables();
  EXPECT_EQ(Text("T1", 18), "first");
  EXPECT_EQ(Text("T1", 2), "one");

  // A new Russian source rebuilds the Russian table alone.
  Source("ru", "T2 [ru] second\r\n");
  site_->rebuild_talk_tables();
  // A rebuild replaces the whole table and does not merge into it: T1 is gone because the new
  // source lists only T2.
  EXPECT_EQ(Text("T1", 18), "<missing>");
  EXPECT_EQ(Text("T2", 18), "second");
  EXPECT_EQ(Text("T1", 2), "one");
  EXPECT_FALSE(sfs::exists(root_ + "/talk/brz9_ru.tlk$-old"));
}

TEST_F(TalkTablesTest, ASourceThatCannotBeImportedLeavesItsOldTable) {
  Source("ru", "T1 [ru] first\r\n");
  site_->rebuild_talk_tables();
  ASSERT_EQ(Text("T1", 18), "first");
  Source("ru", "T3 [ru] third\r\n");
  const std::string source = root_ + "/talk/sorce/brz9_ru.txt";
  const int held = brz::fs::OpenExisting(source.c_str(), false, false);  // the import cannot open it
  ASSERT_GE(held, 0);
  site_->rebuild_talk_tables();
  // Closed before the checks, so that nothing below depends on the file still being held.
  brz::fs::Close(held);
  // A failed import changes nothing: the old table still answers, the new id is absent and the
  // source stays in place.
  EXPECT_EQ(Text("T1", 18), "first");
  EXPECT_EQ(Text("T3", 18), "<missing>");
  EXPECT_TRUE(sfs::exists(source));
  EXPECT_FALSE(sfs::exists(root_ + "/talk/brz9_ru.tlk$-old"));
}

TEST_F(TalkTablesTest, TheLanguagesAreThoseOfTheTalkTablesInNameOrder) {
  site_->load_languages();
  EXPECT_EQ(Languages(), std::vector<uint8_t>{18});  // no talk folder yet

  // Only three languages come out of these names. The .bak ending, the code xx, the name with no
  // code and the three-letter code are passed over; the two spellings of ru count once; fr counts
  // although its prefix is not the module's. The folder made below with a table's name is no table
  // either.
  for (const char* name : {"brz9_ru.tlk", "brz9_en.tlk", "x_de.tlk.bak", "brz9_xx.tlk", "brz9_RU.TLK",
                           "other_fr.tlk", "nocode.tlk", "brz9_rus.tlk"}) {
    WriteFile(root_ + "/talk/" + name, "");
  }
  sfs::create_directories(root_ + "/talk/brz9_it.tlk");
  site_->load_languages();
  EXPECT_EQ(Languages(), (std::vector<uint8_t>{18, 2, GetLangIDByName("fr")}));
  EXPECT_EQ(site_->several, 1);

  sfs::remove_all(root_ + "/talk");
  sfs::create_directories(root_ + "/talk");
  // Loading again drops the former languages, and an empty folder gives the same result as none:
  // language 18 alone.
  site_->load_languages();
  EXPECT_EQ(Languages(), std::vector<uint8_t>{18});
}

TEST_F(SiteTest, TheSearchTextIsCutConvertedAndMadeOncePerRequest) {
  // An empty value counts as no search, so the text is null and not "".
  site_->request(user_.get(), "SearchText=");
  EXPECT_EQ(site_->search_text(), nullptr);

  site_->request(user_.get(), ("SearchText=" + std::string(300, 'a')).c_str());
  ASSERT_NE(site_->search_text(), nullptr);
  EXPECT_EQ(std::string(site_->search_text()), std::string(254, 'a'));
  EXPECT_EQ(site_->search_language(), 18);
  // The same pointer twice: the text is made at the first call and kept until the next request.
  EXPECT_EQ(site_->search_text(), site_->search_text());

  // With Slang=en all 256 letters come through, where the text above was cut to 254.
  site_->request(user_.get(), ("SearchText=" + std::string(256, 'b') + "&Slang=en").c_str());
  EXPECT_EQ(std::string(site_->search_text()), std::string(256, 'b'));
  EXPECT_EQ(site_->search_language(), 2);

  // "поиск" in UTF-8, converted into Windows-1251; copied as it is for another code page.
  site_->request(user_.get(), "SearchText=%D0%BF%D0%BE%D0%B8%D1%81%D0%BA&Slang=ru");
  EXPECT_EQ(std::string(site_->search_text()), Russian("поиск"));
  // The code page can be named by the request's Cpage or by the user's charset. Either way the
  // four bytes stay four, where conversion would have made two letters of them.
  site_->request(user_.get(), "SearchText=%D0%BF%D0%BE&Cpage=1251");
  EXPECT_EQ(std::string(site_->search_text()), "\xD0\xBF\xD0\xBE");
  user_->charset = "windows-1251";
  site_->request(user_.get(), "SearchText=%D0%BF%D0%BE");
  EXPECT_EQ(std::string(site_->search_text()), "\xD0\xBF\xD0\xBE");
  // Put back to null, since the last case needs the text to be converted again.
  user_->charset = nullptr;

  // The cut never leaves half a character: 253 letters and "ж" (two bytes) cut at 254.
  std::string text = "SearchText=" + std::string(253, 'a');
  // Ten of them make 253 + 20 = 273 bytes, so the text is certainly cut. Byte 254 is the first
  // half of a "ж" and is dropped, which leaves the 253 letters.
  for (int i = 0; i < 10; ++i) text += "%D0%B6";
  site_->request(user_.get(), text.c_str());
  EXPECT_EQ(std::string(site_->search_text()), std::string(253, 'a'));
}

TEST_F(SiteTest, KeywordUsersAreMadeOncePerLanguageUpToTheirLimit) {
  // Language 0 makes nothing: it gives null while there are no users and, below, the Russian one
  // once that is made.
  EXPECT_EQ(site_->keyword_user(0), nullptr);
  KeyWord_user* russian = site_->keyword_user(18);
  ASSERT_NE(russian, nullptr);
  EXPECT_EQ(russian->language(), 18);
  EXPECT_EQ(site_->keyword_user(18), russian);
  EXPECT_EQ(site_->keyword_user(0), russian);
  // 18 exists already, so the loop makes 63 more and reaches the limit of 64 users.
  for (uint8_t language = 1; language <= 64; ++language) {
    if (language == 18) continue;
    ASSERT_NE(site_->keyword_user(language), nullptr) << int(language);
  }
  // Being full only stops new users: language 64 is still found, while 65 would be the 65th.
  EXPECT_NE(site_->keyword_user(64), nullptr);
  EXPECT_EQ(site_->keyword_user(65), nullptr);
  site_->drop_keyword_users();
  EXPECT_EQ(site_->keyword_user(0), nullptr);
}

TEST_F(SiteTest, FoundWordsOfTheSearchAreMarkedInTheirLanguage) {
  deco_Text text(nullptr, nullptr);
  text.add_part(2, "Search: a search, searches", "FM", kPlainText);
  // The same word in language 18 must stay unmarked, or the count below would be four and not
  // three.
  text.add_part(18, "search", "FM", kPlainText);
  site_->mark_found_words(&text, 2);  // no keyword user yet
  EXPECT_EQ(text.run_count(), 2);

  KeyWord_user* english = site_->keyword_user(2);
  ASSERT_NE(english, nullptr);
  ASSERT_TRUE(english->build_keywords("search"));
  site_->mark_found_words(&text, 2);
  TextSink page;
  text.write(&page);
  const std::string marked = "<b><font size=+1><SPAN class='FMr'>";
  size_t count = 0;
  // Each search starts one character after the last hit, so every mark is counted once.
  for (size_t at = page.text().find(marked); at != std::string::npos; at = page.text().find(marked, at + 1)) ++count;
  // "Search", "search" and "searches": the keyword is searched as a prefix.
  EXPECT_EQ(count, 3u) << page.text();
  EXPECT_NE(page.text().find("</SPAN></font></b>"), std::string::npos);
  // The mark takes in the whole word found, not just the part equal to the keyword.
  EXPECT_NE(page.text().find(marked + "searches"), std::string::npos) << page.text();
  EXPECT_TRUE(site_->mark_found_word(2, "search", "search"));
  EXPECT_TRUE(site_->mark_found_word(2, "search", "searches"));
  // The keyword has to stand at the start of the word, so "research" does not match.
  EXPECT_FALSE(site_->mark_found_word(2, "search", "research"));
  EXPECT_FALSE(site_->mark_found_word(2, "sea", "search")) << "not a keyword of the search";
}

TEST_F(SiteTest, ImageNamesAreAWordAPointAndAnImageExtension) {
  char extension[16];
  EXPECT_TRUE(site_->image_name_extension("logo.PNG", extension, sizeof extension));
  EXPECT_STREQ(extension, "png");
  // The part before the point must be a word name, which rules out a slash, a second point, a
  // blank and an empty name; the extension must not be empty either. A refusal also empties the
  // buffer, which still holds "png" when the loop begins.
  for (const char* name : {"x/y.png", "a.b.gif", "logo", ".png", "lo go.png", "logo."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(site_->image_name_extension(name, extension, sizeof extension));
    EXPECT_STREQ(extension, "");
  }
}

}  // namespace
