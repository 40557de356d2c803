// Print and export of a shown list, taken from a navigation before it reaches the engine: a PRINT
// that came as a query is posted again as form data (the re-post page), and PRINT2, EXPORT2 and
// their on-line forms remember the page's marks and go to the window's report hosts; the browser
// does not navigate for them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "site/brz9_2007.h"
#include "site/brz9_2007_main.h"
#include "text/log_file.h"

namespace {

// Appends one hidden field of the re-post form.
bool append_field(const char* name, const char* value, void* user) {
  auto* page = static_cast<std::string*>(user);
  *page += "<input type=\"hidden\" name=\"";
  *page += html_escape(HtmlEscape::kHtmlAttr, name);
  *page += "\" value=\"";
  *page += html_escape(HtmlEscape::kHtmlAttr, value != nullptr ? value : "");
  *page += "\">\n";
  return true;
}

}  // namespace

bool brz9_2007::intercept_print_export(DecodInput* fields, const char* text, bool posted, bool* cancel) {
  bool own_cancel = false;
  if (cancel == nullptr) cancel = &own_cancel;
  *cancel = false;
  if (fields == nullptr) return false;
  const char* command = fields->Find("usr_data", "");
  if (std::strcmp(command, "PRINT") == 0) {
    if (posted) return false;
    const char* address = module_ != nullptr ? module_->own_script_url(true) : "";
    repost_page_ = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title></title></head>\n"
                   "<body onload=\"document.forms[0].submit();\">\n<form method=\"post\" action=\"";
    repost_page_ += html_escape(HtmlEscape::kHtmlAttr, address);
    repost_page_ += "\">\n";
    fields->scan_all(&repost_page_, append_field);
    repost_page_ += "</form>\n</body></html>\n";
    return true;
  }
  const bool exporting = std::strcmp(command, "EXPORT2") == 0 || std::strcmp(command, "EXPORT2_Online") == 0;
  const bool printing = std::strcmp(command, "PRINT2") == 0 || std::strcmp(command, "PRINT2_Online") == 0;
  if (!exporting && !printing) return false;
  *cancel = true;
  if (window_ == nullptr) {
    Brz_WriteToLogFile("intercept_print_export - no window: the report is cancelled");
    return true;
  }
  remember_marked_items(fields);
  const bool online = std::strstr(command, "_Online") != nullptr;
  char page[16];
  std::snprintf(page, sizeof page, "%ld", std::strtol(fields->Find("CLPg0", "0"), nullptr, 10));
  const char* session = fields->Find("SSr", "");
  const char* list = fields->Find("CHFL", "");
  const char* order = fields->Find("LORD", "def");
  if (exporting) window_->export_report(session, text != nullptr ? text : "", online, list, order, page);
  else window_->print_report(session, text != nullptr ? text : "", online, list, order, page);
  return true;
}

bool brz9_2007_main::intercept_request(DecodInput* fields, const char* text, bool posted, bool* cancel) {
  if (cancel != nullptr) *cancel = false;
  return site_ != nullptr && site_->intercept_print_export(fields, text, posted, cancel);
}
