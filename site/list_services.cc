// The site's list services: list items and temporary lists over the open database, saving a
// result list with its day-log event, the user's saved lists, the selection of one criterion into
// a list with its event, the marks of a shown page, and the selections over the database's
// searches.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/decod_input.h"
#include "engine/doc_list.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/range_guides.h"
#include "pages/zeq_search.h"
#include "platform/after_answer.h"
#include "site/brz9_2007.h"
#include "site/list_selection.h"
#include "site/site_user.h"
#include "text/lang_names.h"
#include "text/str_copy.h"
#include "text/log_file.h"
#include "users/lg2_events.h"
#include "users/session_lists.h"
#include "users/temp_list.h"
#include "users/ulist_guide.h"
#include "users/user_list.h"

namespace {

constexpr BuiltInText kAllCompanies{"ALL_COMPANIES", "ВСЕ КОМПАНИИ"};

// The link role of a selection kind; 0 for a kind that is no link selection.
char link_role(const char* kind, const char* product_role) {
  // A product selection takes its role from the second argument: "D" gives '4', "P" '3', "S" '5',
  // and everything else, such as the "A" used when the request has no such field, gives '2'.
  if (std::strcmp(kind, "PS") == 0) {
    if (std::strcmp(product_role, "D") == 0) return '4';
    if (std::strcmp(product_role, "P") == 0) return '3';
    if (std::strcmp(product_role, "S") == 0) return '5';
    return '2';
  }
  static const struct {
    const char* kind;
    char role;
  } kRoles[] = {{"EMPL", '6'},    {"CPTL", '7'},    {"TURN", '8'},    {"all_IMP", '9'}, {"all_EXP", 'A'},
                {"all_EML", 'E'}, {"all_WWW", 'F'}, {"all_FAX", 'G'}};
  for (const auto& entry : kRoles) {
    if (std::strcmp(kind, entry.kind) == 0) return entry.role;
  }
  // With 0 select_by_link stops before it looks at a guide and leaves known false, so
  // select_into_list returns false without logging an event.
  return 0;
}

}  // namespace

bool zeq_list_selection::all_companies(brz_list_abs* list, int32_t region, uint8_t* language, char* title,
                                       size_t size) {
  zeq_search search(database_);
  return search.all_companies(list, region, language, title, size);
}

bool zeq_list_selection::companies_by_link(brz_list_abs* list, char role, int32_t item, int32_t region,
                                           uint8_t* language, char* title, size_t size) {
  zeq_search search(database_);
  return search.companies_by_link(list, role, item, region, language, title, size);
}

brz_list_item_abs* brz9_2007::new_id_handler() { return new brz_list_item_abs(); }

void brz9_2007::delete_id_handler(brz_list_item_abs* handler) { delete handler; }

// The list gets a null database while none is open. It is returned even when begin_new fails,
// which is only logged, and the caller owns it until it passes it to delete_temp_list or
// save_result_list.
brz_list_abs* brz9_2007::new_temp_list() {
  brz9_2007_user* user = request_user();
  auto* list = new brz9_temp_list(this, user, is_open() ? this : nullptr, LORD_);
  if (!list->begin_new()) Brz_WriteToLogFile("brz9_2007::new_temp_list - the list cannot be begun");
  return list;
}

// Clears the site's pointers to the list without deleting it. delete_temp_list needs this so that
// no pointer outlives the object, and save_result_list so that a list it takes over is no longer
// the current, result or operand list.
void brz9_2007::forget_temp_list(brz_list_abs* list) {
  if (list == result_list_) result_list_ = nullptr;
  if (list == current_result_list()) set_current_result_list(nullptr);
  if (list == operand_list()) set_operand_list(nullptr);
}

void brz9_2007::delete_temp_list(brz_list_abs* list) {
  forget_temp_list(list);
  delete list;
}

void brz9_2007::drop_request_lists() {
  delete saved_list_;
  saved_list_ = nullptr;
  saved_list_name_.clear();
}

// On true the site owns the list, as saved_list_, and the caller must not delete it; on false it
// stays with the caller. The name goes both ways: the wanted file name in, the name really used
// out, or empty when nothing was saved.
bool brz9_2007::save_result_list(brz_list_abs* list, char* name, size_t size) {
  // The wanted name is copied first because the next line empties the same buffer.
  std::string wanted = name != nullptr ? name : "";
  if (name != nullptr && size > 0) name[0] = '\0';
  default_list_view();
  brz9_2007_user* user = request_user();
  if (user != nullptr) {
    // The event is written before the list is checked, so an operation that ends without a list is
    // logged too. The complex mark is spent by the first event that carries it.
    user->put_event(kEvList);
    user->put_value(kLgKeyUlOp, list_operation()[0] != '\0' ? list_operation() : "OPEN");
    if (complex_result_ != 0) {
      user->put_value(kLgKeySubtype, "Complex");
      complex_result_ = 0;
    }
    user->end_event();
  }
  if (list == nullptr || list->order_count() < 0 || user == nullptr) return false;
  auto* temp = static_cast<brz9_temp_list*>(list);
  char saved[kListNameSize] = {};
  // A wanted name goes to save_new_file only if it passes is_list_name; otherwise null is passed
  // and the name comes back in the saved buffer.
  if (temp->save_new_file(user->tmp_folder(), saved, nullptr, 0,
                          is_list_name(wanted.c_str()) ? wanted.c_str() : nullptr, true) != 1) {
    return false;
  }
  if (name != nullptr) StrCheckCopy(name, saved, size);
  forget_temp_list(list);
  // The list saved earlier in this request is deleted here, before its pointer is overwritten; one
  // list at most is kept for reuse.
  drop_request_lists();
  saved_list_ = list;
  saved_list_name_ = saved;
  note_list_of_request(saved);
  // The session's older lists are swept once the page is handed over, the lists this request
  // saved spared; the sweep after a later save of the request does the whole sweep.
  const std::string session = user->tmp_folder();
  // The work runs after the request, so it captures its own copies of the folder names and of the
  // spared lists, not the user pointer. The spared lists already include this one, noted just
  // above.
  brz::LeaveForAfterAnswer("session lists " + session, [session, user_folder = std::string(user->user_folder()),
                                                         spared = lists_of_request()] {
    remove_older_session_lists(session.c_str(), user_folder.c_str(), kKeptSessionLists, spared);
  });
  return true;
}

// A null name means the site's current list name. The caller owns the returned list and gives it
// back through close_saved_list; null comes back without a user, for a name that is no list name,
// or when the file cannot be opened.
brz_list_abs* brz9_2007::open_saved_list(const char* name, bool mark_all) {
  brz9_2007_user* user = request_user();
  const char* wanted = name != nullptr ? name : list_name();
  if (user == nullptr || !is_list_name(wanted)) return nullptr;
  auto* list = static_cast<brz9_temp_list*>(saved_list_);
  // The list in memory is reused only if it has the wanted name and is still in the LORD_ order;
  // in another order the file is opened instead.
  if (list != nullptr && saved_list_name_ == wanted && std::strcmp(list->order_kind(), LORD_) == 0) {
    // The list this request saved, as it went into its file; its phrase is the one the site
    // holds, and a skip of the phrase asked for it is taken as opening the file would take it.
    saved_list_ = nullptr;
    // Ownership has passed to the caller, so the name is cleared together with the pointer. A
    // second opening of the same name in this request then reads the file.
    saved_list_name_.clear();
    take_skip_list_phrase();
  } else {
    list = new brz9_temp_list(this, user, is_open() ? this : nullptr, LORD_);
    const std::string file = std::string(wanted) + kListFileSuffix;
    if (list->open_in_folder(user->tmp_folder(), file.c_str(), nullptr) != 1) {
      delete list;
      return nullptr;
    }
  }
  // Marking callers such as remember_marked_items pass mark_all; an order file is written for them
  // when the list has no order block yet.
  if (mark_all && list->order_block() == nullptr) list->write_order_file();
  return list;
}

// Blocks are closed before the file they belong to, and the object goes last. Deleting through
// delete_temp_list also clears any site pointer to the list. Null is accepted, so callers need no
// check.
void brz9_2007::close_saved_list(brz_list_abs* list) {
  if (list == nullptr) return;
  auto* temp = static_cast<brz9_temp_list*>(list);
  temp->close_blocks();
  temp->close_file();
  delete_temp_list(list);
}

bool brz9_2007::has_saved_list() {
  brz9_2007_user* user = request_user();
  return user != nullptr && brz9_ulist_guide::has_lists(user);
}

// A source that was set takes precedence; otherwise one zeq_list_selection over this site is made
// on first use and kept for later calls.
list_selection_abs* brz9_2007::selections() {
  if (selection_source_ != nullptr) return selection_source_;
  if (own_selection_ == nullptr) own_selection_ = std::make_unique<zeq_list_selection>(this);
  return own_selection_.get();
}

// Hands the result back unchanged, so that select_into_list can log and return in one statement.
// Without a user nothing is logged.
bool brz9_2007::log_selection(const char* kind, const char* value, uint8_t language, const char* title,
                              bool result) {
  brz9_2007_user* user = request_user();
  if (user == nullptr) return result;
  char short_name[8] = {};
  GetLangShortName(language, short_name);
  user->put_event(kEvSelect);
  user->put_value(kLgKeyType, kind);
  user->put_value(kLgKeyId, value);
  user->put_value(kLgKeyLang, short_name);
  user->put_value(kLgKeyCond, title);
  user->put_value(kLgKeyStatus, result ? "ok" : "err");
  user->end_event();
  return result;
}

// The known flag separates two kinds of false: left false, the kind or value could not be resolved
// and no search ran; set true, the search ran and its result, even an empty one, is worth an
// event.
bool brz9_2007::select_by_link(brz_list_abs* list, const char* kind, const char* value, uint8_t* language,
                               char* title, size_t title_size, bool* known) {
  *known = false;
  DecodInput* fields = current_fields();
  const char role = link_role(kind, fields != nullptr ? fields->Find("PDS", "A") : "A");
  if (role == 0 || !is_open()) return false;
  // Item 1 stays in use for the "all_" kinds, which have no guide to look a value up in.
  int32_t item = 1;
  brz_guide_abs* guide = nullptr;
  if (std::strcmp(kind, "PS") == 0) guide = get_products();
  else if (std::strcmp(kind, "EMPL") == 0) guide = get_empl();
  else if (std::strcmp(kind, "CPTL") == 0) guide = get_cptl();
  else if (std::strcmp(kind, "TURN") == 0) guide = get_turn();
  if (guide != nullptr) {
    item = guide->find(value);
  } else if (std::strncmp(kind, "all_", 4) != 0) {
    // Reached when a kind that needs a guide, such as "EMPL", got a null one; searching with the
    // preset item 1 would give the companies of an unrelated entry.
    return false;
  }
  if (item < 0) return false;
  *known = true;
  return selections()->companies_by_link(list, role, item, search_region_code(), language, title, title_size);
}

bool brz9_2007::select_into_list(brz_list_abs* list, const char* kind, const char* value, uint8_t* language,
                                 char* title, size_t title_size) {
  // Lets the code below write through language even when the caller passes null.
  uint8_t own_language = 2;
  if (language == nullptr) language = &own_language;
  if (title != nullptr && title_size > 0) title[0] = '\0';
  if (list == nullptr || kind == nullptr || title == nullptr || title_size == 0) return false;
  if (value == nullptr) value = "";
  if (std::strcmp(kind, "ALL") == 0) {
    // The search overwrites the language with that of the region's title, so the wanted one is
    // kept for the "all companies" text.
    const uint8_t wanted = *language;
    if (!is_open() || !selections()->all_companies(list, search_region_code(), language, title, title_size)) {
      return false;
    }
    // Within a region the title is put together from two texts. If both came in the same language
    // it reads like "ВСЕ КОМПАНИИ (region)"; if the languages differ, the neutral "ALL (region)"
    // is used, so that the title does not mix two languages.
    if (search_region_code() != -1) {
      std::string region = title;
      char all[128];
      uint8_t all_language = wanted;
      talk_text(kAllCompanies.id, 18, BuiltInTextDefault(kAllCompanies), all, sizeof all, &all_language);
      const std::string text =
          (all_language == *language ? std::string(all) : std::string("ALL")) + " (" + region + ")";
      StrCheckCopy(title, text.c_str(), title_size);
    }
    return log_selection(kind, value, *language, title, true);
  }
  if (std::strcmp(kind, "ULIST") == 0) {
    brz9_2007_user* user = request_user();
    if (user != nullptr) {
      brz9_ulist_guide guide(user);
      char file[kPathSize] = {};
      // The value is the number of the entry in the user's catalogue; the entry supplies the
      // title, its language and the file to open.
      if (guide.open_catalogue() &&
          guide.get_list_entry(std::atoi(value), language, title, title_size, file, sizeof file)) {
        brz9_user_list saved(module_, user, get_map());
        if (saved.open_file(file, nullptr) == 1) {
          // The saved list is only a source: its companies go into the caller's list, and its own
          // blocks and file are closed here.
          saved.restore_numbers(static_cast<brz9_temp_list*>(list));
          saved.close_blocks();
          saved.close_file();
        }
      }
    }
    return log_selection(kind, value, *language, title, true);
  }
  // The region comes from the value, not from the site's search region as for the other kinds.
  // With no open database or an unknown value the answer is false and no event is logged.
  if (std::strcmp(kind, "GEO") == 0) {
    brz9_geo* geo = is_open() ? get_geo() : nullptr;
    const int32_t region = geo != nullptr ? geo->find(value) : -1;
    if (region < 0) return false;
    return log_selection(kind, value, *language, title,
                         selections()->all_companies(list, region, language, title, title_size));
  }
  bool known = false;
  const bool found = select_by_link(list, kind, value, language, title, title_size, &known);
  if (!known) return false;
  return log_selection(kind, value, *language, title, found);
}

void brz9_2007::remember_marked_items(DecodInput* fields) {
  // Called also before the request is parsed: the list and its page come from the fields.
  const char* name = fields != nullptr ? fields->Find("CHFL", "") : list_name();
  // The list is opened with mark_all, since marks are about to be set, and belongs to this method
  // until close_saved_list below.
  brz_list_abs* list = is_list_name(name) ? open_saved_list(name, true) : nullptr;
  if (list == nullptr) return;
  brz_documents_list_abs view(this);
  view.set_source(list, fields, false);
  int32_t page = fields != nullptr ? std::atoi(fields->Find("CLPg0", "0")) : list_page();
  view.set_page(&page);
  // Only the shown page is walked, so marks on other pages keep their state. A negative first
  // index ends the loop at once.
  for (int32_t index = view.first_index(); index >= 0 && index <= view.last_index(); ++index) {
    // The mark is set both ways: a browser sends only ticked boxes, so a box that was unticked has
    // to clear its earlier mark.
    list->set_mark(index, view.is_checked_in_request(fields, index));
  }
  close_saved_list(list);
}

void brz9_2007::remember_marked_items() { remember_marked_items(current_fields()); }

bool brz9_2007::save_user_list(const char* title) {
  brz9_2007_user* user = request_user();
  // Without a user no list is opened, so the single null check below covers both cases and the
  // guide always gets a user.
  brz_list_abs* shown = user != nullptr ? open_current_list() : nullptr;
  if (shown == nullptr) return false;
  brz9_ulist_guide guide(user);
  const uint8_t language = site_user_ != nullptr ? site_user_->data_language() : 18;
  const bool saved =
      guide.save_list(static_cast<brz9_temp_list*>(shown), module_, is_open() ? get_map() : nullptr, language, title);
  // The opened list is closed whether or not saving succeeded; the catalogue keeps its own copy of
  // the result in saved.
  close_saved_list(shown);
  return saved;
}

void brz9_2007::delete_user_list(const char* name) {
  brz9_2007_user* user = request_user();
  if (user == nullptr || name == nullptr) return;
  brz9_ulist_guide guide(user);
  // The name is the entry's number as text. A failed deletion is logged and not reported to the
  // caller.
  if (!guide.delete_list(std::atoi(name))) Brz_WriteToLogFile("kill_itm - no such user list");
}
