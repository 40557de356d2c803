// The postal printers: envelopes, address sheets and labels with their sender and recipient
// blocks.
#include <cstring>

#include "reports/brz9_printer.h"
#include "reports/report_mission.h"

// Lays out envelopes and labels from records of five fields, with a sender side and a recipient
// side. For each item, lay_out_item takes a record with next_record, stores it with set_values and
// calls prepare_blocks, which turns the layout settings and the record's values into four blocks
// of header, text and header width. That order matters, because prepare_blocks reads the values
// just stored. draw_block and draw_recipient_side then draw the blocks left in the object and use
// the height of one to place the next. The layout's astyle setting picks which block of each pair
// comes first.
void brz9_postal_PRINTER_abs::field_list(std::string* out, const char* separator) {
  clear();
  for (const char* key : {"nm", "pscod", "dm", "chnm", "chttl"}) add_field(key);
  *out = join_names(separator);
}

void brz9_postal_PRINTER_abs::prepare_blocks() {
  // The blocks are built anew for each record. Without this reset the recipient text, which is put
  // together by appending below, would still begin with the previous record's.
  sender_ = return_address_ = recipient_ = address_ = block{};
  sender_on_ = 0;
  auto on = [this](const char* key) { return layout_long(key, 0) == 1; };
  const std::string header_font = layout_string("font_hdr", 127, kAbsentHeaderFont);
  if (on("on_sndr_hdr") || on("on_sndr_text") || on("on_bka_hdr") || on("on_bka_text")) {
    sender_on_ = 1;
    if (on("on_sndr_hdr")) sender_.header = layout_text("sndr_hdr", 127, "");
    if (on("on_sndr_text")) sender_.text = layout_text("sndr_text", 255, "");
    if (on("on_bka_hdr")) return_address_.header = layout_text("bka_hdr", 127, "");
    if (on("on_bka_text")) return_address_.text = layout_text("bka_text", 255, "");
    float sender_size = 0, return_size = 0;
    if (on("on_sndr_hdr")) {
      sender_size = layout_float("sndr_hdr_sz", 0);
      sender_.header_width = sender_size != 0 ? sender_size
                                              : header_width_mm(sender_.header, header_font);
    }
    if (on("on_bka_hdr")) {
      return_size = layout_float("bka_hdr_sz", 0);
      return_address_.header_width =
          return_size != 0 ? return_size
                           : header_width_mm(return_address_.header, header_font);
    }
    // When both headers are on and neither has a size of its own, both take the wider measured
    // width, so that the two texts start at the same distance from the left. Measured widths of 20
    // and 32 both become 32; one fixed size in the layout turns this off.
    if (on("on_sndr_hdr") && on("on_bka_hdr") && sender_size == 0 && return_size == 0) {
      float wider = sender_.header_width > return_address_.header_width
                        ? sender_.header_width
                        : return_address_.header_width;
      sender_.header_width = return_address_.header_width = wider;
    }
  }
  if (on("on_rcpnt_hdr") || on("on_adr_hdr")) {
    float recipient_size = layout_float("rcpnt_hdr_sz", 0);
    float address_size = layout_float("adr_hdr_sz", 0);
    if (on("on_rcpnt_hdr")) recipient_.header = layout_text("rcpnt_hdr", 127, "");
    if (on("on_adr_hdr")) address_.header = layout_text("adr_hdr", 127, "");
    recipient_.header_width = recipient_size;
    address_.header_width = address_size;
    // A size of 0 means that the header's own width is measured. An empty header keeps width 0,
    // and captioned_text then gives the text the full width.
    if (recipient_size == 0 && !recipient_.header.empty()) {
      recipient_.header_width = header_width_mm(recipient_.header, header_font);
    }
    if (address_size == 0 && !address_.header.empty()) {
      address_.header_width = header_width_mm(address_.header, header_font);
    }
    // One of the headers may be off here and still receive the shared width; that does no harm,
    // because captioned_text ignores the width of an empty caption.
    if (recipient_size == 0 && address_size == 0) {
      float wider = recipient_.header_width > address_.header_width ? recipient_.header_width
                                                                    : address_.header_width;
      recipient_.header_width = address_.header_width = wider;
    }
  }
  const std::string order = layout_string("rcpnt_order", 127, "");
  bool newline = layout_long("rcpnt_newline", 0) == 1;
  size_t at = 0;
  while (at <= order.size()) {
    size_t end = order.find(';', at);
    std::string item = order.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // After the last item the position goes one past the size, which ends the loop. For
    // "fio;titul" (9 characters) it runs 0, 4, 10. An empty order makes one pass that adds
    // nothing.
    at = end == std::string::npos ? order.size() + 1 : end + 1;
    std::string piece;
    if (item == "fio") {
      piece = value_utf8("chnm");
    } else if (item == "titul") {
      piece = value_utf8("chttl");
    } else if (item == "coname") {
      piece = value_utf8("nm");
    } else if (item == "text") {
      piece = layout_text("rcpnt_text", 255, "");
    }
    // Unknown names and fields without a value are passed over before the separator is added, so
    // they leave no blank line or double space in the recipient text.
    if (piece.empty()) continue;
    if (!recipient_.text.empty()) recipient_.text += newline ? "\n" : " ";
    recipient_.text += piece;
  }
  utf8_cut(&recipient_.text, 255);
  address_.text = value_utf8("dm");
  utf8_cut(&address_.text, 255);
}

// Draws at once rather than measuring, and returns the taller of header and text, which the
// callers need to place the next block.
float brz9_postal_PRINTER_abs::draw_block(const block& b, float x, float y, float width,
                                          float line_height) {
  float height = 0;
  captioned_text(false, x, y, width, &height, b.text, b.header, b.header_width, line_height);
  return height;
}

float brz9_postal_PRINTER_abs::draw_recipient_side(float x, float y, float width,
                                                   float line_height, float distance) {
  if (layout_long("on_common_text", 0) == 1) {
    float height = 0;
    captioned_text(false, x, y, width, &height, layout_text("common_text", 255, " "), "", 0,
                   line_height);
    y += height + 1;
  }
  const block& first = layout_long("astyle", 0) == 0 ? address_ : recipient_;
  // The addresses of the blocks are compared, not their contents, so this is always the other one
  // of the pair.
  const block& second = &first == &address_ ? recipient_ : address_;
  // The address block is drawn always; the recipient block when it has anything.
  float height = 0;
  if (&first == &address_ || !first.empty()) height = draw_block(first, x, y, width, line_height);
  if (&second == &address_ || !second.empty()) {
    // A distance other than 0 counts from the top of the first block to the top of the second, not
    // from its bottom. With y at 50 and a height of 8, a distance of 12 puts the second block at
    // 62, and a distance of 0 puts it at 58.
    if (&first == &address_ || !first.empty()) y += distance != 0 ? distance : height;
    height = draw_block(second, x, y, width, line_height);
  }
  return y + height;
}

bool brz9_PRINTER_envelop::lay_out_item(print_dc*, float* used, float) {
  std::unique_ptr<char[]> record(new char[4093]);
  // False means that the records have run out; nothing has been drawn at that point.
  if (!next_record(record.get(), 4093)) return false;
  set_values(record.get());
  prepare_blocks();
  float line_height = layout_float("vdist_ln", 0);
  float distance = layout_float("vdist_par", 0);
  if (sender_on_ != 0) {
    float x = layout_float("sndr_left", 10);
    float y = layout_float("sndr_top", 10);
    float width = layout_float("sndr_wdt", 100);
    bool return_first = layout_long("astyle", 0) == 0;
    const block& first = return_first ? return_address_ : sender_;
    const block& second = return_first ? sender_ : return_address_;
    if (!first.empty()) {
      float height = draw_block(first, x, y, width, line_height);
      y += distance != 0 ? distance : height;
    }
    if (!second.empty()) draw_block(second, x, y, width, line_height);
  }
  // The recipient side has its own origin in the layout, so the height of the sender blocks does
  // not move it.
  draw_recipient_side(layout_float("rcp_left", 50), layout_float("rcp_top", 50),
                      layout_float("rcp_wdt", 100), line_height, distance);
  *used = 0;
  return true;
}

bool brz9_PRINTER_labels::lay_out_item(print_dc*, float* used, float) {
  *used = 0;
  // In the preview only the first label is drawn. next_record gives the sample record again on
  // every call, so without this line each further label would repeat it.
  if (preview_mode() && first_label_ == 0) return true;
  std::unique_ptr<char[]> record(new char[4093]);
  if (!next_record(record.get(), 4093)) return false;
  first_label_ = 0;
  set_values(record.get());
  prepare_blocks();
  float line_height = layout_float("vdist_ln", 0);
  float distance = layout_float("vdist_par", 0);
  float x = 1.5f;
  float y = 1.0f;
  // Takes the left margin of 1.5 off both sides: the default label width of 80 leaves 77, from 1.5
  // to 78.5.
  float width = layout_float("labl_wdt", 80) - 3;
  if (sender_on_ != 0) {
    bool return_first = layout_long("astyle", 0) == 0;
    for (const block* b : {return_first ? &return_address_ : &sender_,
                           return_first ? &sender_ : &return_address_}) {
      if (b->empty()) continue;
      float height = draw_block(*b, x, y, width, line_height);
      // Here y moves on after every sender block drawn, the second one too, because the recipient
      // side follows in the same column.
      y += distance != 0 ? distance : height;
    }
  }
  draw_recipient_side(x, y, width, line_height, distance);
  return true;
}
