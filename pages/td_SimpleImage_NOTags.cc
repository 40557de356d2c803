// The table cell of one picture, and the IMG of a picture.
#include "pages/td_SimpleImage_NOTags.h"

#include <cstring>

#include "engine/xmodule_abs.h"
#include "html/html_escape.h"

// Writes one picture as an IMG tag, either through a cell object that passes its content on to the
// image it owns, or through free functions that put fixed markup around an address. Those
// functions share one helper, which escapes the address and sends head, address and tail to the
// sink in a single write. A null sink gets nothing on either road.
td_SimpleImage_NOTags::td_SimpleImage_NOTags(HTML_Sream* stream, const char* src, const char* width,
                                             const char* height, const char* vspace,
                                             const char* hspace, const char* alt)
    : td_abs(stream), image_(std::make_unique<gr_image>(src, width, height, vspace, hspace, alt)) {}

td_SimpleImage_NOTags::~td_SimpleImage_NOTags() = default;

void td_SimpleImage_NOTags::write_content(OutputSream* out) {
  if (out != nullptr) image_->write(out);
}

namespace {

// Writes head, the address escaped for its attribute, and tail as one text.
void write_with_address(OutputSream* out, const char* head, const char* src, const char* tail) {
  if (src == nullptr) src = "";
  char text[512];
  const size_t head_length = std::strlen(head);
  const size_t tail_length = std::strlen(tail);
  // Both fixed parts are taken off the 512 bytes before escaping, so the tail still fits behind
  // the address: the cell's 14 and 18 characters leave 480.
  const size_t room = sizeof text - head_length - tail_length;
  if (html_escape_to(text + head_length, room, HtmlEscape::kHtmlAttr, src)) {
    // The head goes in without a terminator because the escaped address already stands right
    // behind it.
    std::memcpy(text, head, head_length);
    std::strcat(text + head_length, tail);
    out->write(text, kPlainText);
    return;
  }
  // An escaped address too long for the stack buffer is built again in a string of any length.
  std::string long_text(head);
  html_escape_append(&long_text, HtmlEscape::kHtmlAttr, src, std::strlen(src));
  long_text.append(tail);
  out->write(long_text.c_str(), kPlainText);
}

}  // namespace

const char* pic_folder_address(XModule_abs* module, const char* file, std::string* local) {
  if (module != nullptr) return module->file_url(file, "pic");
  *local = std::string("pic/") + file;
  return local->c_str();
}

void write_simple_image(OutputSream* out, const char* src) {
  if (out == nullptr) return;
  write_with_address(out, "<IMG SRC=\"", src, "\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\">");
}

void write_simple_image_cell(OutputSream* out, const char* src) {
  if (out == nullptr) return;
  write_with_address(out, "<TD><IMG SRC=\"", src, "\" BORDER=\"0\"></TD>");
}
