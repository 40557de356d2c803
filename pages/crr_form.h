// brz9j_crr_form: the corrector of the company questionnaire page "pub_ank_ex": it loads the
// questionnaire (from the request, a company, a saved record or the user's store) and writes the
// template's "page_content" with the form's values, the shown and hidden parts of a new or a
// known company, the buttons of the product step and the rows of the products already chosen;
// cF_fpb_stru, the record of the row being written.
#ifndef BRZ_PAGES_CRR_FORM_H_
#define BRZ_PAGES_CRR_FORM_H_

#include <cstdint>
#include <string>

#include "html/directive_organiser.h"
#include "users/form_2008_data.h"

class OutputSream;
class brz9j_scheme_abs;
class brz9j_scheme_site;
class htm_bin_processor_abs;

// The free-products row being written: its element names, value, marks and clearing script.
struct cF_fpb_stru {
  std::string div_id;
  std::string number;
  std::string value_name;
  std::string value;
  char pd_code = 'P';
  std::string pd_name;
  char e_code = '\0';
  std::string e_name;
  char i_code = '\0';
  std::string i_name;
  std::string clear_script;

  // Every text empty, the P/D code 'P', the marks none.
  void clear();
};

// The most product rows the page writes (rows 0 to 2048).
inline constexpr int32_t kFormLastProductRow = 2048;

class brz9j_crr_form : public htm_bin_organiser_abs {
 public:
  // The corrector of the site (not owned) and of the page scheme that gives the regional offices
  // (not owned; may be null: no office options).
  brz9j_crr_form(brz9j_scheme_site* site, brz9j_scheme_abs* scheme);

  // Loads the form (from the request as submitted; else from the company that cF_aone_DataBase and
  // cF_aone_ID name; else from the record eCO saved; else from the user's store form.dat) and
  // writes the template's "page_content" through this corrector. False when nothing was written.
  bool write_form_content(OutputSream* out, htm_bin_processor_abs* engine);

  // The questionnaire's values, and whether it edits a company the database has.
  form_2008_data& form() { return form_; }
  bool known_company() const { return known_company_ != 0; }
  void set_known_company(bool known) { known_company_ = known ? 1 : 0; }
  const cF_fpb_stru& row() const { return row_; }

  // The template's texts converted for the page as the zones convert them.
  bool convert_text(char* destination, int32_t size, const char* source, uint8_t mode) override;
  // "cF_free_products": a row (template element "cF_fpb") for every product of the form.
  bool custom_directive(const char* name, int32_t last, const char* const* arguments) override;
  // The element corrections of the questionnaire.
  bool on_unhandled(int32_t event, const char* tag, const char* id, char* text, int32_t size,
                    uint8_t* mode) override;

 private:
  // The form's value of a tag ("" when absent) and whether it has one.
  std::string value_of(const std::string& tag, bool* present = nullptr) const;
  bool has_value(const char* tag) const;
  // The row record of product row i.
  void fill_row(int32_t i);
  // The hidden fields and the escape script after the start of "page_content".
  void write_page_fields();
  // The corrections by id before the attributes; false when the id has none.
  bool correct_by_id(const char* id);
  // The generic input: its value from the form, or the proposed "http://" and "+7".
  void correct_input(const char* id);
  // Sets a value of this page in Russian (converted for the page).
  void set_value(const char* attribute, const std::string& value);
  // The element shown (its template style dropped).
  void show_element();
  // The command script of a command as onClick.
  void set_command(const char* command);

  brz9j_scheme_site* site_;
  brz9j_scheme_abs* scheme_;
  form_2008_data form_;
  cF_fpb_stru row_;
  uint8_t known_company_ = 0;
  std::string select_;
};

#endif  // BRZ_PAGES_CRR_FORM_H_
