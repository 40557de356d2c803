// td_SimpleImage_NOTags: a table cell holding one picture (TD, IMG, /TD). The cell owns its IMG
// element; the picture's address is the caller's (a page address, escaped when written).
#ifndef BRZ_PAGES_TD_SIMPLEIMAGE_NOTAGS_H_
#define BRZ_PAGES_TD_SIMPLEIMAGE_NOTAGS_H_

#include <memory>
#include <string>

#include "html/element_writers.h"

class XModule_abs;

class td_SimpleImage_NOTags : public td_abs {
 public:
  // The picture's SRC and, when given (not null, not empty), WIDTH, HEIGHT, VSPACE, HSPACE, ALT.
  td_SimpleImage_NOTags(HTML_Sream* stream, const char* src, const char* width = nullptr,
                        const char* height = nullptr, const char* vspace = nullptr,
                        const char* hspace = nullptr, const char* alt = nullptr);
  ~td_SimpleImage_NOTags() override;
  // The IMG start tag.
  void write_content(OutputSream* out) override;

 private:
  std::unique_ptr<gr_image> image_;
};

// The address of a picture of the module's "pic" folder: the module's (in its buffer, good until
// its next address), or "pic/<file>" in `local` without a module.
const char* pic_folder_address(XModule_abs* module, const char* file, std::string* local);

// Writes the IMG of a picture address the way the profile writes its pictures: no size, BORDER,
// VSPACE and HSPACE "0" (the address escaped for its attribute).
void write_simple_image(OutputSream* out, const char* src);
// Writes the cell of td_SimpleImage_NOTags without size, VSPACE, HSPACE and ALT: TD, the IMG
// with SRC (escaped) and BORDER "0", /TD.
void write_simple_image_cell(OutputSream* out, const char* src);

#endif  // BRZ_PAGES_TD_SIMPLEIMAGE_NOTAGS_H_
