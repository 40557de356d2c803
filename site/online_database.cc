// OPENDB(inet): the on-line database. Without contact data (outside the run from removable media)
// the personal-data form in its brief mode; else the start address of the database on the
// publisher's service, to which the page then goes (only an http or https address). The database
// panel in both cases.
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/localiser.h"
#include "engine/win_shell.h"
#include "html/html_escape.h"
#include "html/swap_channel.h"
#include "online/online_start_url.h"
#include "pages/site_helpers.h"
#include "site/brz9_2007.h"
#include "text/log_file.h"
#include "users/brz9_2007_user.h"

bool brz9_2007::open_online_database(const char* code, const char* argument) {
  close_db();
  brz9_2007_user* user = request_user();
  if (user != nullptr && !user->has_contact_data() && run_mode() != rtMode_HDD_RUN_ONLY) {
    return show_personal_data_dialog(3);
  }
  std::string address;
  online_start_url(&address, code, argument);
  if (address.size() > kStartUrlMax || !is_http_address(address.c_str())) {
    Brz_WriteToLogFile("OPENDB(inet) - no web address of the on-line database");
  } else {
    const std::string script =
        "{window.location='" + html_escape(HtmlEscape::kJsString, address.c_str()) + "'}";
    htm_SWAP_ansver* answer = dynamic_cast<htm_SWAP_ansver*>(current_page());
    if (answer != nullptr) answer->add_script(script.c_str(), true);
    else if (window_ != nullptr) window_->navigate(address.c_str());
    else Brz_WriteToLogFile("OPENDB(inet) - a whole page without a window: the address is not opened");
  }
  show_database_panel(false);
  return end_request();
}
