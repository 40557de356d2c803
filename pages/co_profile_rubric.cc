// The rubric block of the profile's products section.
#include "pages/co_profile_rubric.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "html/uni_text.h"
#include "model/co_info.h"
#include "pages/co_profile_site.h"
#include "pages/scheme_site.h"
#include "pages/td_SimpleImage_NOTags.h"
#include "text/log_file.h"

namespace {

// Renders one rubric as an HTML table: a head row that toggles the block, then the product lines
// beneath it. set_head must come first, since it clears the children and write_content writes
// nothing without a head; add_rubric then appends lines. Name and info cells are written by shared
// helpers that split each table row between them, so their order matters.
constexpr int32_t kScriptSize = 1024;

void Write(OutputSream* out, const char* html) { out->write(html, kPlainText); }

const char* PictureUrl(brz9j_scheme_site* site, const char* file, std::string* local) {
  return pic_folder_address(site->site_base()->module(), file, local);
}

// An IMG of the module's "pic" folder (no size, VSPACE and HSPACE "0").
void WritePicture(OutputSream* out, brz9j_scheme_site* site, const char* file) {
  std::string local;
  write_simple_image(out, PictureUrl(site, file, &local));
}

}  // namespace

co_profile_rubric::co_profile_rubric(co_profile_site_abs* site, HTML_Sream* stream, int32_t company,
                                     brz9_co_info* info)
    : html_element_abs(stream), site_(site), company_(company), info_(info) {}

co_profile_rubric::~co_profile_rubric() = default;

// Starts the block afresh, so one object can serve several rubrics in turn. Resetting the log flag
// gives each head its own overflow message.
void co_profile_rubric::set_head(const co_product_line& line, bool open) {
  head_ = line;
  children_.clear();
  last_child_ = -1;
  open_ = open ? 1 : 0;
  has_head_ = 1;
  full_logged_ = 0;
}

bool co_profile_rubric::add_rubric(const co_product_line& line) {
  // last_child_ is an index, -1 when empty. At 255 the block holds 256 lines, and 255 + 1 >= 256
  // refuses the next one.
  if (last_child_ + 1 >= kMaxChildren) {
    // Only the first refused line under a head is logged; later ones just return false.
    if (full_logged_ == 0) {
      Brz_WriteToLogFile((std::string("co_profile_rubric - more than 256 product lines under rubric ") +
                          co_command_argument(head_.code) + "; the rest dropped")
                             .c_str());
      full_logged_ = 1;
    }
    return false;
  }
  children_.push_back(line);
  ++last_child_;
  return true;
}

void co_profile_rubric::write_info_cells(OutputSream* out, const co_product_line& line) {
  // Eight bytes hold the six characters of the blank entity and its terminator; the entity stays
  // when the line has no role letter.
  char escaped[8] = "&nbsp;";
  const char letter[2] = {line.kind, '\0'};
  if (line.kind != 0) html_escape_to(escaped, sizeof escaped, HtmlEscape::kHtmlText, letter);
  std::string cells = "<TD CLASS=\"rub_td_Info\">";
  cells.append(escaped)
      .append("</TD><TD CLASS=\"rub_td_Info\">")
      .append(line.export_ != 0 ? "E" : "&nbsp;")
      .append("</TD><TD CLASS=\"rub_td_Info\">")
      .append(line.import != 0 ? "I" : "&nbsp;")
      .append("</TD></TR>");
  Write(out, cells.c_str());
}

// The caller's markup must leave the row open with the previous cell closed, because this writes
// only the name cell and write_info_cells ends the row.
void co_profile_rubric::write_name_cell(OutputSream* out, const co_product_line& line,
                                        const char* css_class, const char* before) {
  std::string cell = before;
  cell.append("<TD CLASS=\"").append(css_class).append("\">");
  Write(out, cell.c_str());
  // Passed by address so the lookup can change it; the text is then written in the resulting
  // language. If the lookup fails, the cell stays empty but is still closed.
  uint8_t language = site_->scheme_site()->user_data_language();
  if (info_ != nullptr && info_->product_name(line, &language, &name_)) {
    uniText text(stream(), language, name_.c_str(), kNoRunClass);
    text.write(out);
  }
  Write(out, "</TD>");
}

void co_profile_rubric::write_content(OutputSream* out) {
  if (out == nullptr || has_head_ == 0) return;
  brz9j_scheme_site* site = site_->scheme_site();
  const std::string code = co_command_argument(head_.code);
  const std::string block_id = "rb_" + code;
  std::string local;

  std::string head = "<DIV ID=\"";
  html_escape_append(&head, HtmlEscape::kHtmlAttr, block_id.data(), block_id.size());
  head.append(
      "\"><TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"prf_rub_tbl\"><TR>"
      "<TD CLASS=\"rub_td_OnOff\">");
  // Without children there is nothing to toggle, so the picture is written without a link.
  if (last_child_ < 0) {
    Write(out, head.c_str());
    WritePicture(out, site, "lev_open_p_gr.png");
  } else {
    char command[160];
    // The command names the opposite of the current state: a closed block with code 5 of company
    // 12 gives OPEN_co_rub(rb_5,12,5).
    std::snprintf(command, sizeof command, "%s(%s,%ld,%s)", open_ != 0 ? "CLOSE_co_rub" : "OPEN_co_rub",
                  block_id.c_str(), static_cast<long>(company_), code.c_str());
    char script[kScriptSize];
    if (!site->site_base()->command_script(script, sizeof script, command, true, false)) script[0] = '\0';
    head.append("<A HREF=\"#\" onClick=\"");
    html_escape_append(&head, HtmlEscape::kHtmlAttr, script, std::strlen(script));
    head.append("\">");
    Write(out, head.c_str());
    WritePicture(out, site, open_ != 0 ? "lev_close_p.png" : "lev_open_p.png");
    Write(out, "</A>");
  }
  // The leading markup closes the toggle cell opened in the head string.
  write_name_cell(out, head_, "rub_td_RName", "</TD>");
  write_info_cells(out, head_);
  if (open_ != 0 && last_child_ >= 0) {
    // Every child row opens with the same blank picture.
    std::string row_head = "<TR><TD CLASS=\"rub_td_OnOff\"><IMG SRC=\"";
    const char* blank = PictureUrl(site, "pix_blank.png", &local);
    html_escape_append(&row_head, HtmlEscape::kHtmlAttr, blank, std::strlen(blank));
    row_head.append("\" BORDER=\"0\" VSPACE=\"0\" HSPACE=\"0\"></TD>");
    for (int32_t i = 0; i <= last_child_; ++i) {
      write_name_cell(out, children_[i], "rub_td_PName", row_head.c_str());
      write_info_cells(out, children_[i]);
    }
  }
  Write(out, "</TABLE></DIV>");
}
