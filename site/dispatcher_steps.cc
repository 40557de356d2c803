// The dispatcher's shared steps: the portion folder, "list or index", the search into the list,
// the zone redraw, the ways back (to the view, to the company, to the list), the company by
// reference or list position, the list operations' second operand and the body's dialogs.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "html/html_escape.h"
#include "platform/file_system.h"
#include "site/brz9_2007.h"
#include "pages/body_dialog.h"
#include "site/screen_zone.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

}  // namespace

// Builds the folder path cache/__portions/name/number, where the cache folder comes from the
// "companies_cashe" setting. The name becomes a path component, so anything but a plain name is
// refused before it is joined. On false nothing has been written to path.
bool brz9_2007::portion_folder(const char* name, int32_t number, bool create, char* path, size_t size) {
  if (!brz::fs::IsPlainName(name) || size == 0) return false;
  char cache[kPathSize] = {};
  if (module_ != nullptr) module_->read_setting("DATABASE", "companies_cashe", cache, sizeof cache, "");
  // An empty setting falls back to the database folder. Without a module both sources are skipped,
  // cache stays empty and the method gives up below.
  if (cache[0] == '\0' && module_ != nullptr && module_->database_folder() != nullptr) {
    StrCheckCopy(cache, module_->database_folder(), sizeof cache);
  }
  if (cache[0] == '\0') return false;
  const std::string levels[] = {
      brz::fs::JoinPath(cache, "__portions"),
      brz::fs::JoinPath(brz::fs::JoinPath(cache, "__portions"), name),
      brz::fs::JoinPath(brz::fs::JoinPath(brz::fs::JoinPath(cache, "__portions"), name), std::to_string(number)),
  };
  // The length is checked before any folder is made, so a path that cannot be handed back leaves
  // nothing on disk. Equality is refused too, because the terminating zero needs a byte: a size of
  // 100 takes at most 99 characters.
  if (levels[2].size() >= size) return false;
  if (create) {
    // The levels run from the outermost inwards, so each parent exists before its child. A failure
    // stops the loop, and the outer folders already made stay.
    for (const std::string& level : levels) {
      if (!brz::fs::MakeFolder(level.c_str())) return false;
    }
  }
  StrCheckCopy(path, levels[2].c_str(), size);
  return true;
}

void brz9_2007::drop_to_index() {
  drop_zones();
  set_static_page_name(index_page_name());
}

// The result is true on both ways out: it says that a page was chosen, not that the list could be
// shown.
bool brz9_2007::list_or_index(bool rewrite_order) {
  if (show_list(rewrite_order)) return true;
  drop_to_index();
  return true;
}

bool brz9_2007::search_into_list(const char* kind, const char* value) {
  ensure_zones();
  drop_result_lists();
  const bool found = search_into_result(kind, value);
  // The pending list operation is applied only after a search that found something. A failed
  // search or an operation that returns 0 leads to the index page, and the request still counts as
  // handled.
  if (!found || apply_list_operation() == 0) {
    drop_to_index();
    return true;
  }
  return list_or_index();
}

// False means that the zone was not redrawn here and the caller must go on. That is the answer for
// "SGUIDE" and "PROFILE" without the flag, for "PROFILE" without a current list, and for the name
// "DIALOG" that open_dialog sets.
bool brz9_2007::redraw_zone(bool flag) {
  const char* kind = zone_name();
  if (flag && Is(kind, "SGUIDE")) return guide_process_request(kind);
  if (flag && Is(kind, "PROFILE") && list_name()[0] != '\0') {
    ensure_zones();
    if (!show_profile(-1, false)) drop_to_index();
    return true;
  }
  for (const char* guide : {"PS", "GEO", "EMPL", "CPTL", "TURN", "ULIST"}) {
    if (Is(kind, guide)) {
      ensure_zones();
      // The guide's own result is dropped here, unlike for "SGUIDE" above, where it becomes the
      // answer.
      guide_process_request(kind);
      return true;
    }
  }
  return false;
}

void brz9_2007::clear_list_state() {
  set_current_item(-1);
  set_list_operation(nullptr);
  set_list_name(nullptr);
}

// Picks the page by what the session still holds, the most specific first: the current item of a
// list, the list, a remembered company, the index page. Without an open database only the database
// choice can be shown.
bool brz9_2007::return_to_view() {
  ensure_zones();
  if (!is_db_open()) {
    database_choice_page();
    return end_request();
  }
  set_list_operation(nullptr);
  bool keep_company = false;
  if (list_name()[0] != '\0' && current_item() >= 0) {
    if (!show_profile(current_item(), false)) drop_to_index();
  } else if (list_name()[0] != '\0') {
    list_or_index();
  } else if (has_company()) {
    const int32_t index = find_company(company_code_, company_number_);
    // The index comes from find_company, not from the current list, hence the flag true; positions
    // in the list go with false. A negative index means the company was not found, and it must not
    // reach show_profile.
    if (index < 0 || !show_profile(index, true)) drop_to_index();
  } else {
    drop_to_index();
    keep_company = true;
  }
  if (!keep_company) clear_company();
  return end_request();
}

// Prefers the current item of the list over the remembered company and forgets that company once
// the item is taken. When the remembered company itself is shown, it stays remembered. False, with
// the request not ended, means that there was neither.
bool brz9_2007::to_company() {
  set_list_operation(nullptr);
  if (list_name()[0] != '\0' && current_item() >= 0) {
    ensure_zones();
    if (!show_profile(current_item(), false)) drop_to_index();
    clear_company();
    return end_request();
  }
  if (!has_company()) {
    clear_company();
    return false;
  }
  ensure_zones();
  const int32_t index = find_company(company_code_, company_number_);
  if (index < 0 || !show_profile(index, true)) drop_to_index();
  return end_request();
}

bool brz9_2007::back_to_list() {
  ensure_zones();
  set_list_operation(nullptr);
  clear_company();
  // Without a list name the request is not ended here, so the caller has to do it, as
  // export_from_form does. The operation and the company are cleared by then in either case.
  if (list_name()[0] == '\0') return false;
  list_or_index();
  return end_request();
}

bool brz9_2007::view_company(const char* code, int32_t number) {
  // The company is remembered before the lookup, so it stays the current one even when the number
  // is not found. The code must not be null, as the error branch measures it.
  StrCheckCopy(company_code_, code, sizeof company_code_);
  company_number_ = number;
  const int32_t index = find_company(code, number);
  if (index >= 0) return view_company_at(index);
  // The page shows the message as it stands: the code from the request is escaped.
  const std::string shown = html_escape(HtmlEscape::kHtmlText, std::string(code, strnlen(code, 31)).c_str());
  const std::string text = "View Company ERROR! (VCo... " + shown + "::" + std::to_string(number) + ")";
  if (module_ != nullptr) module_->add_error_message(2, text.c_str());
  return false;
}

bool brz9_2007::view_list_company(int32_t position, const char* code, int32_t number) {
  ensure_zones();
  // The position in the list is tried first. The code and number serve only when that fails, and
  // an empty or unknown code ends on the index page.
  if (show_profile(position, false)) return end_request();
  // The list of an older page that the session no longer keeps: the company itself is shown.
  if (code[0] != '\0' && find_company(code, number) >= 0) return view_company(code, number);
  drop_to_index();
  return end_request();
}

bool brz9_2007::list_operation_command(const char* operation) {
  // The operation is stored before the criterion is looked at, because the search for codes 9 to
  // 13 applies it within this same request. For the guides it stays stored while the user chooses
  // a value.
  set_list_operation(operation);
  ensure_zones();
  const char* criterion = request_field("crit_ULOP");
  if (Is(criterion, "lst_ULIST")) {
    show_user_list_guide();
    return end_request();
  }
  const int32_t code = search_type_code(criterion);
  if (code == 3) {
    product_scheme_code();
    show_products_guide();
  } else if (code == 4) {
    show_geography_guide();
  } else if (code >= 6 && code <= 8) {
    show_range_guide(code);
  } else if (code >= 9 && code <= 13) {
    // These criteria have no guide to choose from: the search runs at once with the value "ALL". A
    // code that matches no branch, such as 5, only ends the request.
    search_into_list(criterion, "ALL");
  }
  return end_request();
}

bool brz9_2007::show_new_user_dialog() {
  ensure_zones();
  open_dialog(std::make_unique<BODY_dialog>(this, this, this, 3, 1));
  return end_request();
}

bool brz9_2007::show_personal_data_dialog(int32_t mode) {
  ensure_zones();
  open_dialog(std::make_unique<BODY_dialog>(this, this, this, 4, mode));
  return end_request();
}

bool brz9_2007::show_export_setup() {
  body_zone();
  open_dialog(std::make_unique<BODY_dialog>(this, this, this, 1, -1));
  return end_request();
}

// The body zone takes over the dialog. The zone name changes with it, so that later steps see a
// dialog and not the guide or profile shown before.
void brz9_2007::open_dialog(std::unique_ptr<zone_content_abs> dialog) {
  body_zone()->set_content(screenZone_BODY::kDialog, std::move(dialog));
  set_zone_name("DIALOG");
}

// On false neither output is touched, so the caller must test the result before reading them.
bool brz9_2007::current_company(int32_t* number, char* code, size_t size) {
  if (!has_company()) return false;
  *number = company_number_;
  StrCheckCopy(code, company_code_, size);
  return true;
}
