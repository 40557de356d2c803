// The commands of the company questionnaire page "pub_ank_ex": cF_applyAsIs opens it with the
// apply-as-is flag, cF_send_form checks, stores and mails the questionnaire (with a copy of the
// updated record of an edited company when a record folder is set). The site object's operations
// of these names forward here.
#ifndef BRZ_USERS_QUESTIONNAIRE_COMMANDS_H_
#define BRZ_USERS_QUESTIONNAIRE_COMMANDS_H_

#include <string>

#include "users/account_forms.h"
#include "users/form_2008_data.h"

inline constexpr char kQuestionnairePage[] = "pub_ank_ex";
// [DEFAULTS] setting: the folder of the updated records' copies (empty: none written).
inline constexpr char kFormRecordFolderKey[] = "form_record_folder";

// What the questionnaire commands need of the site object.
class questionnaire_site_abs {
 public:
  // The page state of the questionnaire: the apply-as-is flag and the products-added flag.
  virtual void set_apply_as_is(bool on) = 0;
  virtual void set_products_added(bool on) = 0;
  // The free products of the current editions (null when there are none) and the code of their
  // product classification.
  virtual questionnaire_products_abs* questionnaire_products() = 0;
  virtual const char* product_classification() = 0;
  // The start page by the data language ("index" or "index_en").
  virtual const char* index_page_name() = 0;

 protected:
  ~questionnaire_site_abs() = default;
};

// cF_applyAsIs: sets the apply-as-is flag; the page to show.
const char* open_questionnaire(questionnaire_site_abs* site);

// cF_send_form: the page to show: the questionnaire again when products were chosen, the request
// has no form, a check refused it or the office's mail did not go; else the start page with the
// success messages.
std::string cF_send_form(const user_command_context& context, questionnaire_site_abs* site);

// Writes the record copy of an edited questionnaire into the folder as a new file
// "<base>-<id>-<yyyymmdd-hhmmss>-<n>.bbe" (never over an earlier one); its path, "" when none was
// written.
std::string write_record_copy(const form_2008_data& list, const char* folder, questionnaire_site_abs* site,
                              ExDBSet* set);

#endif  // BRZ_USERS_QUESTIONNAIRE_COMMANDS_H_
