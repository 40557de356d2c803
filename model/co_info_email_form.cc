// The e-mail link of a company and its hidden mail form, and escape_backslashes.
//
// The form written for the address a@b.ru of company 7 (blocks numbered 3 and 4 by the page):
//   <br><a href="#" onClick="<open script>">e-mail</a><div CLASS="stk_em_div" ID="dv_3">
//   <textarea NAME="dv_4" ROWS="4" COLS="42"></textarea><INPUT TYPE="button" VALUE="send"
//   onClick="<SENDMAIL($PROFILE,7,<position>,co_7,dv_4,a@b.ru) script>"><a href="#"
//   onClick="{offEl('dv_3');return false;}">close</a></div>
// (one line). An unregistered user gets the "NEWREG" script in both places.
#include <cstdio>
#include <cstring>

#include "html/html_escape.h"
#include "model/co_info.h"
#include "model/co_info_host.h"

namespace {

// Appends the escaped attribute value and its closing quote.
void append_value(std::string* out, const std::string& value) {
  html_escape_append(out, HtmlEscape::kHtmlAttr, value.data(), value.size());
  out->push_back('"');
}

}  // namespace

std::string co_first_mail_address(const char* text) {
  std::string out;
  const char* p = text != nullptr ? text : "";
  while (*p == ' ' || *p == '\t') ++p;
  for (; *p != '\0' && *p != ',' && *p != ';' && *p != ' ' && *p != '\t'; ++p) {
    if (!co_left_out_of_argument(*p)) out.push_back(*p);
  }
  return out;
}

int32_t escape_backslashes(std::string* out, const char* text) {
  out->clear();
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    out->push_back(*p);
    if (*p == '\\') out->push_back('\\');
  }
  return static_cast<int32_t>(out->size()) - 1;
}

void brz9_co_info::write_email_form(std::string* out, const char* address) {
  if (host_ == nullptr) return;
  const bool registered = host_->user_registered();
  char block_id[32];
  std::snprintf(block_id, sizeof block_id, "dv_%ld",
                static_cast<long>(host_->next_element_number()));
  std::string open_script;
  if (registered) {
    open_script = std::string("{el=document.getElementById('") + block_id +
                  "');el.style.display='block';return false;}";
  } else {
    host_->command_script(&open_script, "NEWREG", false);
  }
  char field_name[32];
  std::snprintf(field_name, sizeof field_name, "co_%ld", static_cast<long>(map_index_));
  char area_name[32];
  std::snprintf(area_name, sizeof area_name, "dv_%ld",
                static_cast<long>(host_->next_element_number()));
  std::string send_script;
  if (registered) {
    const std::string command = "SENDMAIL($PROFILE," + std::to_string(map_index_) + "," +
                                std::to_string(list_position_) + "," + field_name + "," +
                                area_name + "," + co_first_mail_address(address) + ")";
    host_->command_script(&send_script, command.c_str(), true);
  } else {
    send_script = open_script;
  }
  const std::string close_script = std::string("{offEl('") + block_id + "');return false;}";

  // The elements are the program's own: only the scripts are data and are escaped.
  out->append("<br><a href=\"#\" onClick=\"");
  append_value(out, open_script);
  out->append(">e-mail</a><div CLASS=\"stk_em_div\" ID=\"");
  out->append(block_id);
  out->append("\"><textarea NAME=\"");
  out->append(area_name);
  out->append("\" ROWS=\"4\" COLS=\"42\"></textarea>");
  out->append("<INPUT TYPE=\"button\" VALUE=\"send\" onClick=\"");
  append_value(out, send_script);
  out->append("><a href=\"#\" onClick=\"");
  append_value(out, close_script);
  out->append(">close</a></div>");
}
