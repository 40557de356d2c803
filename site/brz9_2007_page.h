// brz9_2007_page: the site's page. It adds the site's script file, fonts and style sheets to the
// page head, writes the page body through the page scheme over the template set, and carries the
// script that lets the user choose the criterion of a list operation (ULOP_java).
#ifndef BRZ_SITE_BRZ9_2007_PAGE_H_
#define BRZ_SITE_BRZ9_2007_PAGE_H_

#include <cstdint>

#include "html/java_manager.h"
#include "html/page_scripts.h"

class brz9_2007;

// The operand script of the list operations: onClick_ADD, onClick_LIM, onClick_EXC and vsc_ULOP.
class brz9_2007_ULOP_java : public ULOP_java {
 public:
  explicit brz9_2007_ULOP_java(brz9_2007* site);

  bool has_head_script() override { return true; }
  bool has_body_start_script() override { return false; }
  bool has_body_end_script() override { return false; }
  void write_head_script(OutputSream* out) override { write_script(out); }
  void write_script(OutputSream* out);

 private:
  brz9_2007* site_object_;
};

// The style sheets of the page, one after the other.
class add_brz9_css {
 public:
  // The next name of "pgscem_r.css;brz9j.css"; false when they are used up.
  bool next(char* name, size_t size);

 private:
  int index_ = 0;
};

class brz9_2007_page : public brz_page_abs {
 public:
  brz9_2007_page(const char* page_file, const char* swap_file, const char* swap_address,
                 brz9_2007* site, htm_SWAP_project_abs* project);

  bool has_fonts() override { return true; }
  // "Verdana,Arial", "13px", the sizes from 9px to 32px, "td".
  bool get_fonts(char* face, char* size, char* sizes, char* elements) override;
  // "<base address>/lib/<name>" of each style sheet.
  bool first_css(char* buffer) override;
  bool next_css(char* buffer) override;
  // The home address in the Internet modes; on the desktop the page frame writes the program
  // folder's own address instead (write_page_scheme), so relative addresses of the templates
  // resolve into the program folder.
  bool write_base() override { return !own_base_; }
  void write_page_scheme(HTML_Sream* page_stream, OutputSream* out) override;

 private:
  bool css_address(char* buffer);

  brz9_2007* site_object_;
  brz9_2007_ULOP_java ulop_;
  add_brz9_css css_;
  bool own_base_ = false;
};

#endif  // BRZ_SITE_BRZ9_2007_PAGE_H_
