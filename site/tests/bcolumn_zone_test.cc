// The business-card column: the cards the session's rotation chooses (all of up to nine
// candidates, ten at a time in rotation beyond), each card's block and day-log events, the
// picture's address, and the "about_prod" block when nothing is chosen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "model/demo_edition_builder.h"
#include "model/paid_entries.h"
#include "model/simple_buf_out_stream.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "site/profile_site.h"
#include "site/screen_zone.h"
#include "site/tests/program_fixture.h"
#include "users/brz9_2007_user.h"
#include "storage/ex_db_set.h"

namespace site_test {
namespace {

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

class BcolumnZoneTest : public ProgramTest {
 protected:
  brz9_2007* Site() { return front_.application()->site_object(); }
  std::string PeFolder() const { return program_ + "/db/" + kDemoEditionFolder + "/pe"; }

  // The demo edition whose paid-entry file holds one business card for each of the companies
  // 1..cards (picture "card<n>.gif", or `picture` for all when given), opened.
  void OpenWithCards(int cards, const char* picture = nullptr, bool rotate = true) {
    MakeDemoDatabase();
    pe_file_contents contents;
    for (int n = 1; n <= cards; ++n) {
      pe_entry card;
      std::strcpy(card.code, kDemoSourceLabel);
      card.number = n;
      card.kind = kPeBusinessCard;
      if (picture != nullptr) {
        std::snprintf(card.picture, sizeof card.picture, "%s", picture);
      } else {
        std::snprintf(card.picture, sizeof card.picture, "card%d.gif", n);
      }
      std::snprintf(card.link, sizeof card.link, "card %d", n);
      contents.entries.push_back(card);
      WriteFile(PeFolder() + "/card" + std::to_string(n) + ".gif", "GIF89a");
    }
    const std::string work = root_ + "/pe_work";
    sfs::create_directories(work);
    ExDBSet pool(work.c_str());
    ASSERT_TRUE(write_pe_file((PeFolder() + "/pe_2006.bin").c_str(), contents, &pool));
    ASSERT_TRUE(Start()) << front_.reason();
    front_.answer(std::string("usr_data=OPENDB(disk,") + kDemoEditionFolder + ")");
    ASSERT_TRUE(Site()->is_db_open());
    if (rotate) Rotate(cards);
  }
  void Rotate(int cards) {
    for (int n = 0; n < cards; ++n) Site()->rotation()->add_card(n);
  }
  std::string Column() {
    std::string html;
    simple_buf_OutStream sink(&html);
    Out_adapter out(&sink);
    Site()->bcolumn_zone()->write_column(nullptr, &out);
    return html;
  }
  // The column written inside a day-log record of the session, and that record.
  std::string ColumnEvents() {
    brz9_2007_user* user = Site()->request_user();
    user->open_session_log("t", front_.application()->events());
    Column();
    return user->record_text();
  }
};

TEST_F(BcolumnZoneTest, NineCandidatesAreAllShownEachTime) {
  OpenWithCards(9);
  for (int page = 0; page < 2; ++page) {
    const std::string html = Column();
    EXPECT_EQ(Count(html, "id=\"BusinessCard\""), 9) << html;
    EXPECT_NE(html.find("/pe/card9.gif"), std::string::npos);
  }
  const std::string html = Column();
  // The card: the company's name, phones, the profile as its click.
  EXPECT_NE(html.find("VCo(DEMO,1,-1)"), std::string::npos) << html;
  EXPECT_NE(html.find("src=\"brz://brazenhall.invalid" + PeFolder() + "/card1.gif\""), std::string::npos) << html;
  EXPECT_EQ(html.find("about_prod"), std::string::npos);
}

TEST_F(BcolumnZoneTest, ElevenCandidatesRotateTenAtATimeAndEachCardIsCounted) {
  OpenWithCards(11);
  const std::string first = Column();
  EXPECT_EQ(Count(first, "id=\"BusinessCard\""), 10);
  EXPECT_EQ(first.find("/pe/card11.gif"), std::string::npos);
  // The next page starts with the one not shown yet; each card shown is counted twice.
  const std::string log = ColumnEvents();
  EXPECT_EQ(Count(log, "ev=CoInfo;"), 10) << log;
  EXPECT_EQ(Count(log, "ev=adv_View;SrcBase=DEMO;"), 10);
  EXPECT_NE(log.find("ev=adv_View;SrcBase=DEMO;id=11;type=BusinessCard;name=card11.gif;Addres=card 11;"),
            std::string::npos)
      << log;
}

TEST_F(BcolumnZoneTest, NoChoiceWritesAboutProdAndUnusableEntriesAreSkipped) {
  OpenWithCards(2, "../x.gif", false);
  EXPECT_NE(Column().find("about_prod"), std::string::npos);
  // A picture outside the "pe" folder gives no card (and no event).
  Rotate(2);
  const std::string html = Column();
  EXPECT_EQ(html.find("BusinessCard"), std::string::npos) << html;
  EXPECT_EQ(html.find("about_prod"), std::string::npos);
  EXPECT_NE(Log().find("business card - no picture"), std::string::npos);
}

TEST_F(BcolumnZoneTest, PictureAddressesByRunMode) {
  const std::string edition = "/e/ed";
  // Desktop: a plain name (a leading "/" taken off by the column) resolved inside "<edition>/pe".
  sfs::create_directories(root_ + "/ed/pe");
  WriteFile(root_ + "/ed/pe/c.gif", "GIF89a");
  EXPECT_EQ(pe_picture_address((root_ + "/ed").c_str(), 6, "c.gif", ""),
            "brz://brazenhall.invalid" + root_ + "/ed/pe/c.gif");
  EXPECT_EQ(pe_picture_address((root_ + "/ed").c_str(), -1, root_ + "/ed/pe/c.gif", ""),
            "brz://brazenhall.invalid" + root_ + "/ed/pe/c.gif");
  // The Internet modes: the name, percent-encoded, in the web server's folder of the pictures.
  const std::string web = "http://h:8/db/ed/pe";
  EXPECT_EQ(pe_picture_address(edition.c_str(), 1, "c d.gif", web), "");
  EXPECT_EQ(pe_picture_address(edition.c_str(), 2, "c.gif", web), web + "/c.gif");
  EXPECT_EQ(pe_picture_address(edition.c_str(), 2, "/e/ed/pe/c.gif", web), web + "/c.gif");
  EXPECT_EQ(pe_picture_address(edition.c_str(), 2, "c.gif", ""), "") << "no folder the server serves";
  for (const char* refused : {"../x.gif", "", "/etc/passwd", "a/b.gif"}) {
    EXPECT_EQ(pe_picture_address((root_ + "/ed").c_str(), 6, refused, ""), "") << refused;
  }
  // The web server's folder: the edition's path below the program folder.
  EXPECT_EQ(pe_web_folder("http://h:8", "/p/prog", "/p/prog/db/e01"), "http://h:8/db/e01/pe");
  EXPECT_EQ(pe_web_folder("http://h:8/", "/p/prog/", "/p/prog/db/e01"), "http://h:8/db/e01/pe");
  for (const char* outside : {"/p/other/db/e01", "/p/prog", "/p/progx/db/e01", "/p/prog/d b/e01"}) {
    EXPECT_EQ(pe_web_folder("http://h:8", "/p/prog", outside), "") << outside;
  }
}

}  // namespace
}  // namespace site_test
