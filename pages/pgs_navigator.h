// pgs_navigator: the navigator toolbar of the pages that walk through companies or guide lines: a
// toolbar table of its own name and class whose items are the four page arrows, text items made of
// runs (data texts escaped, program markup such as "&nbsp;" as it stands), the page field, the
// go-to picture and a row break. The result lists, the company profile and the guides build their
// page bars with it; write_document_navigator writes the whole bar of a document list (the result
// list's or the profile's).
#ifndef BRZ_PAGES_PGS_NAVIGATOR_H_
#define BRZ_PAGES_PGS_NAVIGATOR_H_

#include <cstdint>

#include "html/toolbar_containers.h"

class HTML_Sream;
class OutputSream;
class XModule_abs;
class talk3;
struct brz_navigator_info;

// The pictures of the arrows (with a script) and their grey forms (without one), the go-to
// picture and the row break, all of the module's "pic" folder.
inline constexpr const char* kNavArrowPictures[4] = {"nl_begin.png", "nl_prev.png", "nl_next.png",
                                                     "nl_end.png"};
inline constexpr const char* kNavGreyArrowPictures[4] = {"nl_beging.png", "nl_prevg.png",
                                                         "nl_nextg.png", "nl_endg.png"};
inline constexpr char kNavGoToPicture[] = "nl_goto.png";
inline constexpr char kNavRowBreakPicture[] = "pix_blank.gif";
// The class of the numbers of a navigator.
inline constexpr char kNavNumberClass[] = "tEx";

class pgs_navigator : public toolbar_table_cls {
 public:
  // A bar named `name` (e.g. "pgtbT") of the CSS class (e.g. "pgs_Tbar") over the page stream;
  // pictures are addressed through the module (null: "pic/<file>").
  pgs_navigator(HTML_Sream* stream, XModule_abs* module, const char* name, const char* css_class);

  // The rows reset with one first row; items go into it.
  void start() { reset_rows(true); }

  // The four arrow items: each with its script (not null, not empty) an image link whose onClick
  // is the script, else the grey picture without a link.
  void add_arrows(const char* first_script, const char* prev_script, const char* next_script,
                  const char* last_script);
  // A new text item with no runs yet; the runs below go into it. False when the bar is full.
  bool begin_text();
  // A run of a text of the language (escaped as HTML text when written) in the class (null:
  // "NONE") on the current text item.
  void add_run(uint8_t language, const char* text, const char* css_class);
  // A run of program markup (language 2, written as it stands) in the class (null: "NONE").
  // REQUIRES: program-made HTML, never a text from data or a request.
  void add_markup(const char* html, const char* css_class);
  // A markup run of the number printed by the format (e.g. "&nbsp;%ld&nbsp;") in class "tEx".
  void add_number(const char* format, int32_t number);
  // A run of the talk text of the id (its default when the tables have none) on the current text
  // item, in the language the tables give, asked in `language`.
  void add_talk_text(talk3* tables, const char* id, const char* default_text, uint8_t language);
  // A picture item of the "pic" folder, without a link.
  void add_picture(const char* file);
  // An image link of the "pic" folder with the click script.
  void add_picture_link(const char* file, const char* click_script);
  // The row break item: the blank 1x1 picture.
  void add_row_break() { add_picture(kNavRowBreakPicture); }

  // Writes the bar into out and deletes its rows.
  void write_and_clear(OutputSream* out);

  // The address of a picture of the "pic" folder.
  const char* picture_url(const char* file);

 private:
  XModule_abs* module_;
};

// Which document list the navigator serves.
enum class pgs_document_view { kResultList, kProfile };

// The whole navigator of a document list, written into out:
//  kResultList: "pgtbT" above / "pgtbB" below, class "pgs_Tbar"; the arrows; unless one_document,
//    "&nbsp;&nbsp;&nbsp;", "nav_comps" ("комп."), the range "&nbsp;%ld..%ld&nbsp;" (from the
//    1000th on "&nbsp;..%ld&nbsp;"), "nav_tot" ("из"), the count, a row break; above the list
//    "nav_pgno" ("стр."), the field of info.goto_name (size 4) holding the page, "nav_tot", the page
//    count and the go-to picture with the go-to script; below "nav_pgno", the page, "nav_tot" and
//    the page count.
//  kProfile: "prtbT" above / "pgtbB" below, class "pgs_Tbar"; the arrows, "&nbsp;&nbsp;&nbsp;",
//    "nav_comp" ("компания"), " &nbsp;%ld&nbsp;" of the first shown number, "nav_tot" and
//    "&nbsp;%ld&nbsp;" of the count (each 1 when 0), a row break.
// Talk texts are asked in `language` and written in the language the tables give.
void write_document_navigator(HTML_Sream* context, OutputSream* out, XModule_abs* module,
                              talk3* tables, uint8_t language, const brz_navigator_info& info,
                              pgs_document_view view, bool one_document);

#endif  // BRZ_PAGES_PGS_NAVIGATOR_H_
