// brz9_PRINTER_abs: the printer of one report kind over a page of items: it reads its geometry,
// texts and fonts from the job's current layout, prints the companies of a temporary export file
// (one company a line, values separated by tabs) one item each, and draws one page of a sample
// record into a preview. brz9_postal_PRINTER_abs adds the sender and recipient blocks of the
// postal kinds. Texts reach the frame as UTF-8: layout texts from the layout's "lang", record
// values from the export's output language.
#ifndef BRZ_REPORTS_BRZ9_PRINTER_H_
#define BRZ_REPORTS_BRZ9_PRINTER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "reports/brz9rep_data_order.h"
#include "reports/layout_checker.h"
#include "reports/sticker_print.h"
#include "storage/buf_input.h"

class report_mission;
class usr_TALK_access;

// The print kinds of "what_print".
inline constexpr int32_t kPrintEnvelopes = 1003;
inline constexpr int32_t kPrintLabels = 1005;
inline constexpr int32_t kPrintAddresses = 1006;
inline constexpr int32_t kPrintForms = 1007;

// The font texts used when a layout has none.
inline constexpr char kAbsentFont[] = "-11,0,0,0,400,0,0,0,0,0,0,0,0,Arial Cyr";
inline constexpr char kAbsentHeaderFont[] = "-11,0,0,0,700,0,0,0,0,0,0,0,0,Arial Cyr";

// Cuts a UTF-8 text to at most `characters` characters (never inside one).
void utf8_cut(std::string* text, size_t characters);

class brz9_PRINTER_abs : public sticker_print_abs, public brz9rep_data_order {
 public:
  // Bytes of a line of the temporary file and of the sample record.
  static constexpr size_t kLineSize = 32768;
  static constexpr size_t kSampleSize = 4046;

  explicit brz9_PRINTER_abs(report_mission* job);

  void next_page() override;

  // Clears the data order, adds the kind's field keys and writes them joined by the separator.
  virtual void field_list(std::string* out, const char* separator) = 0;
  // Draws one page of the sample record into a window's context; false (nothing drawn) when the
  // layout fails its check.
  virtual bool preview(print_dc* dc, const brz_preview_window& window, int32_t zoom,
                       int32_t horizontal_scroll, int32_t vertical_scroll);

  // Prints the file; false when the layout fails its check, the file cannot be read, or a page or
  // a document could not be made.
  bool print_file(const char* path);
  // The next company line for an item (cut to size - 1 bytes); false at the end.
  bool next_record(char* buffer, size_t size);
  // The sample record of the preview, its values in `language`.
  void make_sample_record(usr_TALK_access* talk, uint8_t language);
  // The sample record as a line of a print file (empty before make_sample_record).
  const char* sample_record() const { return sample_ != nullptr ? sample_.get() : ""; }
  // One captioned text relative to the item origin (UTF-8): the caption in the header font in
  // its column, the value beside it; *height the taller block.
  void captioned_text(bool measure_only, float x, float y, float width, float* height,
                      const std::string& value, const std::string& caption, float caption_width,
                      float line_height);

  // The language of the record values (the export's output language).
  void set_data_language(uint8_t language) { data_language_ = language; }
  // The fault of the last failed layout check.
  const layout_fault& fault() const { return fault_; }
  bool layout_failed() const { return layout_failed_; }

 protected:
  float layout_float(const char* key, float absent);
  int32_t layout_long(const char* key, int32_t absent);
  // A layout text (cut to `characters`) as UTF-8 in the layout's language.
  std::string layout_text(const char* key, size_t characters, const char* absent);
  // A layout value as stored. Each key is read from the job's layout once a run or preview (which
  // carries it into the working copy) and then kept.
  const std::string& layout_string(const char* key, size_t characters, const char* absent);
  // The width in mm of a UTF-8 header in the font text on the job's printer plus 2.5, measured
  // once a run.
  float header_width_mm(const std::string& header, const std::string& font_text);
  // A record value as UTF-8.
  std::string value_utf8(const char* key);
  bool preview_mode() const { return preview_ != 0; }
  uint8_t layout_language() const { return layout_language_; }
  uint8_t data_language() const { return data_language_; }
  int32_t text_font() const { return text_font_; }
  int32_t header_font() const { return header_font_; }
  report_mission* job() const { return job_; }

 private:
  // Checks and reads the current layout's language and fonts; false on a failed check.
  bool begin_layout();
  void load_fonts();

  report_mission* job_;
  size_t sample_cursor_ = 0;
  BufInput reader_;
  std::unique_ptr<char[]> sample_;
  const char* pending_ = nullptr;
  uint8_t preview_ = 0;
  uint8_t layout_language_ = 18;
  uint8_t data_language_ = 18;
  int32_t text_font_ = 0;
  int32_t header_font_ = 0;
  layout_fault fault_;
  bool layout_failed_ = false;
  std::map<std::string, std::string> layout_values_;
  std::map<std::string, float> header_widths_;
};

class brz9_postal_PRINTER_abs : public brz9_PRINTER_abs {
 public:
  using brz9_PRINTER_abs::brz9_PRINTER_abs;

  void field_list(std::string* out, const char* separator) override;
  // Reads the postal keys for the current record.
  void prepare_blocks();

 protected:
  struct block {
    float header_width = 0;
    std::string header;  // UTF-8, at most 127 characters
    std::string text;    // UTF-8, at most 255 characters
    bool empty() const { return header.empty() && text.empty(); }
  };
  // The common text, the address and recipient blocks from (x, y) in the width; gives the y below.
  float draw_recipient_side(float x, float y, float width, float line_height, float distance);
  // Draws a block; its height.
  float draw_block(const block& b, float x, float y, float width, float line_height);

  uint8_t sender_on_ = 0;
  block sender_;
  block return_address_;
  block recipient_;
  block address_;
};

class brz9_PRINTER_envelop : public brz9_postal_PRINTER_abs {
 public:
  using brz9_postal_PRINTER_abs::brz9_postal_PRINTER_abs;
  float left_margin() override { return 0; }
  float top_margin() override { return 0; }
  int32_t columns() override { return 1; }
  int32_t rows() override { return 1; }
  float item_width() override { return layout_float("labl_wdt", 164); }
  float item_height() override { return layout_float("labl_hgt", 115); }
  float column_step() override { return 0; }
  float row_step() override { return 0; }
  bool has_border() override { return preview_mode(); }
  bool lay_out_item(print_dc* dc, float* used, float available) override;
};

class brz9_PRINTER_address : public brz9_PRINTER_envelop {
 public:
  using brz9_PRINTER_envelop::brz9_PRINTER_envelop;
  bool has_border() override { return false; }
};

class brz9_PRINTER_labels : public brz9_postal_PRINTER_abs {
 public:
  using brz9_postal_PRINTER_abs::brz9_postal_PRINTER_abs;
  float left_margin() override { return layout_float("labl_hor_mrgn", 10); }
  float top_margin() override { return layout_float("labl_vrt_mrgn", 10); }
  int32_t columns() override { return layout_long("labl_cols", 2); }
  int32_t rows() override { return layout_long("labl_rows", 8); }
  float item_width() override { return layout_float("labl_wdt", 80); }
  float item_height() override { return layout_float("labl_hgt", 30); }
  float column_step() override { return layout_float("labl_hor_step", 82); }
  float row_step() override { return layout_float("labl_vrt_step", 32); }
  bool has_border() override { return layout_long("on_border", 1) == 1; }
  bool lay_out_item(print_dc* dc, float* used, float available) override;

 private:
  uint8_t first_label_ = 1;
};

class brz9_PRINTER_form : public brz9_PRINTER_abs {
 public:
  using brz9_PRINTER_abs::brz9_PRINTER_abs;
  void field_list(std::string* out, const char* separator) override;
  float left_margin() override { return layout_float("labl_hor_mrgn", 10); }
  float top_margin() override { return layout_float("labl_vrt_mrgn", 10); }
  int32_t columns() override { return 1; }
  int32_t rows() override { return 1; }
  float item_width() override { return paper_width() - left_margin(); }
  float item_height() override { return paper_height() - top_margin(); }
  bool is_flowing() override { return true; }
  float column_step() override { return 0; }
  float row_step() override { return 0; }
  bool has_border() override { return false; }
  bool lay_out_item(print_dc* dc, float* used, float available) override;
  // The form text with its field references replaced (UTF-8, at most `size` bytes): "<<" gives
  // "<", "<key>" the record's value ("error!" for a key the order lacks); a key of 30 or more
  // characters or one not closed makes it "Error in <FIELD> description.".
  void expand_fields(std::string* out, const char* form_text, size_t size);
};

// The printer of a print kind on the job; null for a kind that is none of the four.
std::unique_ptr<brz9_PRINTER_abs> make_printer(int32_t kind, report_mission* job);

#endif  // BRZ_REPORTS_BRZ9_PRINTER_H_
