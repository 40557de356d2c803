// The site page: element helper scripts, the partial-page contract scripts and swap frame, the main
// form, the base layout of zones and the body of a site page.
#include "html/page_scripts.h"

#include <cstring>
#include <string>

#include "html/field_writers.h"
#include "html/html_escape.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "html/java_manager.h"
#include "html/page_services.h"
#include "text/log_file.h"

namespace {

void put(OutputSream* out, const char* text) { out->write(text, kPlainText); }
void put(OutputSream* out, const std::string& text) { out->write(text.c_str(), kPlainText); }
// Ends the script line with CR LF; put alone leaves it open, so that several pieces can form one
// line.
void line(OutputSream* out, const std::string& text) { put(out, text + "\r\n"); }

std::string js(const char* text) { return html_escape(HtmlEscape::kJsString, text); }

// The menu boxes call onElb and offEl from their header links, so these names and their single id
// argument must stay as they are. Each helper quietly does nothing when the element is missing.
constexpr const char* kElementHelpers[] = {
    "function onEl(elId) {el=document.getElementById(elId);if(el)el.style.display='inline';}",
    "function onElb(elId) {el=document.getElementById(elId);if(el)el.style.display='block';}",
    "function offEl(elId) {el=document.getElementById(elId);if(el)el.style.display='none';}",
    "function chkel(elId) {el=document.getElementById(elId);if(el)el.checked=true;}",
    "function uchkel(elId) {el=document.getElementById(elId);if(el)el.checked=false;}",
};

}  // namespace

void brz_page_info_abs::write_element_helpers(OutputSream* out) {
  for (const char* helper : kElementHelpers) line(out, helper);
  write_more_head_script(out);
}

// --- the contract scripts and the swap frame ---

htm_SWAP_page_accessories::htm_SWAP_page_accessories(UNIPAGE* page, const char* frame_style,
                                                     htm_SWAP_project_abs* project)
    : page_(page),
      frame_style_(frame_style ? frame_style : ""),
      has_frame_style_(frame_style != nullptr),
      project_(project) {}

const char* htm_SWAP_page_accessories::frame_style() {
  // The flag separates "no style given" from an empty one: null gives this default, while "" is
  // passed on as an empty style.
  return has_frame_style_ ? frame_style_.c_str() : "border:1px;width:126px;height:92px;";
}

void htm_SWAP_page_accessories::write_head_script(OutputSream* out) {
  if (skip_head_) return;
  // Both values are placed between single quotes in the scripts below, so they are escaped as
  // JavaScript strings first.
  std::string token = js(page_->user()->session_code());
  std::string script_url = js(page_->module()->own_script_url(true));

  line(out, "now = new Date();");
  line(out, "seed = now.getTime();");
  line(out, "function randomX(range) {");
  // A generator seeded with the page's load time. The product stays below about 2.3e12, within the
  // whole numbers JavaScript holds exactly. With seed 1 the next seed is 492114, and
  // randomX(2000000) returns 492114; results run from 0 to range - 1.
  line(out, "seed = ((seed % 4652353) * 492113) + 1;");
  line(out, "return(seed % range);");
  line(out, "}");

  line(out, "function can_SWAP() {");
  // The SWAP field of the form written by write_frame is the lock: '0' is free, anything else
  // busy. Pages with these scripts therefore need that frame block too.
  put(out, "if (document.dtexcX17_lock.SWAP.value != '0') {");
  // With the alert, a busy channel stays locked and these functions never free it, so the release
  // has to come from elsewhere. Without it, the call that finds the lock set clears it and is
  // itself dropped; the next call goes through.
  put(out, busy_alert_ ? "alert('channel busy\\nwait please...');"
                       : "document.dtexcX17_lock.SWAP.value = '0';");
  line(out, "return false;}");
  line(out, "return true;");
  line(out, "}");
  line(out, "");

  line(out, "function call_submit(frm_name,proc_label,fun_id,usr_data) {");
  line(out, "if (can_SWAP() == false) return;");
  line(out, "frm = document.getElementById(frm_name);");
  line(out,
       "if (frm == null) { alert('call_submit ERROR!\\n' + frm_name + '\\n' + proc_label + '\\n' + "
       "fun_id + '\\n' + usr_data);return;}");
  // The lock is taken only after the form was found; otherwise a wrong form name would leave the
  // channel busy. Without the busy alert a submit does not take the lock at all.
  if (busy_alert_) line(out, "document.dtexcX17_lock.SWAP.value = '1';");
  if (!no_token_) line(out, "frm.SSr.value='" + token + "';");
  // The form must have the fields procX17, fun_id and usr_data, and also SSr unless the token is
  // left out.
  line(out, "frm.procX17.value=proc_label;");
  line(out, "frm.fun_id.value=fun_id;");
  line(out, "frm.usr_data.value=usr_data;");
  line(out, "frm.submit();");
  line(out, "}");
  line(out, "");

  line(out, "function call_swap(cgi_cmd_line) {");
  line(out, "if (can_SWAP() == false) return;");
  line(out, "el = document.getElementById('a_dtexcX17');");
  line(out, "if (el == null) {alert('call_swap: NO iframe dtexcX17'); return;}");
  // Unlike call_submit, a swap takes the lock in both alert modes, and again only once its element
  // is known to exist.
  line(out, "document.dtexcX17_lock.SWAP.value = '1';");
  line(out, "var tmst = randomX(2000000);");
  if (no_token_) {
    line(out, "el.href = '" + script_url + "?tmst=' + tmst + cgi_cmd_line;");
  } else {
    // The changing tmst makes the address differ between calls, so a cached answer is not shown
    // again. cgi_cmd_line is joined on directly and must bring its own "&": with tmst 492114,
    // '&x=1' gives "tmst=492114&x=1".
    line(out, "el.href = '" + script_url + "?SSr=" + token + "&tmst=' + tmst + cgi_cmd_line;");
  }
  // The click follows the hidden link of write_frame, whose target is the iframe, so the answer
  // loads there and the page itself stays.
  line(out, "el.click();}");

  line(out, "function dspid(id,dsp) {");
  line(out, "el = document.getElementById(id);");
  line(out, "if (el == null) alert('dspid: NO element! (' + id + ')');");
  line(out, "if (dsp == 1) el.style.display='block';");
  line(out, "else el.style.display='none';");
  line(out, "}");

  line(out, "function clsid(id,cls) {");
  line(out, "el = document.getElementById(id);");
  line(out, "if (el == null) alert('clsid: NO element! (' + id + ')');");
  line(out, "el.className=cls;");
  line(out, "}");

  line(out, "function zscroll() {");
  line(out, "document.body.scrollTop=0;");
  line(out, "}");

  if (project_ != nullptr) project_->spare0(out);
}

void htm_SWAP_page_accessories::write_frame(OutputSream* out, const char* swap_file,
                                            const char* swap_address, const char* argument) {
  // A processor found here is held until the release at the end, so an early return added in
  // between would have to release it as well.
  htm_SWAP_process_abs* handler = project_ ? project_->find_processor(nullptr) : nullptr;
  if (swap_file != nullptr && swap_file[0] != '\0') {
    htm_SWAP_ansver answer(swap_file, page_->module(), page_->user());
    if (argument != nullptr && std::strcmp(argument, "PgEmpty=yes") == 0) answer.set_empty(true);
    // The answer is written to the swap file before the iframe's tag goes out, so the file is
    // there when the browser asks for it.
    answer.write();
  } else {
    Brz_WriteToLogFile("htm_SWAP_page_accessories::write_frame: no swap file, no answer written");
  }
  // The address is preferred as the frame's source, with the file name as the fallback. When both
  // are empty, SRC is empty.
  const char* source = (swap_address != nullptr && swap_address[0] != '\0') ? swap_address : swap_file;

  html_Operator lock("FORM");
  lock.set("NAME", "dtexcX17_lock");
  lock.set("METHOD", "POST");
  lock.set("ACTION", page_->module()->own_script_url(true));
  lock.write_open(out);
  // The starting value "0" is what can_SWAP reads as free; any other value would block the first
  // call.
  write_hidden_field(out, "SWAP", "0");
  lock.write_close(out);

  html_Operator div("DIV");
  div.set("STYLE", "display:none");
  div.write_open(out);
  html_Operator anchor("A");
  anchor.set("ID", "a_dtexcX17");
  // The target has to equal the iframe's NAME below, and the anchor's ID the one call_swap looks
  // up; change them together.
  anchor.set("target", "dtexcX17");
  anchor.set("HREF", "#");
  anchor.write_open(out);
  put(out, "&nbsp;");
  anchor.write_close(out);
  div.write_close(out);

  html_Operator frame("iframe");
  frame.set("ID", "dtexcX17");
  frame.set("NAME", "dtexcX17");
  frame.set("STYLE", frame_style());
  frame.set("SRC", source ? source : "");
  frame.write_open(out);
  frame.write_close(out);

  if (handler != nullptr) project_->release_processor(handler);
}

// --- the site page ---

brz_page_abs::brz_page_abs(const char* page_file, const char* swap_file, const char* swap_address,
                           page_site_abs* site, htm_SWAP_project_abs* project)
    : htm_SWAP_ansver(page_file, site->module(), site->user()),
      site_(site),
      swap_file_(swap_file ? swap_file : ""),
      swap_address_(swap_address ? swap_address : ""),
      accessories_(this, "border:0px;width:0px;height:0px;", project) {
  // This selects the quiet form of can_SWAP, and with it a call_submit that does not lock. It has
  // to be set before the head script is written, since the flag is read at that moment.
  accessories_.set_busy_alert(false);
  if (page_stream() != nullptr) {
    java_Manager* scripts = page_stream()->java_manager();
    // The script manager is handed this page and its accessories_ member, not separate objects, so
    // it must not use them once the page is destroyed.
    scripts->add_user_text(static_cast<brz_page_info_abs*>(this));
    scripts->add_user_text(&accessories_);
  }
}

brz_page_abs::~brz_page_abs() = default;

bool brz_page_abs::user_font_style(char* face, char* size) {
  // has_fonts() decides between two sources: a page with its own fonts answers through
  // font_settings, any other page through the user's settings here. For a given page the other
  // method returns false.
  if (has_fonts()) return false;
  return site_->user()->font_settings(face, size);
}

bool brz_page_abs::font_settings(char* face, char* size, char* sizes, char* elements) {
  if (!has_fonts()) return false;
  return get_fonts(face, size, sizes, elements);
}

void brz_page_abs::write_SWAP_simple(htm_SWAP_ansver* page, HTML_Sream* /*page_stream*/,
                                     OutputSream* out, const char* zone) {
  const char* name = zone ? zone : "";
  html_Operator div("DIV");
  div.set("ID", name);
  div.set("STYLE", "display:inline");
  div.write_open(out);
  // Finds only items already added to the page; write_zone does that just before. An unknown zone
  // still gets its DIV, with the error text inside.
  htm_SWAP_item_abs* item = page->find_item(name);
  if (item != nullptr) {
    // The chain goes into the page in memory: its lines go to the log in one write.
    LogLineGroup lines;
    Brz_WriteToLogFile("write_SWAP_simple >>>");
    item->write_chain(out);
    Brz_WriteToLogFile("write_SWAP_simple <<<");
  } else {
    put(out, "ERROR: " + html_escape(HtmlEscape::kHtmlText, name) + "use on... function!");
  }
  div.write_close(out);
}

void brz_page_abs::write_zone(HTML_Sream* page_stream, OutputSream* out, const char* zone,
                              bool hooks) {
  if (hooks) site_->ZoneWriteBegin(out, zone);
  htm_SWAP_item_abs* item = site_->get_swap_item(zone);
  if (item != nullptr) {
    // The item is rendered and then added, so that write_SWAP_simple below can find it by the zone
    // name and write its chain. When the site has no item for the zone, the lookup still runs and
    // may find one added earlier.
    item->render(page_stream);
    add_item(item);
  }
  write_SWAP_simple(this, page_stream, out, zone);
  if (hooks) site_->ZoneWriteEnd(out, zone);
}

void brz_page_abs::write_page_scheme(HTML_Sream* page_stream, OutputSream* out) {
  write_zone(page_stream, out, "TOP1", true);
  write_zone(page_stream, out, "TOP2", true);
  html_Operator table("TABLE");
  table.set("CLASS", "tblmain");
  table.set("CELLPADDING", "0");
  table.set("CELLSPACING", "0");
  table.set("BORDER", "0");
  html_Operator row("TR");
  html_Operator side("TD");
  side.set("CLASS", "tdvc");
  // The side cell spans both rows, which is why the second row holds only the foot cell.
  side.set("ROWSPAN", "2");
  html_Operator body("TD");
  body.set("CLASS", "tdbdy");
  html_Operator foot("TD");
  foot.set("ID", "tdft");

  table.write_open(out);
  row.write_open(out);
  side.write_open(out);
  write_zone(page_stream, out, "VTBC", true);
  side.write_close(out);
  body.write_open(out);
  write_zone(page_stream, out, "BODY", true);
  body.write_close(out);
  row.write_close(out);
  row.write_open(out);
  foot.write_open(out);
  write_zone(page_stream, out, "FOOT", true);
  foot.write_close(out);
  row.write_close(out);
  table.write_close(out);
}

void brz_page_abs::write_BODY(OutputSream* out) {
  Brz_WriteToLogFile(">>> brz_page_abs::write_BODY");
  HTML_Sream* context = page_stream();
  htm_SWAP_FORM_abs* form = site_->page_form();
  // Built in any case, but used only when the site supplies no form; it lives to the end of the
  // method, past write_form_end.
  brz_htm_SWAP_FORM own_form(site_->module(), site_->user());
  if (form == nullptr) form = &own_form;
  form->write_form_start(out);
  write_page_scheme(context, out);
  site_->write_state_fields();
  // SSHN comes after the state fields and before the form's end, so fields it writes are submitted
  // with the form. It runs without the site's begin and end hooks.
  write_zone(context, out, "SSHN", false);
  form->write_form_end(out);
  // Must follow the form's end: write_frame opens a form of its own for the lock, and HTML forms
  // cannot be nested. The argument makes the first swap answer an empty one.
  accessories_.write_frame(out, swap_file_.c_str(), swap_address_.c_str(), "PgEmpty=yes");
  Brz_WriteToLogFile("<<< brz_page_abs::write_BODY");
}
