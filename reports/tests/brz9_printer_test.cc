// The printers on the default layouts: label sheets, envelopes, address sheets and forms as PDF
// (positions from pdftotext -bbox), and the recipient text and preview on the recording device.
#include "reports/brz9_printer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "reports/preview_dc.h"
#include "reports/recording_dc.h"
#include "reports/tests/report_test_support.h"

namespace report_test {
namespace {

// Prints demo companies through the whole print run and reads the result back, either as word
// positions from PDF files or as items kept by a recording device. A test builds a reporter and a
// job, runs them and compares with positions worked out from the layout. Both objects stay in the
// fixture after the run, so the expected names come from the very companies that were printed.
// Tests that need other settings build the job themselves instead of calling Print. The preview
// and field tests drive a printer object directly, without a run.
class PrinterTest : public ReportTest {
 protected:
  // Prints the kind over the companies through the print run; its result.
  bool Print(int32_t kind, size_t count) {
    reporter_ = MakeReporter(demo_companies(count));
    reporter_->set_progress(&progress_);
    job_ = MakeJob(kind);
    return reporter_->run_print(nullptr, job_.get());
  }
  // The words of the page with that text.
  static std::vector<pdf_word> Words(const std::vector<pdf_word>& page, const std::string& text) {
    // Copies come back in the order the page lists them, which need not be row by row; tests that
    // index several matches sort them first.
    std::vector<pdf_word> found;
    for (const pdf_word& w : page) {
      if (w.text == text) found.push_back(w);
    }
    return found;
  }
  static void ExpectAt(const pdf_word& w, double x, double y, double dx, double dy) {
    // Only the top left corner is compared, so the width of the word in the chosen font does not
    // matter.
    EXPECT_NEAR(w.x_min, x, dx) << w.text;
    EXPECT_NEAR(w.y_min, y, dy) << w.text;
  }

  std::unique_ptr<test_reporter> reporter_;
  std::unique_ptr<report_mission> job_;
  kept_progress progress_;
};

TEST_F(PrinterTest, DefaultLabelSheetOfSeventeenCompaniesMakesTwoOnePageDocuments) {
  ASSERT_TRUE(Print(kPrintLabels, 17)) << Log();
  std::vector<std::string> files = pdf_files(test_pdf_folder());
  // A sheet holds 2 columns by 8 rows, so 17 companies fill one document with 16 labels and leave
  // 1 for the second.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_NE(files[0].find("PrintItem-0001.pdf"), std::string::npos);
  auto first = pdf_words(files[0]);
  auto second = pdf_words(files[1]);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  // Every label starts with the sender header "от кого" at its origin plus (1.5, 1) mm.
  std::vector<pdf_word> starts = Words(first[0], "от");
  ASSERT_EQ(starts.size(), 16u);
  // Rounding y first keeps labels of one row together when their heights differ by a fraction;
  // inside a row x decides. The result is row by row, so row r and column c sit at index r * 2 +
  // c.
  std::sort(starts.begin(), starts.end(), [](const pdf_word& a, const pdf_word& b) {
    return std::lround(a.y_min) != std::lround(b.y_min) ? a.y_min < b.y_min : a.x_min < b.x_min;
  });
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 2; ++c) {
      // For example r = 2 and c = 1 give x = 10 + 82 + 1.5 = 93.5 and y = 10 + 64 + 1 = 75.
      ExpectAt(starts[r * 2 + c], 10 + c * 82 + 1.5, 10 + r * 32 + 1, 0.5, 0.5);
    }
  }
  // Row 3, column 2 is the sixth company: its name lies inside the label's 80 x 30 mm.
  std::string name = utf8(reporter_->companies[5][0]);
  // The PDF words are single words, so the name is cut at its spaces and looked up piece by piece.
  // That also lets the name wrap over several lines inside the label.
  size_t at = 0;
  while (at < name.size()) {
    size_t end = name.find(' ', at);
    std::string word = name.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Without a further space the position jumps to the end and stops the loop; otherwise it steps
    // over the space.
    at = end == std::string::npos ? name.size() : end + 1;
    bool inside = false;
    for (const pdf_word& w : Words(first[0], word)) {
      // The label's box: x from 10 + 82 = 92 to 92 + 80 = 172, y from 10 + 2 * 32 = 74 to 74 + 30
      // = 104. One matching word inside is enough, as the same word may also stand on other
      // labels.
      inside = inside || (w.x_min >= 92 && w.x_max <= 172 && w.y_min >= 74 && w.y_max <= 104);
    }
    EXPECT_TRUE(inside) << word;
  }
  std::vector<pdf_word> last = Words(second[0], "от");
  ASSERT_EQ(last.size(), 1u);
  // The leftover label starts again in the first cell: 10 + 1.5 and 10 + 1.
  ExpectAt(last[0], 11.5, 11, 0.5, 0.5);
}

TEST_F(PrinterTest, EnvelopesOneDocumentEachWithCyrillicTextsAndEmbeddedFonts) {
  ASSERT_TRUE(Print(kPrintEnvelopes, 3)) << Log();
  std::vector<std::string> files = pdf_files(test_pdf_folder());
  ASSERT_EQ(files.size(), 3u);
  for (size_t i = 0; i < files.size(); ++i) {
    auto pages = pdf_words(files[i]);
    ASSERT_EQ(pages.size(), 1u);
    auto to = Words(pages[0], "кому");
    auto from = Words(pages[0], "от");
    ASSERT_EQ(to.size(), 1u);
    ASSERT_EQ(from.size(), 1u);
    ExpectAt(to[0], 80, 80, 0.5, 1);
    ExpectAt(from[0], 20, 20, 0.5, 1);
    std::string text = run_tool({"pdftotext", files[i], "-"});
    std::string name = utf8(reporter_->companies[i][0]);
    // Only the first word is searched, because a longer name may be broken across lines in the
    // extracted text. If the name has no space, find gives npos and the whole name is used.
    EXPECT_NE(text.find(name.substr(0, name.find(' '))), std::string::npos) << text;
    std::string fonts = pdf_fonts(files[i]);
    // The font listing must contain a yes flag and no padded no flag, so a single font with a
    // negative flag fails the test.
    EXPECT_NE(fonts.find(" yes "), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no  "), std::string::npos) << fonts;
  }
}

TEST_F(PrinterTest, AddressSheetPlacesSenderAndRecipient) {
  ASSERT_TRUE(Print(kPrintAddresses, 1)) << Log();
  std::vector<std::string> files = pdf_files(test_pdf_folder());
  ASSERT_EQ(files.size(), 1u);
  auto pages = pdf_words(files[0]);
  ASSERT_EQ(pages.size(), 1u);
  auto from = Words(pages[0], "от");
  auto to = Words(pages[0], "кому");
  ASSERT_EQ(from.size(), 1u);
  ASSERT_EQ(to.size(), 1u);
  ExpectAt(from[0], 80, 200, 0.5, 1);
  ExpectAt(to[0], 80, 220, 0.5, 1);
}

TEST_F(PrinterTest, DefaultFormGivesOnePageACompanyWithoutATrailingBlankPage) {
  // The form file has to be in the settings before the run starts, and Print would start it at
  // once, so its steps are spelled out here.
  reporter_ = MakeReporter(demo_companies(3));
  reporter_->set_progress(&progress_);
  job_ = MakeJob(kPrintForms);
  job_->settings().set_text("form_file", "default_ru.frm");
  ASSERT_TRUE(reporter_->run_print(nullptr, job_.get())) << Log();
  std::vector<std::string> files = pdf_files(test_pdf_folder());
  ASSERT_EQ(files.size(), 1u);
  auto pages = pdf_words(files[0]);
  // Forms go into one document with a page for each company, unlike the envelopes, which make a
  // document each. An extra blank page would raise the count to 4.
  ASSERT_EQ(pages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    auto captions = Words(pages[i], "Поле");
    ASSERT_FALSE(captions.empty());
    for (const pdf_word& w : captions) EXPECT_NEAR(w.x_min, 10, 0.5);
    std::string name = utf8(reporter_->companies[i][0]);
    auto value = Words(pages[i], name.substr(0, name.find(' ')));
    ASSERT_FALSE(value.empty()) << name;
    // Captions start at 10 mm and values in a second column at 60 mm; the first match of the
    // name's first word is taken as the value.
    EXPECT_NEAR(value[0].x_min, 60, 0.5);
  }
}

// The recipient text, the header columns and the label preview, on the recording device.
class RecordedPrinterTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // Set after the base SetUp, so that the recording finder is the one in force when the test
    // starts.
    set_print_device_finder(recording_finder);
  }
  std::vector<recorded_item> Texts(const recorded_page& page) {
    std::vector<recorded_item> texts;
    for (const recorded_item& item : page.items) {
      if (item.kind == recorded_item::text) texts.push_back(item);
    }
    return texts;
  }
};

TEST_F(RecordedPrinterTest, RecipientOrderSkipsAnEmptyChiefAndBreaksLines) {
  std::vector<company> companies = demo_companies(2);
  // Only the first company loses its chief, so the second envelope shows the normal order next to
  // the skipped one.
  companies[0][9] = "";
  reporter_ = MakeReporter(companies);
  job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
  job_->select_layout("default_ru.env");
  job_->layout().set_text("rcpnt_order", "fio;coname");
  job_->layout().set_text("rcpnt_newline", "1");
  job_->layout().set_text("on_sndr_hdr", "0");
  job_->layout().set_text("on_sndr_text", "0");
  job_->layout().set_text("on_bka_hdr", "0");
  job_->layout().set_text("on_bka_text", "0");
  job_->commit();
  job_->open_settings();
  job_->settings().set_long("what_print", kPrintEnvelopes);
  reporter_->set_progress(&progress_);
  ASSERT_TRUE(reporter_->run_print(nullptr, job_.get()));
  ASSERT_EQ(print_recording().size(), 2u);
  std::string name0 = utf8(companies[0][0]);
  std::string chief1 = utf8(companies[1][9]);
  std::string name1 = utf8(companies[1][0]);
  auto texts0 = Texts(print_recording()[0].pages.at(0));
  auto texts1 = Texts(print_recording()[1].pages.at(0));
  // Each text run is one line: the header, then the recipient's lines in the value column.
  auto has_line = [](const std::vector<recorded_item>& texts, const std::string& line) {
    for (const recorded_item& t : texts) {
      // The whole run must be equal, so a chief and a company name joined on one line would not
      // match; this is what proves the line break.
      if (t.content == line) return true;
    }
    return false;
  };
  EXPECT_TRUE(has_line(texts0, name0));
  EXPECT_FALSE(has_line(texts0, ""));
  EXPECT_TRUE(has_line(texts1, chief1));
  EXPECT_TRUE(has_line(texts1, name1));
  // The two recipient-side headers share the wider column plus 2.5 mm.
  float to_x = -1, where_x = -1, value_x = -1;
  for (const recorded_item& t : texts1) {
    if (t.content == "кому") to_x = t.x1;
    if (t.content == "куда") where_x = t.x1;
    if (t.content == chief1) value_x = t.x1;
  }
  EXPECT_NEAR(to_x, 80, 0.05);
  EXPECT_NEAR(where_x, 80, 0.05);
  EXPECT_GT(value_x, 80 + 2.5);
}

TEST_F(RecordedPrinterTest, LabelPreviewShowsTheSampleInTheFirstLabelAndFramesElsewhere) {
  reporter_ = MakeReporter({});
  job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
  job_->select_layout("default_ru.lbl");
  brz9_PRINTER_labels printer(job_.get());
  printer.make_sample_record(nullptr, 18);
  recording_dc window(200, 150);
  // No print run opens a document here, so the test adds a recording with one blank page, from
  // which the drawn items are read back.
  print_recording().push_back({"preview", {recorded_page{}}, false});
  ASSERT_TRUE(printer.preview(&window, brz_preview_window{800, 600}, 4, 0, 0));
  const recorded_page& page = print_recording().back().pages[0];
  int frames = 0;
  int samples = 0;
  for (const recorded_item& item : page.items) {
    if (item.kind == recorded_item::frame) ++frames;
    if (item.kind == recorded_item::text && item.content.find("Образец") != std::string::npos) {
      ++samples;
    }
  }
  // The grid of 2 by 8 labels gives 16 frames, while the sample text may appear in one label only.
  EXPECT_EQ(frames, 16);
  EXPECT_EQ(samples, 1);
}

TEST_F(PrinterTest, EnvelopePreviewPaintsThePaperIntoTheWindow) {
  reporter_ = MakeReporter({});
  job_ = MakeJob(kPrintEnvelopes);
  job_->select_layout("default_ru.env");
  brz9_PRINTER_envelop printer(job_.get());
  printer.make_sample_record(nullptr, 18);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 400, 300);
  cairo_t* cr = cairo_create(surface);
  {
    // The inner scope destroys the device before the surface is read and before the cairo context
    // it was built on is released.
    preview_dc window(cr, 400, 300, 96);
    ASSERT_TRUE(printer.preview(&window, brz_preview_window{400, 300}, 4, 0, 0));
  }
  // Cairo requires a flush before the pixel memory is read directly, since drawing may still be
  // pending.
  cairo_surface_flush(surface);
  auto pixel = [&](int x, int y) {
    // Rows are found by the stride, which may exceed 4 bytes times the width. The mask drops the
    // top byte, which RGB24 leaves unused.
    const unsigned char* row = cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface);
    return *reinterpret_cast<const uint32_t*>(row + 4 * x) & 0xFFFFFF;
  };
  EXPECT_EQ(pixel(5, 290), 0xFFFFFFu);   // the paper
  EXPECT_EQ(pixel(390, 150), 0xC0C0C0u);  // the window around it
  bool drawn = false;  // the sample's texts and the envelope's frame
  for (int y = 0; y < 300 && !drawn; ++y) {
    // Only the left 200 columns are searched, and the first pixel that is neither paper nor
    // surroundings ends both loops.
    for (int x = 0; x < 200 && !drawn; ++x) drawn = pixel(x, y) != 0xFFFFFFu && pixel(x, y) != 0xC0C0C0u;
  }
  EXPECT_TRUE(drawn);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST_F(RecordedPrinterTest, FormFieldReferences) {
  reporter_ = MakeReporter({});
  job_ = std::make_unique<report_mission>(blocks_.get(), folder_.c_str());
  brz9_PRINTER_form printer(job_.get());
  std::string fields;
  printer.field_list(&fields, ";");
  // One record is a line with tabs between the fields: here the first answers to nm and the second
  // to lgf.
  char line[] = "Acme\tOOO";
  printer.set_values(line);
  // A doubled opening bracket yields one literal bracket, and an unknown name becomes a short
  // error word. A reference that is not closed, or whose name is too long (30 letters here), gives
  // the description error.
  struct {
    const char* form;
    const char* expanded;
  } cases[] = {
      {"<nm>", "Acme"},
      {"<<nm>", "<nm>"},
      {"a <lgf> b", "a OOO b"},
      {"<nope>", "error!"},
      {"<nm", "Error in <FIELD> description."},
      {"<abcdefghijabcdefghijabcdefghij>", "Error in <FIELD> description."},
  };
  for (const auto& c : cases) {
    std::string out;
    printer.expand_fields(&out, c.form, 4096);
    EXPECT_EQ(out, c.expanded) << c.form;
  }
}

}  // namespace
}  // namespace report_test
