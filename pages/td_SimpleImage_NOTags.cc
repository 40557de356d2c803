// The table cell of one picture, and the IMG of a picture.
#include "pages/td_SimpleImage_NOTags.h"

td_SimpleImage_NOTags::td_SimpleImage_NOTags(HTML_Sream* stream, const char* src, const char* width,
                                             const char* height, const char* vspace,
                                             const char* hspace, const char* alt)
    : td_abs(stream), image_(std::make_unique<gr_image>(src, width, height, vspace, hspace, alt)) {}

td_SimpleImage_NOTags::~td_SimpleImage_NOTags() = default;

void td_SimpleImage_NOTags::write_content(OutputSream* out) {
  if (out != nullptr) image_->write(out);
}

void write_simple_image(OutputSream* out, const std::string& src) {
  gr_image image(src.c_str(), nullptr, nullptr, "0", "0");
  image.write(out);
}
