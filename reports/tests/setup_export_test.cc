// The export dialog through the reporter's launcher, the runner and the fake window: the choices
// of both pages land in "export_setup", "export_type" and "saved_expr" and are committed by the
// range dialog's OK; the stored settings are shown; no exported field refuses every page change;
// Cancel in the range dialog returns to the dialog; the kind's picture is the preview.
#include "reports/setup_export.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>

#include "reports/preview_dc.h"
#include "reports/report_mission.h"
#include "reports/setup_pictures.h"
#include "reports/setup_range_dialog.h"
#include "reports/tests/report_test_support.h"
#include "reports/tests/setup_test_window.h"

namespace report_test {
namespace {

// Plays a user's clicks and typing on the export dialog in a fake window and checks the controls,
// the working copy of the settings and what reaches the settings file. Scripts are queued by
// dialog name before the launcher is called and run while it opens each dialog, so the
// expectations inside them see the live window. Edits go into the job's working copy, and only OK
// in the range dialog that follows commits them. The last two tests build the dialog themselves to
// check its texts and its preview. The constants are the control numbers the scripts use most.
constexpr int32_t kKinds = 3501;
constexpr int32_t kInfo = 3504;
constexpr int32_t kQuotes = 3609;
constexpr int32_t kMaxSize = 3611;
constexpr int32_t kCodePage = 3613;
constexpr int32_t kTab = 3615;
constexpr int32_t kOther = 3616;
constexpr int32_t kDelimiter = 3617;

class ExportDialogTest : public DialogRunTest {
 protected:
  void SetUp() override {
    DialogRunTest::SetUp();
    job_->settings().set_text("dst_file", Path("out.txt").c_str());
  }
  // The export settings of the working copy.
  zeq_export_setup Working() {
    // A new object for each call, so no value from an earlier reading can hide a setting that was
    // not written.
    zeq_export_setup setup;
    setup.parse(job_->settings().get_string("export_setup", 2048, "").c_str());
    return setup;
  }
  // Changes only the working copy; the dialog shows it at its next opening.
  void Store(const char* text) { job_->settings().set_text("export_setup", text); }
  // A radio button of the delimiter group chosen as a user does: the other one goes off.
  static void PickDelimiter(fake_dialog_window& w, int32_t id) {
    // The other button goes off before the pick, so that whatever the pick sets off already finds
    // a single checked button.
    w.at(id == kTab ? kOther : kTab).checked = false;
    w.pick(id);
  }
};

TEST_F(ExportDialogTest, TheChoicesOfBothPagesAreCommittedByTheRangeDialog) {
  // A script that never ran would check nothing, so the list of opened dialogs is compared after
  // the launch.
  host_.add("export", [](fake_dialog_window& w) {
    EXPECT_EQ(w.tabs, (std::vector<std::string>{"тип", "содержание"}));
    EXPECT_EQ(w.utf8(kCaptionLineId), "Export (выбор способа)");
    EXPECT_EQ(w.utf8(kOkId), "экспорт");
    EXPECT_EQ(w.items_utf8(kKinds),
              (std::vector<std::string>{"текст с заголовками", "текст с разделителями"}));
    EXPECT_EQ(w.at(kKinds).selected, 0);
    EXPECT_FALSE(w.at(kBackId).enabled);
    w.choose(kKinds, 1);
    w.click(kNextId);
    EXPECT_EQ(w.utf8(kCaptionLineId), "Export (состав данных)");
    EXPECT_TRUE(w.at(3607).visible);
    EXPECT_FALSE(w.at(kKinds).visible);
    EXPECT_EQ(w.items_utf8(3607).size(), 35u);
    EXPECT_EQ(w.items_utf8(3607)[3], "Поле 4");
    w.select(3607, 0);  // nm
    w.click(3603);
    // Moving nm took it out of the left list, so index 2 now means pscod, the fourth field of the
    // full list, shown as "Поле 4".
    w.select(3607, 2);  // lgf, esty, pscod: pscod
    w.click(3603);
    EXPECT_EQ(w.items_utf8(3608), (std::vector<std::string>{"Поле 1", "Поле 4"}));
    // The limit is kept one lower than the number typed: 255 becomes 254.
    w.type(kMaxSize, "255");
    w.toggle(kQuotes);
    w.choose(kCodePage, 2);
    PickDelimiter(w, kTab);
    w.click(kOkId);
  });
  // Confirming the export dialog opens this one, and its OK is what commits the choices of both.
  host_.add("proc_diapasone", [](fake_dialog_window& w) {
    EXPECT_EQ(w.utf8(3403), "Экспорт");
    w.click(kOkId);
  });
  ASSERT_TRUE(reporter_->dlg_export(nullptr));
  EXPECT_EQ(host_.opened, (std::vector<std::string>{"export", "proc_diapasone"}));
  EXPECT_EQ(Stored("export_setup"),
            "tp(31)ef(6E6D7C7073636F64)mfs(323534)tc(33)wn(31)brs(31)tdl(09)orw(31)");
  // Every field is marked r or l for the list it stands in, in the full field order and not in the
  // order of moving. Searching backwards from position 0 makes this a test of the beginning only.
  EXPECT_EQ(Stored("saved_expr").rfind("nm(r);lgf(l);esty(l);pscod(r);", 0), 0u) << Stored("saved_expr");
  // The chosen list index is stored as it is, so the second kind is 1.
  EXPECT_EQ(Stored("export_type"), "1");
}

TEST_F(ExportDialogTest, TheStoredSettingsAreShownOnTheContentPage) {
  // Each row pairs a stored text with what the controls must show. The size box shows the stored
  // limit plus one, so the default of -1, no limit, appears as 0. The code page is stored counting
  // from 1 but selected from 0.
  struct {
    const char* setup;
    const char* size;
    bool quotes;
    bool tab;
    const char* delimiter;
    int32_t code;
  } cases[] = {
      {"", "0", false, true, "", 0},  // the defaults: no limit, a tab, the Windows page
      {"mfs(3939)brs(31)tdl(3B)tc(32)", "100", true, false, ";", 1},
      {"mfs(2D35)tdl(2C20)tc(33)", "-4", false, false, ", ", 2},
  };
  for (const auto& c : cases) {
    Store(c.setup);
    // Capturing the row by reference is sound because the script runs inside dlg_export, before
    // the loop moves on.
    host_.add("export", [&](fake_dialog_window& w) {
      EXPECT_EQ(w.utf8(kMaxSize), c.size) << c.setup;
      EXPECT_EQ(w.at(kQuotes).checked, c.quotes) << c.setup;
      EXPECT_EQ(w.at(kTab).checked, c.tab) << c.setup;
      EXPECT_EQ(w.at(kOther).checked, !c.tab) << c.setup;
      // The delimiter box is usable only with the other delimiter; for a tab it is disabled and
      // empty.
      EXPECT_EQ(w.at(kDelimiter).enabled, !c.tab) << c.setup;
      EXPECT_EQ(w.utf8(kDelimiter), c.delimiter) << c.setup;
      EXPECT_EQ(w.items_utf8(kCodePage), (std::vector<std::string>{"Windows", "Unicode", "DOS"}));
      EXPECT_EQ(w.at(kCodePage).selected, c.code) << c.setup;
      // Every round is cancelled, so each one depends only on the text stored for it.
      w.click(kCancelId);
    });
    EXPECT_FALSE(reporter_->dlg_export(nullptr));
  }
}

TEST_F(ExportDialogTest, SizeQuotesCodeAndDelimiterGoIntoTheWorkingCopyAtOnce) {
  host_.add("export", [&](fake_dialog_window& w) {
    w.tab(1);
    w.type(kMaxSize, "255");
    EXPECT_EQ(Working().max_field_size, 254);
    // Clearing the box leads to the same -1 as the default, not to the last number typed.
    w.type(kMaxSize, "");  // no number: no limit
    EXPECT_EQ(Working().max_field_size, -1);
    // Reading stops at the comma: 12, less one, gives 11.
    w.type(kMaxSize, "12,5");
    EXPECT_EQ(Working().max_field_size, 11);
    // Index 1 is stored as text code 2.
    w.choose(kCodePage, 1);
    EXPECT_EQ(Working().text_code, 2);
    w.toggle(kQuotes);
    EXPECT_EQ(Working().quotes, 1);
    // "Другой" enables the box with what it holds; what is typed is the delimiter.
    PickDelimiter(w, kOther);
    EXPECT_TRUE(w.at(kDelimiter).enabled);
    w.type(kDelimiter, ";");
    EXPECT_EQ(Working().delimiter, ";");
    EXPECT_EQ(w.utf8(kDelimiter), ";");
    // The delimiter is cut to its first 31 characters instead of being refused.
    w.type(kDelimiter, "|||||||||||||||||||||||||||||||||||||||");  // 39 characters
    EXPECT_EQ(Working().delimiter.size(), 31u);
    // The tab disables the box and empties it.
    PickDelimiter(w, kTab);
    EXPECT_EQ(Working().delimiter, "\t");
    EXPECT_FALSE(w.at(kDelimiter).enabled);
    EXPECT_EQ(w.utf8(kDelimiter), "");
    w.click(kCancelId);
  });
  // Taken before the launch, so the edits made in the script, which do reach the working copy,
  // must leave no trace in the files after Cancel.
  std::map<std::string, std::string> before = Files();
  EXPECT_FALSE(reporter_->dlg_export(nullptr));
  // Cancel commits nothing.
  EXPECT_EQ(Files(), before);
}

TEST_F(ExportDialogTest, EveryPageChangeWritesLayoutNamesAndRowsByKind) {
  // Both kinds write the same layout and names; only the one-row flag differs, 0 for kind 0 and 1
  // for kind 1.
  struct {
    int32_t kind;
    uint8_t rows;
  } cases[] = {{0, 0}, {1, 1}};
  for (const auto& c : cases) {
    // Clears the working copy, so the second round cannot pass on values written by the first.
    Store("");
    host_.add("export", [&](fake_dialog_window& w) {
      w.choose(kKinds, c.kind);
      w.tab(1);  // tabs never validate
      // Choosing a tab writes none of the layout values, so the layout is still 0 until a page
      // button is used.
      EXPECT_EQ(Working().layout_type, 0);
      // Without an exported field the Back button below would be refused and write nothing.
      w.click(3605);  // all fields right
      w.click(kBackId);
      zeq_export_setup setup = Working();
      EXPECT_EQ(setup.layout_type, 1);
      EXPECT_EQ(setup.with_names, 1);
      EXPECT_EQ(setup.one_row, c.rows) << c.kind;
      // Thirteen characters reach just into the fourth name, enough to show the field order.
      EXPECT_EQ(setup.fields.substr(0, 13), "nm|lgf|esty|p");
      EXPECT_EQ(w.at(kNextId).enabled, true);
      w.click(kCancelId);
    });
    EXPECT_FALSE(reporter_->dlg_export(nullptr));
  }
}

TEST_F(ExportDialogTest, WithoutAnExportedFieldNextAndOkShowTheMessageAndTheContentPage) {
  // Has to live through the launch, so that the warnings are kept for the checks below instead of
  // being shown.
  message_box_catcher boxes;
  host_.add("export", [](fake_dialog_window& w) {
    // Next would lead to the content page anyway, so Back is tried afterwards: it has to stay on
    // page 1, which shows that the change is refused.
    w.click(kNextId);
    EXPECT_EQ(w.selected_tab(), 1);
    w.click(kBackId);
    EXPECT_EQ(w.selected_tab(), 1);
    w.click(kOkId);
    // An end value of 0 means that the window is still open after OK.
    EXPECT_EQ(w.ended, 0);
    w.click(kCancelId);
  });
  EXPECT_FALSE(reporter_->dlg_export(nullptr));
  // One warning each for Next, Back and OK; Cancel is not validated and adds none.
  ASSERT_EQ(kept_message_boxes().size(), 3u);
  EXPECT_EQ(kept_message_boxes()[0].text, "Не заданы поля экспорта!");
  EXPECT_EQ(kept_message_boxes()[0].caption, "warning");
  EXPECT_EQ(kept_message_boxes()[0].type, 48u);
  // The refused OK must not have reached the range dialog.
  EXPECT_EQ(host_.opened, std::vector<std::string>{"export"});
  EXPECT_EQ(Working().fields, "");
}

TEST_F(ExportDialogTest, CancelInTheRangeDialogReturnsWithEveryChoiceShown) {
  host_.add("export", [](fake_dialog_window& w) {
    w.choose(kKinds, 1);
    w.tab(1);
    w.select(3607, 4);
    w.click(3603);
    w.type(kMaxSize, "40");
    // The range dialog runs inside this click. When it is cancelled, control returns here with the
    // same window, so the checks below see its controls as the user would.
    w.click(kOkId);  // the range dialog is cancelled
    EXPECT_EQ(w.ended, 0);
    EXPECT_EQ(w.at(kKinds).selected, 1);
    EXPECT_EQ(w.items_utf8(3608), std::vector<std::string>{"Поле 5"});
    EXPECT_EQ(w.utf8(kMaxSize), "40");
    w.click(kOkId);
  });
  // The two answers are used in the order they were added: the first OK meets Cancel, the second
  // is confirmed.
  host_.add("proc_diapasone", [](fake_dialog_window& w) { w.click(kCancelId); });
  host_.add("proc_diapasone", [](fake_dialog_window& w) { w.click(kOkId); });
  ASSERT_TRUE(reporter_->dlg_export(nullptr));
  // The committed text holds the choices made before the cancelled attempt, with nothing entered
  // again.
  EXPECT_EQ(Stored("export_setup"), "tp(31)ef(616472)mfs(3339)tc(31)wn(31)brs(30)tdl(09)orw(31)");
}

TEST_F(ExportDialogTest, TheTalkTextsNameTheControlsAndTheInformationGetsCrLf) {
  fake_talk talk;
  talk.texts["export_info"] = {"one\ntwo", 18};
  talk.texts["brz9rpt_grp_delim"] = {"Delimiter", 18};
  talk.texts["exp_type_dlm"] = {cp1251("с разделителями"), 18};
  // The talk texts are handed over when a reporter is constructed, so this test needs a reporter
  // of its own in place of the fixture's.
  test_reporter reporter(blocks_.get(), folder_, &talk);
  reporter.set_job(job_.get());
  brz9_rep_SETUP_export dialog(&reporter);
  fake_dialog_window w("export", true);
  // This control has no talk text, so its template text must survive the initialisation.
  w.at(3610).template_text = "Max. размер";
  // No runner is involved here, so the initialising message is sent by hand, with the dialog
  // object passed in its last parameter.
  w.send(WM_INITDIALOG, 0, reinterpret_cast<intptr_t>(&dialog));
  // A bare line feed becomes a carriage return and line feed, the line end that Windows edit
  // controls break lines on.
  EXPECT_EQ(w.at(kInfo).text, "one\r\ntwo");
  // The group caption is padded with a space on both sides.
  EXPECT_EQ(w.utf8(3614), " Delimiter ");
  EXPECT_EQ(w.utf8(3610), "Max. размер");
  EXPECT_EQ(w.items_utf8(kKinds)[1], "с разделителями");
}

// The preview of each kind is its picture, unscaled at the top left.
TEST_F(ExportDialogTest, ThePreviewIsThePictureOfTheKind) {
  // The picture numbers run opposite to the kinds: kind 0 shows export1 and kind 1 shows export0.
  struct {
    int32_t kind;
    const char* picture;
  } cases[] = {{0, "export1"}, {1, "export0"}};
  brz9_rep_SETUP_export dialog(reporter_.get());
  for (const auto& c : cases) {
    // The dialog object already exists, so the preview has to follow the setting as it is when
    // drawing starts.
    job_->settings().set_long("export_type", c.kind);
    std::unique_ptr<brz_bitmap> expected = setup_picture(c.picture);
    ASSERT_NE(expected, nullptr) << c.picture;
    const int32_t width = expected->width();
    const int32_t height = expected->height();
    // Guards against a tiny picture, for which the comparison below would prove little.
    EXPECT_GE(width, 200);
    cairo_surface_t* drawn = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(drawn);
    preview_dc dc(cr, width, height, 96);
    dialog.draw_preview(brz_preview_window{width, height}, &dc);
    cairo_destroy(cr);
    // The expected image is painted at the origin of a surface with the same format and size, so
    // both have the same stride and can be compared byte by byte.
    cairo_surface_t* own = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cr = cairo_create(own);
    cairo_set_source_surface(cr, expected->surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixels of a surface are read directly, or pending drawing
    // might be missed.
    cairo_surface_flush(drawn);
    cairo_surface_flush(own);
    // The stride is the real length of a row in memory, which may be more than the width needs.
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(own)) * height;
    EXPECT_EQ(std::memcmp(cairo_image_surface_get_data(drawn), cairo_image_surface_get_data(own), bytes), 0)
        << c.picture;
    cairo_surface_destroy(drawn);
    cairo_surface_destroy(own);
  }
  // Picture names are found regardless of case, and an unknown name gives a null pointer.
  EXPECT_EQ(setup_picture("EXPORT0")->width(), setup_picture("export0")->width());
  EXPECT_EQ(setup_picture("export2"), nullptr);
}

}  // namespace
}  // namespace report_test
