// The printers' common run: printing a file, the records, the preview and the sample record.
#include "reports/brz9_printer.h"

#include <cstring>

#include "reports/brz_font_text.h"
#include "reports/rep_params_container.h"
#include "reports/report_mission.h"
#include "reports/report_texts.h"
#include "storage/file_functions.h"
#include "text/lang_names.h"
#include "text/log_file.h"

// Runs a print or a preview of records through a layout. print_file and preview both call
// begin_layout, which empties the caches and checks the layout, then start a page, load the fonts
// and let lay_out_page fill it. The data comes through next_record, which serves the sample
// record, a line held back by print_file or the next line of the file, in that order. The layout
// lookups share one cache of strings, so a setting is fetched once per run. utf8_cut shortens text
// by whole characters.
void utf8_cut(std::string* text, size_t characters) {
  size_t count = 0;
  for (size_t i = 0; i < text->size(); ++i) {
    // Bytes of the form 10xxxxxx continue a character and are not counted, so a cut falls just
    // before a first byte. For the bytes 61 C3 B1 62 and a limit of 2, the cut comes at index 3
    // and keeps the two-byte character whole.
    if ((static_cast<unsigned char>((*text)[i]) & 0xC0) == 0x80) continue;
    if (count == characters) {
      text->resize(i);
      return;
    }
    ++count;
  }
}

brz9_PRINTER_abs::brz9_PRINTER_abs(report_mission* job) : job_(job) {}

void brz9_PRINTER_abs::next_page() {
  job_->printer().page_Break();
  reset_flow();
}

// The cache goes by key alone: the length limit and default of the first call decide the value,
// and later calls with others get the same string until begin_layout clears it.
const std::string& brz9_PRINTER_abs::layout_string(const char* key, size_t characters,
                                                   const char* absent) {
  auto found = layout_values_.find(key);
  if (found == layout_values_.end()) {
    found = layout_values_.emplace(key, job_->layout().get_string(key, characters, absent)).first;
  }
  return found->second;
}

float brz9_PRINTER_abs::layout_float(const char* key, float absent) {
  double value = 0;
  // The default is turned into text and parsed like a setting from the layout. A setting that is
  // present but no number therefore gives 0, not the default.
  return parse_number(layout_string(key, 63, format_float(absent).c_str()).c_str(), &value)
             ? static_cast<float>(value)
             : 0.0f;
}

int32_t brz9_PRINTER_abs::layout_long(const char* key, int32_t absent) {
  double value = 0;
  if (!parse_number(layout_string(key, 63, format_long(absent).c_str()).c_str(), &value)) return 0;
  // Values beyond the range are clamped first, because converting such a double to int32_t is
  // undefined. Within the range the fraction is dropped, so 1.9 gives 1.
  if (value > 2147483647.0) return 2147483647;
  if (value < -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value);
}

std::string brz9_PRINTER_abs::layout_text(const char* key, size_t characters, const char* absent) {
  return report_utf8(layout_string(key, characters, absent).c_str(), layout_language_);
}

float brz9_PRINTER_abs::header_width_mm(const std::string& header, const std::string& font_text) {
  // The line break between the two parts keeps different pairs of font and header from running
  // together into one key. The cache spares measuring the same headers again for each record.
  std::string key = font_text + '\n' + header;
  auto found = header_widths_.find(key);
  if (found != header_widths_.end()) return found->second;
  brz_font_record font;
  BrzFontText::parse(font_text.c_str(), &font);
  // The extra 2.5 becomes the gap before the value, since captioned_text starts the value right
  // after this width. A header measured at 20 gives 22.5.
  float width = job_->printer().text_width_mm(font, header.c_str()) + 2.5f;
  header_widths_[key] = width;
  return width;
}

std::string brz9_PRINTER_abs::value_utf8(const char* key) {
  return report_utf8(value_of(key), data_language_);
}

bool brz9_PRINTER_abs::begin_layout() {
  layout_failed_ = false;
  layout_values_.clear();
  header_widths_.clear();
  // Without a layout file name there is nothing to check, and the run goes on. A failed check
  // leaves its reason in fault_ and stops the run before any page starts.
  if (job_->layout_file()[0] != 0) {
    std::string name = job_->layout_file();
    if (!check_layout(job_, name.c_str(), &fault_)) {
      layout_failed_ = true;
      return false;
    }
  }
  uint8_t language = GetLangIDByName(layout_string("lang", 7, "").c_str());
  layout_language_ = language != 0 ? language : kRussian;
  std::string fields;
  // The joined string is not used. The call is made for what field_list does on the way: in the
  // postal printers it clears the field list and adds the keys again.
  field_list(&fields, ";");
  return true;
}

void brz9_PRINTER_abs::load_fonts() {
  text_font_ = font_index(layout_string("font", 127, kAbsentFont).c_str());
  // This is the same key and default that prepare_blocks uses for measuring, so headers are drawn
  // in the font their widths were taken from.
  header_font_ = font_index(layout_string("font_hdr", 127, kAbsentHeaderFont).c_str());
}

bool brz9_PRINTER_abs::print_file(const char* path) {
  preview_ = 0;
  if (!begin_layout()) return false;
  FileHandle file = FileOpenExisting(path, 1, 1);
  if (file == kNoFile) {
    Brz_WriteToLogFile((std::string("brz9_PRINTER_abs: cannot read ") + path).c_str());
    return false;
  }
  reader_.SetFile(file, 0);
  std::unique_ptr<char[]> line(new char[kLineSize]);
  default_printer& printer = job_->printer();
  bool ok = true;
  // One line is read ahead to learn whether another page is needed, and next_record hands it out
  // first through pending_. A file without lines thus starts no page and still counts as printed.
  while (reader_.ReadLineAll(line.get(), kLineSize)) {
    pending_ = line.get();
    print_dc* dc = printer.page_Start();
    if (dc == nullptr) {
      ok = false;
      break;
    }
    start_page(dc, nullptr, nullptr, 0, 0, 0);
    load_fonts();
    bool done = false;
    lay_out_page(&done);
    end_page();
    if (!printer.page_Stop()) ok = false;
    if (done || !ok) break;
  }
  // pending_ points into the local line buffer, which is freed on return, and the reader must let
  // go of the handle before it is closed.
  pending_ = nullptr;
  reader_.SetFile(kNoFile, 0);
  FileClose(file);
  return ok && !printer.failed();
}

bool brz9_PRINTER_abs::next_record(char* buffer, size_t size) {
  // A size of 0 has to be refused here, because size - 1 below would wrap round to a huge length.
  if (size == 0) return false;
  const char* source = sample_ != nullptr ? sample_.get() : pending_;
  if (source != nullptr) {
    std::strncpy(buffer, source, size - 1);
    buffer[size - 1] = 0;
    // A held-back line is given once, after which reading goes on from the file. The sample record
    // is never used up.
    if (sample_ == nullptr) pending_ = nullptr;
    return true;
  }
  return reader_.ReadLineAll(buffer, size);
}

// Draws a single page on the given device, without opening a file. False comes only from
// begin_layout.
bool brz9_PRINTER_abs::preview(print_dc* dc, const brz_preview_window& window, int32_t zoom,
                               int32_t horizontal_scroll, int32_t vertical_scroll) {
  preview_ = 1;
  if (!begin_layout()) return false;
  start_page(dc, &job_->printer(), &window, zoom, horizontal_scroll, vertical_scroll);
  load_fonts();
  bool done = false;
  lay_out_page(&done);
  end_page();
  return true;
}

void brz9_PRINTER_abs::make_sample_record(usr_TALK_access* talk, uint8_t language) {
  if (sample_ == nullptr) sample_.reset(new char[kSampleSize + 1]);
  sample_[0] = 0;
  data_language_ = language;
  std::string keys;
  field_list(&keys, ";");
  std::string record;
  sample_cursor_ = 0;
  while (sample_cursor_ <= keys.size()) {
    size_t end = keys.find(';', sample_cursor_);
    // The record follows the order of field_list, the same list that begin_layout sets up, so each
    // sample text lands in the column of its key.
    std::string key = keys.substr(sample_cursor_, end == std::string::npos ? std::string::npos
                                                                           : end - sample_cursor_);
    sample_cursor_ = end == std::string::npos ? keys.size() + 1 : end + 1;
    if (key.empty()) continue;
    const BuiltInText* samples[5] = {&kSampleName, &kSamplePostcode, &kSampleMail, &kSampleChief,
                                     &kSampleTitle};
    const char* sample_keys[5] = {"nm", "pscod", "dm", "chnm", "chttl"};
    BuiltInText wanted{"", kSampleOther.russian};
    std::string id = "preview_" + key;
    for (int32_t i = 0; i < 5; ++i) {
      if (key == sample_keys[i]) wanted.russian = samples[i]->russian;
    }
    // wanted.id only points into id, so id has to live until report_talk_text has returned.
    wanted.id = id.c_str();
    if (!record.empty()) record += '\t';
    record += report_talk_text(talk, wanted, language);
  }
  std::strncpy(sample_.get(), record.c_str(), kSampleSize);
  sample_[kSampleSize] = 0;
}

void brz9_PRINTER_abs::captioned_text(bool measure_only, float x, float y, float width,
                                      float* height, const std::string& value,
                                      const std::string& caption, float caption_width,
                                      float line_height) {
  float caption_height = 0;
  // Without a caption, or with a width of 0, the value takes the whole width. Otherwise it moves
  // right: of a width of 100, a caption of 22.5 leaves 77.5 for the value.
  if (!caption.empty() && caption_width != 0) {
    caption_height = 1e9f;
    item_text(caption.c_str(), measure_only, header_font_, x, y, caption_width, &caption_height,
              true, line_height);
    x += caption_width;
    width -= caption_width;
  }
  // item_text receives the address of this height, and the comparison below uses what it leaves
  // there. A skipped caption stays at 0, so the value's height then decides.
  float value_height = 1e9f;
  item_text(value.c_str(), measure_only, text_font_, x, y, width, &value_height, true, line_height);
  *height = caption_height > value_height ? caption_height : value_height;
}

// The caller owns the printer, while the job is passed on as a plain pointer and must outlive it.
// A kind not listed gives null, which has to be tested before use.
std::unique_ptr<brz9_PRINTER_abs> make_printer(int32_t kind, report_mission* job) {
  switch (kind) {
    case kPrintEnvelopes: return std::make_unique<brz9_PRINTER_envelop>(job);
    case kPrintLabels: return std::make_unique<brz9_PRINTER_labels>(job);
    case kPrintAddresses: return std::make_unique<brz9_PRINTER_address>(job);
    case kPrintForms: return std::make_unique<brz9_PRINTER_form>(job);
    default: return nullptr;
  }
}
