// The rubric block of the profile's products section.
#include "pages/co_profile_rubric.h"

#include <cstdio>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/uni_text.h"
#include "model/co_info.h"
#include "pages/co_profile_site.h"
#include "pages/scheme_site.h"
#include "pages/td_SimpleImage_NOTags.h"
#include "text/log_file.h"

namespace {

constexpr int32_t kScriptSize = 1024;

void Write(OutputSream* out, const char* html) { out->write(html, kPlainText); }

// An IMG of the module's "pic" folder (no size, VSPACE and HSPACE "0").
void WritePicture(OutputSream* out, brz9j_scheme_site* site, const char* file) {
  XModule_abs* module = site->site_base()->module();
  write_simple_image(out, module != nullptr ? module->file_url(file, "pic") : std::string("pic/") + file);
}

}  // namespace

co_profile_rubric::co_profile_rubric(co_profile_site_abs* site, HTML_Sream* stream, int32_t company,
                                     brz9_co_info* info)
    : html_element_abs(stream), site_(site), company_(company), info_(info) {}

co_profile_rubric::~co_profile_rubric() = default;

void co_profile_rubric::set_head(const co_product_line& line, bool open) {
  head_ = line;
  last_child_ = -1;
  open_ = open ? 1 : 0;
  has_head_ = 1;
  full_logged_ = 0;
}

bool co_profile_rubric::add_rubric(const co_product_line& line) {
  if (last_child_ + 1 >= kMaxChildren) {
    if (full_logged_ == 0) {
      Brz_WriteToLogFile((std::string("co_profile_rubric - more than 256 product lines under rubric ") +
                          co_command_argument(head_.code) + "; the rest dropped")
                             .c_str());
      full_logged_ = 1;
    }
    return false;
  }
  children_[++last_child_] = line;
  return true;
}

void co_profile_rubric::write_info_cells(OutputSream* out, const co_product_line& line) {
  const char letter[2] = {line.kind, '\0'};
  const std::string role = line.kind != 0 ? html_escape(HtmlEscape::kHtmlText, letter) : "&nbsp;";
  Write(out, "<TD CLASS=\"rub_td_Info\">");
  Write(out, role.c_str());
  Write(out, "</TD><TD CLASS=\"rub_td_Info\">");
  Write(out, line.export_ != 0 ? "E" : "&nbsp;");
  Write(out, "</TD><TD CLASS=\"rub_td_Info\">");
  Write(out, line.import != 0 ? "I" : "&nbsp;");
  Write(out, "</TD>");
}

void co_profile_rubric::write_name_cell(OutputSream* out, const co_product_line& line,
                                        const char* css_class) {
  Write(out, "<TD CLASS=\"");
  Write(out, css_class);
  Write(out, "\">");
  uint8_t language = site_->scheme_site()->user_data_language();
  std::string name;
  if (info_ != nullptr && info_->product_name(line, &language, &name)) {
    uniText text(stream(), language, name.c_str(), kNoRunClass);
    text.write(out);
  }
  Write(out, "</TD>");
}

void co_profile_rubric::write_content(OutputSream* out) {
  if (out == nullptr || has_head_ == 0) return;
  brz9j_scheme_site* site = site_->scheme_site();
  const std::string code = co_command_argument(head_.code);
  const std::string block_id = "rb_" + code;

  html_Operator div("DIV");
  div.set("ID", block_id.c_str());
  div.write_open(out);
  Write(out, "<TABLE CELLPADDING=\"0\" CELLSPACING=\"0\" BORDER=\"0\" CLASS=\"prf_rub_tbl\"><TR>");
  Write(out, "<TD CLASS=\"rub_td_OnOff\">");
  if (last_child_ < 0) {
    WritePicture(out, site, "lev_open_p_gr.png");
  } else {
    char command[160];
    std::snprintf(command, sizeof command, "%s(%s,%ld,%s)", open_ != 0 ? "CLOSE_co_rub" : "OPEN_co_rub",
                  block_id.c_str(), static_cast<long>(company_), code.c_str());
    char script[kScriptSize];
    if (!site->site_base()->command_script(script, sizeof script, command, true, false)) script[0] = '\0';
    html_Operator anchor("A");
    anchor.set("HREF", "#");
    anchor.set("onClick", script);
    anchor.write_open(out);
    WritePicture(out, site, open_ != 0 ? "lev_close_p.png" : "lev_open_p.png");
    anchor.write_close(out);
  }
  Write(out, "</TD>");
  write_name_cell(out, head_, "rub_td_RName");
  write_info_cells(out, head_);
  Write(out, "</TR>");
  if (open_ != 0) {
    for (int32_t i = 0; i <= last_child_; ++i) {
      Write(out, "<TR><TD CLASS=\"rub_td_OnOff\">");
      WritePicture(out, site, "pix_blank.png");
      Write(out, "</TD>");
      write_name_cell(out, children_[i], "rub_td_PName");
      write_info_cells(out, children_[i]);
      Write(out, "</TR>");
    }
  }
  Write(out, "</TABLE>");
  div.write_close(out);
}
