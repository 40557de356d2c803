// The site page and its script contract: brz_page_info_abs (element helper scripts and the page's
// fonts), htm_SWAP_page_accessories (the scripts call_submit, call_swap and their helpers, and the
// hidden swap frame "dtexcX17") and brz_page_abs (the main form "frm_brz", the page layout of zones,
// the state fields and the frame).
#ifndef BRZ_HTML_PAGE_SCRIPTS_H_
#define BRZ_HTML_PAGE_SCRIPTS_H_

#include <cstdint>
#include <string>

#include "html/java_manager.h"
#include "html/swap_channel.h"

class HTML_Sream;
class OutputSream;
class htm_SWAP_project_abs;
class page_site_abs;

// The page's own script part: the element helpers onEl, onElb, offEl, chkel and uchkel, and the
// page's fonts.
class brz_page_info_abs : public java_UserText {
 public:
  bool has_head_script() override { return true; }
  bool has_body_start_script() override { return false; }
  bool has_body_end_script() override { return false; }
  void write_head_script(OutputSream* out) override { write_element_helpers(out); }

  // The five helper functions, each on its own line, then write_more_head_script.
  void write_element_helpers(OutputSream* out);
  // More of the page's head script; nothing.
  virtual void write_more_head_script(OutputSream* /*out*/) {}
  // Whether the page has its own fonts; false.
  virtual bool has_fonts() { return false; }
  // The page's own face, size, size list and element list (buffer sizes as
  // UNIPAGE::font_settings); false.
  virtual bool get_fonts(char* /*face*/, char* /*size*/, char* /*sizes*/, char* /*elements*/) {
    return false;
  }
};

// The scripts of the partial-page contract and the hidden swap frame of a page.
class htm_SWAP_page_accessories : public java_UserText {
 public:
  // The frame style (null: the default one) is copied; page and project are not owned.
  htm_SWAP_page_accessories(UNIPAGE* page, const char* frame_style, htm_SWAP_project_abs* project);

  bool has_head_script() override { return true; }
  bool has_body_start_script() override { return false; }
  bool has_body_end_script() override { return false; }
  // randomX, can_SWAP, call_submit, call_swap, dspid, clsid, zscroll and the project's part;
  // nothing with the skip flag.
  void write_head_script(OutputSream* out) override;
  // The stored frame style, else "border:1px;width:126px;height:92px;".
  virtual const char* frame_style();

  // Writes the empty answer into the swap file ("PgEmpty=yes" as argument: no item list, no
  // script), then the lock form "dtexcX17_lock", the hidden anchor "a_dtexcX17" and the iframe
  // "dtexcX17" whose source is the swap address, else the swap file. Without a swap file no answer
  // is written (logged).
  void write_frame(OutputSream* out, const char* swap_file, const char* swap_address,
                   const char* argument);

  // With the busy alert a call while the lock is held shows "channel busy"; without it the call is
  // refused once and the lock is reset.
  void set_busy_alert(bool flag) { busy_alert_ = flag; }
  void set_skip_head_script(bool flag) { skip_head_ = flag; }
  // Leaves the session token out of call_submit and call_swap.
  void set_no_token(bool flag) { no_token_ = flag; }

 private:
  UNIPAGE* page_;
  std::string frame_style_;
  bool has_frame_style_;
  htm_SWAP_project_abs* project_;
  bool skip_head_ = false;
  bool busy_alert_ = true;
  bool no_token_ = false;
};

// A page of the site: the answer page base with the main form, the zones and the swap frame.
class brz_page_abs : public brz_page_info_abs, public htm_SWAP_ansver {
 public:
  // The page on page_file with the site's module and user; the accessories with the frame style
  // "border:0px;width:0px;height:0px;" and the busy alert off; the page's script part and the
  // accessories are registered with the page stream's script manager, in this order.
  brz_page_abs(const char* page_file, const char* swap_file, const char* swap_address,
               page_site_abs* site, htm_SWAP_project_abs* project);
  ~brz_page_abs() override;

  // None when the page has its own fonts, else the user's font face and size.
  bool user_font_style(char* face, char* size) override;
  // get_fonts when the page has its own fonts, else false.
  bool font_settings(char* face, char* size, char* sizes, char* elements) override;
  const char* body_id() override { return "BRZ_BODY"; }
  bool skip_body_attributes() override { return true; }
  // Site pages are centred.
  bool centered() override { return true; }
  void write_content(OutputSream* out) override { write_BODY(out); }

  // The page layout: zones TOP1 and TOP2, then the table "tblmain" of VTBC, BODY and FOOT.
  virtual void write_page_scheme(HTML_Sream* page_stream, OutputSream* out);
  // The main form with its hidden fields, the layout, the state fields, the zone "SSHN", the form
  // end, the swap frame.
  virtual void write_BODY(OutputSream* out);

  // The DIV of the zone holding the chain of the item registered on the page under that name, or
  // "ERROR: <zone>use on... function!" when none is.
  static void write_SWAP_simple(htm_SWAP_ansver* page, HTML_Sream* page_stream, OutputSream* out,
                                const char* zone);

  page_site_abs* site() const { return site_; }
  htm_SWAP_page_accessories* accessories() { return &accessories_; }

 protected:
  // Gets the site's item of the zone, renders it with the page stream as context, registers it
  // and writes it; the zone hooks around it when asked.
  void write_zone(HTML_Sream* page_stream, OutputSream* out, const char* zone, bool hooks);

 private:
  page_site_abs* site_;
  std::string swap_file_;
  std::string swap_address_;
  htm_SWAP_page_accessories accessories_;
};

#endif  // BRZ_HTML_PAGE_SCRIPTS_H_
