// The form printer: captioned lines with field references, flowing down the pages.
#include <cstring>

#include "reports/brz9_printer.h"
#include "reports/convert_form_1995.h"
#include "reports/report_mission.h"
#include "reports/report_texts.h"

namespace {

// Prints each company as a run of captioned lines taken from the layout. lay_out_item reads the
// next record into the data order, then walks the numbered form lines, splitting each at its first
// '=' into a caption part and a value. Both go through expand_fields, which looks keys up in the
// data order, so set_values has to come first. Each line is measured before it is drawn, because
// its height decides whether it still fits on the page.
constexpr char kFieldError[] = "Error in <FIELD> description.";
constexpr float kColumnWidth = 180;

}  // namespace

void brz9_PRINTER_form::field_list(std::string* out, const char* separator) {
  clear();
  for (const char* key : kFieldKeys) add_field(key);
  *out = join_names(separator);
}

// Plain bytes gather in a run that is converted from the layout language as a whole. Record values
// arrive from value_utf8 already as UTF-8, so the run is flushed before each of them and they
// never pass through that conversion.
void brz9_PRINTER_form::expand_fields(std::string* out, const char* form_text, size_t size) {
  out->clear();
  std::string literal;
  auto flush = [&]() {
    *out += report_utf8(literal.c_str(), layout_language());
    literal.clear();
  };
  for (const char* p = form_text; *p != 0; ++p) {
    if (*p != '<') {
      literal += *p;
      continue;
    }
    if (p[1] == '<') {
      literal += '<';
      ++p;
      continue;
    }
    const char* close = std::strchr(p + 1, '>');
    // A key of 29 characters passes, one of 30 fails. The error text replaces everything expanded
    // so far.
    if (close == nullptr || close - (p + 1) >= 30) {
      *out = kFieldError;
      return;
    }
    flush();
    std::string key(p + 1, close - (p + 1));
    *out += has(key.c_str()) ? value_utf8(key.c_str()) : "error!";
    p = close;
  }
  flush();
  if (out->size() > size) {
    // Steps back over UTF-8 continuation bytes to the start of a character. With size 5 and a
    // two-byte character at bytes 4 and 5, byte 5 is a continuation, so the cut moves to 4 and the
    // character goes whole.
    size_t cut = size;
    while (cut > 0 && (static_cast<unsigned char>((*out)[cut]) & 0xC0) == 0x80) --cut;
    out->resize(cut);
  }
}

bool brz9_PRINTER_form::lay_out_item(print_dc*, float* used, float available) {
  std::unique_ptr<char[]> record(new char[kLineSize]);
  if (!next_record(record.get(), kLineSize)) return false;
  set_values(record.get());
  float u = 0;
  float y = 0;
  float a = available;
  int32_t lines = layout_long("lines", 0);
  for (int32_t i = 1; i <= lines; ++i) {
    const std::string& line = layout_string(form_line_key(i).c_str(), 511, "");
    size_t equals = line.find('=');
    if (line.empty() || equals == std::string::npos) continue;
    std::string head = line.substr(0, equals);
    std::string value = line.substr(equals + 1);
    float caption_width = 0;
    std::string caption;
    // The bracket holds up to five parts: the first is the caption width, the fifth the caption.
    // "[40,,,,Phone]" gives width 40 and "Phone", "[40]" gives the caption "0", and "[40,,,,]"
    // leaves it empty.
    size_t open = head.find('[');
    if (open != std::string::npos) {
      size_t close = head.find(']', open);
      if (close == std::string::npos) continue;
      std::string inside = head.substr(open + 1, close - open - 1);
      std::string tokens[5];
      int32_t n = 0;
      size_t at = 0;
      while (n < 5) {
        size_t comma = inside.find(',', at);
        tokens[n++] = inside.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        if (comma == std::string::npos) break;
        at = comma + 1;
      }
      double width = 0;
      caption_width = parse_number(tokens[0].c_str(), &width) ? static_cast<float>(width) : 0;
      caption = tokens[4] == "" && n < 5 ? "0" : tokens[4];
    }
    std::string expanded_value, expanded_caption;
    expand_fields(&expanded_value, value.c_str(), kLineSize);
    expand_fields(&expanded_caption, caption.c_str(), 4096);
    // The mark ends the item: the form lines after it are not read for this record.
    if (expanded_value == "%ENDPAGE%") {
      next_page();
      *used = 0;
      return !preview_mode();
    }
    float h = 0;
    captioned_text(true, 0, y, kColumnWidth, &h, expanded_value, expanded_caption, caption_width, 0);
    u += h;
    // With 100 available, 90 used and a block of 20, the sum of 110 forces a new page; the block
    // then starts at y 0 and the usage restarts at 20. A block that fits exactly stays.
    if (u > a) {
      next_page();
      u = h;
      y = 0;
      a = 999999;
    }
    captioned_text(false, 0, y, kColumnWidth, &h, expanded_value, expanded_caption, caption_width, 0);
    y += h;
  }
  *used = u;
  return !preview_mode();
}
