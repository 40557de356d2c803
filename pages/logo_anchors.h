// The ways back beside the main logo: the go-home, back-to-list and back-to-company anchors, each
// the block "div_logo_cmds" written through a small corrector that fills in its link and text, and
// the guest toolbar that invites a guest to create an account.
#ifndef BRZ_PAGES_LOGO_ANCHORS_H_
#define BRZ_PAGES_LOGO_ANCHORS_H_

#include <cstdint>

#include "html/element_writers.h"
#include "html/htm_bin_corrector.h"
#include "lexicon/built_in_texts.h"

class HTML_Sream;
class OutputSream;
class brz9j_scheme_abs;
class page_site_abs;

// One anchor of "div_logo_cmds": "a_logo_cmds" gets the link of the anchor's question, the span
// "txt_logo_cmds" its talk text; every other element the scheme's own corrections.
class logo_anchor_abs : public pg_scheme_Frag {
 public:
  explicit logo_anchor_abs(brz9j_scheme_abs* scheme);
  bool on_call(const char* /*text*/) override { return false; }
  void on_tag(const char* tag, const char* id) override;
  void after_tag(const char* /*tag*/, const char* /*id*/) override {}
  bool on_span_text(const char* id, char* text, int32_t size, uint8_t* language) override;

 protected:
  // The anchor's link (href and onClick, size bytes each) and its text.
  virtual void link(char* href, char* onclick, size_t size) = 0;
  virtual const BuiltInText& text() const = 0;
  brz9j_scheme_abs* scheme() const { return scheme_; }

 private:
  brz9j_scheme_abs* scheme_;
};

class anchor_GO_HOME : public logo_anchor_abs {
 public:
  using logo_anchor_abs::logo_anchor_abs;

 protected:
  void link(char* href, char* onclick, size_t size) override;
  const BuiltInText& text() const override;
};

class anchor_TO_LIST : public logo_anchor_abs {
 public:
  using logo_anchor_abs::logo_anchor_abs;

 protected:
  void link(char* href, char* onclick, size_t size) override;
  const BuiltInText& text() const override;
};

class anchor_TO_CO : public logo_anchor_abs {
 public:
  using logo_anchor_abs::logo_anchor_abs;

 protected:
  void link(char* href, char* onclick, size_t size) override;
  const BuiltInText& text() const override;
};

// The anchors that apply, in the order go-home, back-to-list, back-to-company, each as one
// "div_logo_cmds" block.
void write_logo_anchors(brz9j_scheme_abs* scheme, OutputSream* out);

// The guest toolbar: a DIV of class "wrkTollBar_guest" holding the toolbar "wtbXX22" (written
// without a table) with the link "Зарегистрируйтесь!" (NEWREG) and the invitation text.
class first_reg_info2 : public html_element_Operator_abs {
 public:
  first_reg_info2(HTML_Sream* stream, page_site_abs* site);
  void write_content(OutputSream* out) override;

 private:
  page_site_abs* site_;
};

#endif  // BRZ_PAGES_LOGO_ANCHORS_H_
