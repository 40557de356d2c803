// The set-up dialogs in their GTK windows under a display: each template opens from its .ui text
// with its controls, readable Cyrillic texts and a drawn preview (pictures saved for looking at);
// GTK's own notifications of the program's changes never reach the dialogs, a user's click does;
// the runs nest and a radio group can show none checked.
#include "shell/report_dialog_host.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "reports/brz9_printer.h"
#include "reports/brz9_rep_setup.h"
#include "reports/brz9rep_data_order.h"
#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "engine/brz_abs2.h"
#include "engine/decod_input.h"
#include "shell/brz9_win_shell.h"
#include "shell/gtk_dialogs.h"
#include "shell/tests/recording_views.h"
#include "shell/tests/temporary_home.h"
#include "shell/tests/window_picture.h"
#include "shell/ui_templates.h"
#include "shell/ui_text.h"
#include "site/brz9_2007_main.h"
#include "site/engine_front.h"
#include "site/reporter_site.h"
#include "storage/ex_db_set.h"
#include "text/log_file.h"
#include "tools/tests/program_fixture.h"
#include "tools/tests/service_harness.h"

namespace {

// A data source of the 35 export fields with Russian captions and no companies.
class host_test_reporter : public brz9_reporter_abs {
 public:
  host_test_reporter(ExDBSet* blocks, const std::string& folder)
      : brz9_reporter_abs(blocks, 18, nullptr, folder.c_str(), folder.c_str()) {}
  // Hands back the language in force before the change, so that a caller can restore it.
  uint8_t set_language(uint8_t language) override {
    uint8_t before = interface_language();
    set_interface_language(language);
    return before;
  }
  void get_languages(std::string* out) override { *out = "ru,en"; }
  // The comma operator stores 0 in both walk_ and *field and then yields true, so each call starts
  // the walk again from the first field.
  bool first_field(int32_t* field) override { return *field = walk_ = 0, true; }
  // walk_ is stepped first, and *field is written just while the index is below kFieldKeyCount; at
  // the end *field keeps the last valid index. The position is a member, so two walks at the same
  // time would disturb each other.
  bool next_field(int32_t* field) override { return ++walk_ < kFieldKeyCount ? (*field = walk_, true) : false; }
  // Compares exactly, case included, and gives -1 for an unknown key. The key must not be null,
  // since a std::string is built from it.
  int32_t field_by_name(const char* key) override {
    for (int32_t i = 0; i < kFieldKeyCount; ++i) {
      if (std::string(key) == kFieldKeys[i]) return i;
    }
    return -1;
  }
  const char* field_name(int32_t field) override {
    return field >= 0 && field < kFieldKeyCount ? kFieldKeys[field] : nullptr;
  }
  // Captions count from 1 while fields count from 0: field 0, whose key is nm, is "Поле 1", and
  // the form test looks for that caption beside <nm>.
  bool field_caption(int32_t field, uint8_t* language, std::string* out) override {
    *language = 18;
    *out = ui_text_back("Поле " + std::to_string(field + 1));
    return true;
  }
  // Makes no file and reports failure: the tests that use this source check the windows and the
  // stored settings, not exported data.
  bool export_to_temp(const char*, std::string*, const char*, const char*) override { return false; }
  bool has_list_name() override { return true; }
  // The range dialog shows this name in its control 3412, where a test below expects it.
  void list_name(uint8_t* language, std::string* out) override {
    *language = 18;
    *out = ui_text_back("текущий список");
  }

 private:
  int32_t walk_ = 0;
};

// What the test does in each window as it opens, by template.
std::map<std::string, std::function<void(gtk_setup_window*)>>& actions() {
  // One table serves all the tests, because the host's callback is a lambda without captures and
  // can't reach the fixture. SetUp empties it, as the actions of a finished test refer to locals
  // that no longer exist.
  static std::map<std::string, std::function<void(gtk_setup_window*)>> table;
  return table;
}

// A test first puts an action per template into actions() and then calls one of the reporter's
// dialog methods. That call runs the window to its end, with the action working inside it, so the
// expectations after the call see the finished result.
class ReportDialogHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { displayed_ = gtk_init_check(nullptr, nullptr); }
  void SetUp() override {
    // When this assertion fails the test body is skipped but TearDown still runs, with the
    // pointers below still null.
    ASSERT_TRUE(displayed_) << "no display: run the gui tests under xvfb-run -a";
    Brz_SetLogFile((folder_ / "run.log").c_str());
    Brz_SetLogFileON(1);
    blocks_ = std::make_unique<ExDBSet>(folder_.path().c_str());
    reporter_ = std::make_unique<host_test_reporter>(blocks_.get(), folder_.path());
    // The runner is given a plain pointer to host_, and the reporter one to the runner, so both
    // must outlive the reporter.
    runner_ = std::make_unique<setup_dialog_runner>(&host_);
    reporter_->set_dialog_runner(runner_.get());
    job_ = std::make_unique<report_mission>(blocks_.get(), folder_.path().c_str());
    job_->open_settings();
    reporter_->set_job(job_.get());
    reporter_->load_layout_lists();
    actions().clear();
    // Called as a window opens. The first entry whose template matches acts on it; the templates
    // are told apart by controls, so the order of the table does not matter.
    host_.set_on_open(
        [](gtk_setup_window* window, void*) {
          for (auto& [name, action] : actions()) {
            if (Matches(window, name)) {
              // The action has to end the dialog itself, by clicking OK or Cancel, because nothing
              // here closes the window after it returns.
              action(window);
              return;
            }
          }
          // A window that no action expects is cancelled, so the run does not wait for a user who
          // isn't there.
          window->end(kDialogCancel);
        },
        nullptr);
  }
  // The reporter goes before the runner and the blocks it was given plain pointers to. The log
  // file is let go last, while the folder it lies in still exists.
  void TearDown() override {
    if (job_ != nullptr) job_->close();
    job_.reset();
    reporter_.reset();
    runner_.reset();
    blocks_.reset();
    Brz_SetLogFile(nullptr);
  }
  // Which template a window was made from: the controls only it has.
  static bool Matches(gtk_setup_window* window, const std::string& name) {
    // One control number per template is enough to recognise it. The keys are the names used in
    // actions(), so a new template needs a row here before an action for it can run.
    static const std::map<std::string, int32_t> kOwnControl = {
        {"print_manage", 1001}, {"envelop", 2701}, {"labels", 3024}, {"address", 2401},
        {"form", 2801},         {"proc_diapasone", 3413}, {"report_name", 3801}, {"export", 3501}};
    auto own = kOwnControl.find(name);
    if (own == kOwnControl.end() || !window->has_control(own->second)) return false;
    // The envelope and label windows have 2401 as well, so the address window is known by also
    // lacking their own controls, 2701 for the envelope being ruled out through 2703's neighbour
    // is not needed: 2701 and 3024 are both absent.
    if (name == "address") return !window->has_control(2701) && !window->has_control(3024);
    return true;
  }
  // A missing control and a widget of a kind not listed both give an empty string, so expecting a
  // non-empty text also proves that the control is there. Check boxes and radio buttons count as
  // buttons in GTK and are read by that branch.
  static std::string Label(gtk_setup_window* window, int32_t id) {
    GtkWidget* w = window->widget(id);
    if (w == nullptr) return "";
    if (GTK_IS_LABEL(w)) return gtk_label_get_text(GTK_LABEL(w));
    if (GTK_IS_BUTTON(w)) return gtk_button_get_label(GTK_BUTTON(w));
    if (GTK_IS_FRAME(w)) return gtk_frame_get_label(GTK_FRAME(w));
    if (GTK_IS_ENTRY(w)) return gtk_entry_get_text(GTK_ENTRY(w));
    return "";
  }
  // Saves the window's picture in the folder BRZ_DIALOG_PICTURES names (for looking at them), else
  // in the test's folder.
  void Picture(gtk_setup_window* window, const std::string& name) {
    // A variable that is set but empty counts as not set, and the picture then goes to the test's
    // own folder.
    const char* wanted = std::getenv("BRZ_DIALOG_PICTURES");
    std::string folder = wanted != nullptr && wanted[0] != 0 ? wanted : folder_.path();
    std::string path = folder + "/dialogs-" + name + ".png";
    EXPECT_TRUE(SaveWindowPicture(window->window(), path, 30)) << name;
    // A picture that was written can still be blank; the lower limit on its size is a rough check
    // that something was drawn.
    EXPECT_GT(std::filesystem::file_size(path), 2000u) << name;
  }

  static bool displayed_;
  // Declared first because home_ is built from its path; members are destroyed in reverse order,
  // so the folder also goes last.
  brz_test::TestFolder folder_{"report_dialog_host"};
  temporary_home home_{folder_.path()};
  gtk_setup_dialog_host host_;
  std::unique_ptr<ExDBSet> blocks_;
  std::unique_ptr<host_test_reporter> reporter_;
  std::unique_ptr<setup_dialog_runner> runner_;
  std::unique_ptr<report_mission> job_;
};
bool ReportDialogHostTest::displayed_ = false;

// The windows are created directly, without the dialog logic, so this checks the templates alone.
// Names such as "ENVELOP" and "Export" differ in case from the lower-case names used elsewhere and
// must still be found.
TEST_F(ReportDialogHostTest, EveryTemplateIsFoundWithoutCaseAndHasItsControls) {
  const struct {
    const char* name;
    std::vector<int32_t> controls;
  } kCases[] = {
      {"Print_Manage", {1, 2, 9998, 9905, 9906, 9907, 1001, 1003, 1004, 1005, 1006, 1007, 3302, 1008, 2703, 1009, 1010}},
      {"ENVELOP", {9999, 9901, 9998, 9902, 9903, 2001, 2014, 2020, 2113, 2405, 2607, 2505, 3016, 2503, 2706, 3607, 3608}},
      {"labels", {9999, 3001, 3004, 3022, 3024, 2601, 2505, 2503}},
      {"address", {9999, 2201, 2405, 2601, 2503}},
      {"form", {9999, 2801, 2802, 3015, 3020, 2607, 2803, 2702, 2706}},
      {"proc_diapasone", {9901, 1, 2, 3402, 3403, 3405, 3406, 3408, 3409, 3410, 3411, 3412, 3413, 3414, 3417, 3419, 3421}},
      {"report_name", {3801, 1009, 1010, 1, 2}},
      {"Export", {9999, 9901, 9902, 9903, 1, 2, 9998, 3501, 3504, 3601, 3602, 3603, 3604, 3605, 3606, 3607, 3608,
                  2018, 2019, 3609, 3610, 3611, 3612, 3613, 3614, 3615, 3616, 3617}},
  };
  for (const auto& c : kCases) {
    gtk_setup_window window;
    ASSERT_TRUE(window.create(c.name, nullptr)) << c.name;
    for (int32_t id : c.controls) EXPECT_TRUE(window.has_control(id)) << c.name << " " << id;
  }
}

TEST_F(ReportDialogHostTest, TheEnvelopeDialogShowsEachPageWithItsPreview) {
  job_->select_layout("default_ru.env");
  actions()["envelop"] = [&](gtk_setup_window* w) {
    EXPECT_EQ(Label(w, kCaptionLineId), "Адреса на конверты (адрес получателя)");
    EXPECT_EQ(Label(w, kOkId), "сохранить");
    EXPECT_EQ(Label(w, 2003), "кому");
    EXPECT_EQ(current_setup_dialog()->zoom(), 0);
    // gtk_widget_get_visible reads the widget's own flag and not its parents', so 2101 has to be
    // hidden itself while the first page is shown.
    EXPECT_TRUE(gtk_widget_get_visible(w->widget(2001)));
    EXPECT_FALSE(gtk_widget_get_visible(w->widget(2101)));
    // The layout prints the company and the text: they are the recipient items shown. The
    // chief's name moved to them: a row chosen in the list, then ">".
    EXPECT_EQ(w->item_count(kRightListId), 2);
    w->select(kLeftListId, 0);
    gtk_button_clicked(GTK_BUTTON(w->widget(kOneRightId)));
    EXPECT_EQ(w->item_count(kRightListId), 3);
    EXPECT_EQ(w->item_count(kLeftListId), 1);
    Picture(w, "envelop-0");
    GtkNotebook* tabs = GTK_NOTEBOOK(w->widget(kTabsId));
    EXPECT_EQ(gtk_notebook_get_n_pages(tabs), 5);
    // Begins at 1 because page 0 was pictured above. Setting the page on the notebook must also
    // move the dialog's own current_page().
    for (int page = 1; page < 5; ++page) {
      gtk_notebook_set_current_page(tabs, page);
      EXPECT_EQ(current_setup_dialog()->current_page(), page);
      Picture(w, "envelop-" + std::to_string(page));
    }
    // The loop ended on page 4, the last of five, so there is no next page to go to; zoom() now
    // gives 4 where it gave 0 on page 0.
    EXPECT_FALSE(gtk_widget_get_sensitive(w->widget(kNextId)));
    EXPECT_EQ(current_setup_dialog()->zoom(), 4);
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  EXPECT_FALSE(reporter_->dlg_envelop(nullptr));
}

// In the window as the user sees it: each layout dialog opened, every page looked at, and saved at
// once; then opened and cancelled. No file of the working folder changes a byte.
TEST_F(ReportDialogHostTest, LayoutDialogsLookedThroughAndSavedAtOnceChangeNoFile) {
  // Takes a snapshot of the folder as file name and bytes, so a file added or removed shows up as
  // well as a changed one. Subfolders are not entered, and run.log is left out because logging
  // makes it grow.
  auto files = [&] {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
      std::string name = entry.path().filename().string();
      if (!entry.is_regular_file() || name == "run.log" || name.ends_with(".$$$")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      out[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return out;
  };
  const struct {
    const char* name;
    const char* layout;
    // A pointer to the member function lets one loop launch all four dialogs; the call further
    // down applies it to the reporter.
    bool (brz9_reporter_abs::*launch)(WindowHandle);
  } kDialogs[] = {{"envelop", "default_ru.env", &brz9_reporter_abs::dlg_envelop},
                  {"labels", "default_ru.lbl", &brz9_reporter_abs::dlg_labels},
                  {"address", "default_ru.adr", &brz9_reporter_abs::dlg_address},
                  {"form", "default_ru.frm", &brz9_reporter_abs::dlg_form}};
  for (const auto& d : kDialogs) {
    for (int32_t answer : {kOkId, kCancelId}) {
      SCOPED_TRACE(std::string(d.name) + (answer == kOkId ? " OK" : " Cancel"));
      std::map<std::string, std::string> before = files();
      job_->select_layout(d.layout);
      actions()[d.name] = [&](gtk_setup_window* w) {
        GtkNotebook* tabs = GTK_NOTEBOOK(w->widget(kTabsId));
        // Goes from the last page down to 0, so with the window open on page 0 each step is a real
        // change of page: five pages give 4, 3, 2, 1, 0. Counting up would start with a switch to
        // the page already shown, which GTK ignores.
        for (int page = gtk_notebook_get_n_pages(tabs) - 1; page >= 0; --page) {
          gtk_notebook_set_current_page(tabs, page);
        }
        gtk_button_clicked(GTK_BUTTON(w->widget(answer)));
      };
      EXPECT_EQ((reporter_.get()->*d.launch)(nullptr), answer == kOkId);
      // Closing the job before the comparison covers whatever closing may write, and opening it
      // again makes the next pass start from what the files hold.
      job_->close();
      job_->open_settings();
      EXPECT_EQ(files(), before);
    }
  }
}

TEST_F(ReportDialogHostTest, ProgramChangesAreNoUserInputButClicksAre) {
  job_->select_layout("default_ru.env");
  actions()["envelop"] = [&](gtk_setup_window* w) {
    // Filling the page set the check box and the edits: nothing was written for that.
    std::string value;
    EXPECT_FALSE(job_->layout().peek("rcpnt_hdr_xx", &value));
    EXPECT_TRUE(gtk_widget_get_sensitive(w->widget(2003)));
    gtk_button_clicked(GTK_BUTTON(w->widget(2002)));
    EXPECT_FALSE(gtk_widget_get_sensitive(w->widget(2003)));
    // The fallback of 9 is neither state of the check box, so reading 0 proves that the click
    // stored a value.
    EXPECT_EQ(job_->layout().get_long("on_rcpnt_hdr", 9), 0);
    // Setting the entry's text raises the same changed signal as typing, so the dialog takes it as
    // user input and the layout has the new text at once.
    gtk_entry_set_text(GTK_ENTRY(w->widget(2007)), "Адрес");
    EXPECT_EQ(ui_text(job_->layout().get_string("adr_hdr", 64, "").c_str()), "Адрес");
    // A character the layout's code page lacks becomes "?".
    gtk_entry_set_text(GTK_ENTRY(w->widget(2007)), "Адрес ß5 漢");
    // The replacement goes by character, not by byte: ß takes two bytes in UTF-8 and 漢 three, yet
    // each becomes a single "?", while the 5 and the spaces stay.
    EXPECT_EQ(ui_text(job_->layout().get_string("adr_hdr", 64, "").c_str()), "Адрес ?5 ?");
    // The thumb dragged changes nothing until it is released.
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w->widget(kTabsId)), 2);
    int32_t before = current_setup_dialog()->horizontal_position();
    GtkWidget* bar = w->named("c9998_h");
    ASSERT_NE(bar, nullptr);
    gboolean handled = FALSE;
    // This is the signal GTK sends while the thumb is being dragged. The position asked for, 50,
    // takes effect only with the button release below.
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_JUMP, 50.0, &handled);
    EXPECT_EQ(current_setup_dialog()->horizontal_position(), before);
    // The event stays the test's own, as emitting a signal does not take it over, so it is freed
    // after the handlers have run.
    GdkEvent* release = gdk_event_new(GDK_BUTTON_RELEASE);
    g_signal_emit_by_name(bar, "button-release-event", release, &handled);
    gdk_event_free(release);
    EXPECT_EQ(current_setup_dialog()->horizontal_position(), 50);
    // The 0.0 sent along does not become the position: the dialog goes on from 50 by a step of 3
    // to 53, and the bar is then expected to show 53 too.
    g_signal_emit_by_name(bar, "change-value", GTK_SCROLL_STEP_FORWARD, 0.0, &handled);
    EXPECT_EQ(current_setup_dialog()->horizontal_position(), 53);
    EXPECT_EQ(static_cast<int32_t>(gtk_range_get_value(GTK_RANGE(bar))), 53);
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  reporter_->dlg_envelop(nullptr);
}

TEST_F(ReportDialogHostTest, PrintManageNestsTheEnvelopeDialogAndShowsNoKindWhenNoneIsStored) {
  // 5 is the number of none of the radio buttons, so the window has to open with the whole group
  // unchecked.
  job_->settings().set_long("what_print", 5);
  // Declared outside both actions because the nested dialog's action compares its own dialog with
  // this one.
  brz9_rep_DIALOG_process_abs* manage = nullptr;
  actions()["print_manage"] = [&](gtk_setup_window* w) {
    manage = current_setup_dialog();
    for (int32_t id : {1003, 1005, 1006, 1007}) {
      EXPECT_FALSE(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w->widget(id)))) << id;
    }
    EXPECT_EQ(Label(w, 1001), " Печатать ");
    gtk_button_clicked(GTK_BUTTON(w->widget(1003)));
    EXPECT_EQ(job_->settings().get_long("what_print", 0), 1003);
    EXPECT_TRUE(gtk_widget_get_sensitive(w->widget(1004)));
    Picture(w, "print_manage-envelopes");
    gtk_button_clicked(GTK_BUTTON(w->widget(1007)));
    Picture(w, "print_manage");
    gtk_button_clicked(GTK_BUTTON(w->widget(1003)));
    // With 1003 chosen again, this click opens the envelope dialog. Its whole run, including the
    // action registered below, happens inside the click, so on return the current dialog must be
    // the outer one again.
    gtk_button_clicked(GTK_BUTTON(w->widget(1008)));
    EXPECT_EQ(current_setup_dialog(), manage);
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  bool nested = false;
  actions()["envelop"] = [&](gtk_setup_window* w) {
    nested = current_setup_dialog() != manage;
    EXPECT_EQ(gtk_window_get_transient_for(GTK_WINDOW(w->window())) != nullptr, true);
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  EXPECT_FALSE(reporter_->setup_print(nullptr, job_.get()));
  EXPECT_TRUE(nested);
  // Both runs are over, so no dialog may be left registered as the current one.
  EXPECT_EQ(current_setup_dialog(), nullptr);
}

TEST_F(ReportDialogHostTest, LabelsFormRangeAndNameDialogsOpenWithTheirTexts) {
  job_->select_layout("default_ru.lbl");
  actions()["labels"] = [&](gtk_setup_window* w) {
    EXPECT_EQ(Label(w, kCaptionLineId), "Печать наклеек (адрес получателя)");
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w->widget(kTabsId)), 2);
    Picture(w, "labels");
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  reporter_->dlg_labels(nullptr);
  job_->select_layout("default_ru.adr");
  actions()["address"] = [&](gtk_setup_window* w) {
    Picture(w, "address");
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  reporter_->dlg_address(nullptr);
  job_->select_layout("default_ru.frm");
  actions()["form"] = [&](gtk_setup_window* w) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(w->widget(2801)));
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    // GTK returns a newly allocated copy, which the caller has to free; it is copied into shown
    // first.
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
    std::string shown = text;
    g_free(text);
    EXPECT_EQ(shown.find('\r'), std::string::npos);
    // The caption in this line is the one the test's data source gives for field 0.
    EXPECT_NE(shown.find("TEXT[50,0,0,0,Поле 1:]=<nm>\n"), std::string::npos);
    Picture(w, "form");
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  reporter_->dlg_form(nullptr);
  // The stored range counts from 0 and the window from 1: zfrom(30) shows as 1 and zto(39) as 10.
  // The 5 and 20 typed below are expected back in the same form, as zfrom(34) and zto(3139).
  job_->settings().set_text("diapasone", "exp_diap(33)zfrom(30)zto(39)");
  job_->settings().set_long("what_print", 1007);
  actions()["proc_diapasone"] = [&](gtk_setup_window* w) {
    EXPECT_EQ(Label(w, 3419), "1");
    EXPECT_EQ(Label(w, 3421), "10");
    EXPECT_EQ(Label(w, 3409), "\"текущий\" принтер");
    EXPECT_EQ(Label(w, 3412), "текущий список");
    Picture(w, "proc_diapasone");
    gtk_entry_set_text(GTK_ENTRY(w->widget(3419)), "5");
    gtk_entry_set_text(GTK_ENTRY(w->widget(3421)), "20");
    gtk_button_clicked(GTK_BUTTON(w->widget(kOkId)));
  };
  EXPECT_TRUE(reporter_->dlg_proc_diapasone(nullptr, 0));
  std::string stored;
  // Read while the job is still open, so the dialog's OK itself must have brought the range to the
  // disk.
  std::ifstream in(folder_ / "reporter.ini", std::ios::binary);
  stored.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("diapasone=exp_diap(33)zfrom(34)zto(3139)"), std::string::npos) << stored;
  actions()["report_name"] = [&](gtk_setup_window* w) {
    // The std::string on the right makes this a comparison of the text rather than of two
    // pointers. The title begins with a space.
    EXPECT_EQ(gtk_window_get_title(GTK_WINDOW(w->window())), std::string(" Ввод название конверта или формы вывода"));
    Picture(w, "report_name");
    gtk_button_clicked(GTK_BUTTON(w->widget(kCancelId)));
  };
  EXPECT_FALSE(reporter_->new_envelope_layout(nullptr));
}

TEST_F(ReportDialogHostTest, TheExportDialogOpensWithItsTextsAndItsOkCommitsTheChoicesThroughTheRange) {
  job_->settings().set_text("dst_file", (folder_ / "out.txt").c_str());
  actions()["export"] = [&](gtk_setup_window* w) {
    EXPECT_EQ(Label(w, kCaptionLineId), "Export (выбор способа)");
    EXPECT_EQ(Label(w, kOkId), "экспорт");
    GtkNotebook* tabs = GTK_NOTEBOOK(w->widget(kTabsId));
    ASSERT_EQ(gtk_notebook_get_n_pages(tabs), 2);
    EXPECT_STREQ(gtk_notebook_get_tab_label_text(tabs, gtk_notebook_get_nth_page(tabs, 1)), "содержание");
    // gtk_widget_is_visible asks the parents as well as the widget, so this holds only if
    // everything around the control is shown too.
    EXPECT_TRUE(gtk_widget_is_visible(w->widget(9998)));
    EXPECT_FALSE(gtk_widget_is_visible(w->widget(3601)));
    gtk_combo_box_set_active(GTK_COMBO_BOX(w->widget(3501)), 1);
    EXPECT_EQ(job_->settings().get_long("export_type", 0), 1);
    Picture(w, "export-0");
    // No field is exported yet: next shows the message and the content page.
    gtk_button_clicked(GTK_BUTTON(w->widget(kNextId)));
    EXPECT_EQ(Label(w, kCaptionLineId), "Export (состав данных)");
    EXPECT_EQ(Label(w, 3602), " Экспортируемые поля ");
    EXPECT_FALSE(gtk_widget_is_visible(w->widget(9998)));
    EXPECT_TRUE(gtk_widget_is_visible(w->widget(3607)));
    EXPECT_FALSE(gtk_widget_get_sensitive(w->widget(3617)));
    w->select(kLeftListId, 0);  // nm
    gtk_button_clicked(GTK_BUTTON(w->widget(kOneRightId)));
    // Moving nm shortened the left list: it now begins lgf, esty, pscod, so pscod stands at 2
    // where it stood at 3 before. The index depends on this order of moves.
    w->select(kLeftListId, 2);  // pscod
    gtk_button_clicked(GTK_BUTTON(w->widget(kOneRightId)));
    EXPECT_EQ(w->item_count(kRightListId), 2);
    gtk_entry_set_text(GTK_ENTRY(w->widget(3611)), "255");
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->widget(3609)), TRUE);
    gtk_combo_box_set_active(GTK_COMBO_BOX(w->widget(3613)), 2);
    // The other delimiter and back to the tab: the box is enabled, then disabled and empty.
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->widget(3616)), TRUE);
    EXPECT_TRUE(gtk_widget_get_sensitive(w->widget(3617)));
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w->widget(3615)), TRUE);
    EXPECT_FALSE(gtk_widget_get_sensitive(w->widget(3617)));
    Picture(w, "export-1");
    gtk_button_clicked(GTK_BUTTON(w->widget(kOkId)));
  };
  // OK in the export dialog leads on to the range dialog. Without an action here the host would
  // cancel it, and the choices would not go through.
  actions()["proc_diapasone"] = [&](gtk_setup_window* w) {
    EXPECT_EQ(Label(w, 3403), "Экспорт");
    gtk_button_clicked(GTK_BUTTON(w->widget(kOkId)));
  };
  EXPECT_TRUE(reporter_->dlg_export(nullptr));
  std::string stored;
  std::ifstream in(folder_ / "reporter.ini", std::ios::binary);
  stored.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  EXPECT_NE(stored.find("export_setup=tp(31)ef(6E6D7C7073636F64)mfs(323534)tc(33)wn(31)brs(31)tdl(09)orw(31)"),
            std::string::npos)
      << stored;
  // The two fields moved to the right list are marked r, while lgf and esty, which lie between
  // them and were not moved, keep l.
  EXPECT_NE(stored.find("saved_expr=nm(r);lgf(l);esty(l);pscod(r);"), std::string::npos) << stored;
}

// A main window that only keeps its handle: the bridge's export needs nothing else of it.
class handle_only_window : public shell_window_abs {
 public:
  void enable_controls() override {}
  void disable_controls() override {}
  void show_addresses(const address_list&) override {}
  void load_address(const std::string&) override {}
  WindowHandle handle() override { return nullptr; }
};

// The export as the window's menu starts it: the request EXPORT2 of a shown list reaches the site's
// interception, the bridge runs the site's report with the window's dialogs (this host's), and the
// export dialog's and range dialog's choices give the destination file.
TEST_F(ReportDialogHostTest, AnExportFromTheMenuRunsThroughTheExportDialog) {
  const std::string program = folder_ / "program";
  brz_test::ProgramOptions options;
  options.demo = true;
  ASSERT_TRUE(brz_test::AssembleProgram(program, options));
  handle_only_window window;
  recording_progress_view view;
  engine_front engine;
  // The bridge holds the engine's address, and the engine is given the bridge through the start
  // options, so each needs the other while the engine runs.
  brz9_win_shell bridge(&window, &engine, &view);
  engine_start_options start;
  start.program_folder = program;
  start.window = &bridge;
  ASSERT_TRUE(engine.start(start)) << engine.reason();
  // The edition has to be opened before the list of companies is asked for.
  engine.answer(std::string("usr_data=OPENDB(disk,") + engine.application()->site()->last_edition_name() + ")");
  // The list's name, from its page's hidden field (NAME="CHFL" VALUE="...").
  std::string list_page = brz_test::ReadFile(engine.answer("usr_data=ALL_Cmp"));
  // Lower case lets the search below ignore how the page writes its tags and attributes; the list
  // name cut from it is in lower case as well.
  for (char& c : list_page) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t field = list_page.find("name=\"chfl\"");
  ASSERT_NE(field, std::string::npos) << "no list on the page";
  // The search begins at the field's name, so a value of an earlier field is not taken. The 7 is
  // the length of value=" and moves on to the first character of the list name.
  const size_t value = list_page.find("value=\"", field) + 7;
  const std::string list = list_page.substr(value, list_page.find('"', value) - value);
  std::string user;
  // The name of the user's folder is not known here, so it is found by the user.ini in it.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(program + "/users")) {
    if (entry.path().filename() == "user.ini") user = entry.path().parent_path().string();
  }
  ASSERT_FALSE(user.empty());
  const std::string destination = folder_ / "menu-export.txt";
  // Written before the request, so that the export dialog already finds its destination and range
  // when it opens.
  brz_test::WriteFile(user + "/reporter.ini", "[rpdata]\ndst_file=" + destination + "\ndiapasone=exp_diap(31)\n");

  actions()["export"] = [&](gtk_setup_window* w) {
    gtk_combo_box_set_active(GTK_COMBO_BOX(w->widget(3501)), 1);
    gtk_notebook_set_current_page(GTK_NOTEBOOK(w->widget(kTabsId)), 1);
    w->select(kLeftListId, 0);  // nm
    gtk_button_clicked(GTK_BUTTON(w->widget(kOneRightId)));
    // As in the test above, nm has left the list by now, which puts pscod at 2.
    w->select(kLeftListId, 2);  // pscod
    gtk_button_clicked(GTK_BUTTON(w->widget(kOneRightId)));
    gtk_button_clicked(GTK_BUTTON(w->widget(kOkId)));
  };
  actions()["proc_diapasone"] = [&](gtk_setup_window* w) { gtk_button_clicked(GTK_BUTTON(w->widget(kOkId))); };
  // The earlier runner is kept and put back after the request, because runner_ is destroyed with
  // this test and must not stay set.
  report_dialog_runner* before = SetWindowReportDialogs(runner_.get());
  const std::string request = "usr_data=EXPORT2&CHFL=" + list + "&CLPg0=0&SSr=S";
  DecodInput fields;
  // The fields are read from the same request text that is handed to the interception, so the two
  // agree.
  fields.ReadEnviroment(0, nullptr, request.c_str());
  bool cancel = false;
  // Both dialogs run inside this call, so their actions have to be in the table by now.
  EXPECT_TRUE(engine.application()->intercept_request(&fields, request.c_str(), false, &cancel));
  SetWindowReportDialogs(before);
  EXPECT_TRUE(cancel);
  // Stopped here, while the bridge still exists; as the later local, it is destroyed before the
  // engine.
  engine.stop();

  // A names line and one row a company: name and postcode, tab-separated, in CP1251.
  const std::string exported = brz_test::ReadFile(destination);
  size_t rows = 0;
  // Counts line ends and steps over both of their characters, so the last row is counted only if
  // it ends with one too.
  for (size_t at = exported.find("\r\n"); at != std::string::npos; at = exported.find("\r\n", at + 2)) ++rows;
  EXPECT_EQ(rows, 1u + options.companies) << exported;
  // These headings come from the site's own report: the test's data source would have given "Поле
  // 1" and "Поле 4" for the same two fields.
  EXPECT_EQ(ui_text(exported.substr(0, exported.find("\r\n")).c_str()), "Название компании\tПочтовый индекс");
}

}  // namespace
