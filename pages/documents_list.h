// brz9_2007_documents_list: the page of a result list in the user's list style ("def_Sticker"
// cards, "tbl1" table rows, "2col" two columns): the navigator above and below, the table and
// column tags of the style, and one company at a time (the card, the row or the cell, written by
// the renderers of pages/list_renderers.cc). The sticker zone also calls write_document to
// rewrite one card in place (without its wrapping DIV).
//
// What the list page needs of the site beyond its page view is documents_list_site_abs; the site
// implements it.
#ifndef BRZ_PAGES_DOCUMENTS_LIST_H_
#define BRZ_PAGES_DOCUMENTS_LIST_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/doc_list.h"
#include "lexicon/built_in_texts.h"
#include "pages/card_mail_form.h"

class HTML_Sream;
class XModule_abs;
class OutputSream;
class brz9_PE_db;
class brz9_co_info;
class brz9_co_info_host;
class brz9j_scheme_site;
class text_checker;

// The three list styles.
inline constexpr char kStyleSticker[] = "def_Sticker";
inline constexpr char kStyleTwoColumns[] = "2col";
inline constexpr char kStyleTable[] = "tbl1";
// The card's talk texts.
inline constexpr BuiltInText kCardViewMore{"view_more", "еще"};
inline constexpr BuiltInText kCardDiscovered{"discovered", "найдено: "};
inline constexpr BuiltInText kCardApproximate{"diskov_approx", "нестрогое соответствие"};
// The separator between a company's name and its short legal form (program markup).
inline constexpr char kNameSeparator[] = "&nbsp;&#149;&nbsp;";

class documents_list_site_abs {
 public:
  virtual ~documents_list_site_abs() = default;
  // The pages' view of the site: the router, the database, the request's user.
  virtual brz9j_scheme_site* scheme_site() = 0;
  // The company facade's host and the paid entries of the open edition (null: none).
  virtual brz9_co_info_host* co_info_host() = 0;
  virtual brz9_PE_db* paid_entries() = 0;
  // The site's text checker, made on first use.
  virtual text_checker* get_text_checker() = 0;
  // Whether the body zone's current result list was made by a search over all data.
  virtual bool found_over_all_data() = 0;
  // The page address of a picture as the facade gives it; empty when it cannot be served.
  virtual std::string picture_address(const std::string& picture) = 0;
  // The site's debug message (written only while its trace is on).
  virtual void debug_message(const char* text) = 0;
  // The page's form-element number.
  virtual void set_form_element_number(int32_t number) = 0;
};

class brz9_2007_documents_list : public brz_documents_list_abs {
 public:
  static constexpr size_t kStyleSize = 32;
  static constexpr size_t kElementIdSize = 32;

  // Over the site and a list (not owned; null: none): 16 documents a page when several_a_page,
  // else one; the request of the site's user; one-document view when not several_a_page. The
  // style is copied (cut to 31 characters).
  brz9_2007_documents_list(documents_list_site_abs* site, brz_list_abs* list, bool several_a_page,
                           const char* style);

  // The page: two columns for "2col", else one; no single document.
  void write_page(HTML_Sream* context, OutputSream* out);

  // One company: the style and the element id "co_%.8X" of the company kept; with wrap a DIV of
  // the style's class and that id around it; the card, the fixed text "sticker 2 column", the
  // table row, or nothing for another style.
  void write_document(HTML_Sream* context, OutputSream* out, int32_t company, int32_t index,
                      const char* checkbox_id, bool marked, bool brief, const char* style, bool wrap);
  // The card ("def_Sticker") and the table row ("tbl1") of a company.
  void write_sticker(HTML_Sream* context, OutputSream* out, int32_t company, int32_t index,
                     const char* checkbox_id, bool marked, bool brief);
  void write_table_row(HTML_Sream* context, OutputSream* out, int32_t company, int32_t index,
                       const char* checkbox_id, bool marked, bool brief);

  void wr_navigator(HTML_Sream* context, OutputSream* out, const brz_navigator_info& info) override;
  void on_list_table(HTML_Sream* context, OutputSream* out) override;
  void off_list_table(HTML_Sream* context, OutputSream* out) override;
  void on_list_column(HTML_Sream* context, OutputSream* out, int32_t column) override;
  void off_list_column(HTML_Sream* context, OutputSream* out, int32_t column) override;
  // write_document of the item's company with the brief flag, the list's style and the DIV.
  void write_doc_sticker_ex(HTML_Sream* context, OutputSream* out, const void* record, int32_t index,
                            const char* checkbox_id, bool marked) override;

  const char* style() const { return style_; }
  const char* element_id() const { return element_id_; }

 private:
  // The company loaded for the list (day-log event 7), to be read whole or (for the getters of a
  // card) only in the parts a card shows; false when it cannot be read.
  bool load(brz9_co_info* company, int32_t number, int32_t index, bool marked, bool whole);
  // A text run of the language in class "NONE" (marked: the search's words highlighted).
  void write_text(HTML_Sream* context, OutputSream* out, uint8_t language, const char* text, bool marked);
  // The name and short legal form of the company with the "VCo" link around them; false without a
  // name.
  bool write_name(HTML_Sream* context, OutputSream* out, brz9_co_info* company, uint8_t language);
  // The same for a name and script asked already (the name's parts split by the separator byte).
  void write_named(HTML_Sream* context, OutputSream* out, uint8_t name_language, const std::string& name,
                   const std::string& script);
  // The card's parts.
  void write_card_head(HTML_Sream* context, OutputSream* out, brz9_co_info* company, int32_t number,
                       int32_t index, const char* checkbox_id, bool marked, bool brief, uint8_t language,
                       int32_t* cells, bool* has_mail);
  void write_contacts(HTML_Sream* context, OutputSream* out, brz9_co_info* company, uint8_t language);
  void write_business(HTML_Sream* context, OutputSream* out, brz9_co_info* company, int32_t index,
                      bool brief, uint8_t language);
  void write_found_line(HTML_Sream* context, OutputSream* out, brz9_co_info* company, uint8_t language);
  // A talk text of the card in the language the tables give.
  void talk(const BuiltInText& text, uint8_t* language, char* out, size_t size);
  // The command's script (partial: through the hidden swap frame); empty when it does not fit.
  void command_script(char* script, size_t size, const char* command, bool partial);
  // IMG of a picture of the module's "pic" folder, with VSPACE and HSPACE 0 and no size; the tag of
  // each picture is made once for the list's cards.
  void write_picture(XModule_abs* module, OutputSream* out, const char* file);
  // A cell holding one picture.
  void write_picture_cell(XModule_abs* module, OutputSream* out, const char* file);

  documents_list_site_abs* list_site_;
  // The IMG tags written, by picture file (the cards' pictures all lie in the module's "pic" folder).
  std::unordered_map<std::string, std::string> picture_tags_;
  // The file of the picture being written, kept so that looking up its tag copies into held room.
  std::string picture_file_;
  // The texts of the cards' mail forms, made for the first card with one.
  std::optional<mail_form_texts> mail_texts_;
  kept_link_text mail_link_text_;  // the "e-mail" of the cards' mail links
  char style_[kStyleSize] = {};
  char element_id_[kElementIdSize] = {};
};

#endif  // BRZ_PAGES_DOCUMENTS_LIST_H_
