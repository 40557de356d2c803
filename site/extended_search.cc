// SEARCH_SGD: the extended search over the positions marked on the super guide's page, with the
// site's side of it (its result lists, the guides that turn values into codes, the saving of the
// result under its title).
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/site_lists.h"
#include "model/brz_guide_abs.h"
#include "model/geo_guide.h"
#include "model/integra.h"
#include "model/range_guides.h"
#include "pages/super_guide_search.h"
#include "site/brz9_2007.h"
#include "site/site_user.h"
#include "text/str_copy.h"

namespace {

// Turns the positions marked on the super guide's page into a saved result list and picks the page
// that answers the request. search_super_guide gathers the marks, wraps the site in
// site_super_guide and gives that adapter to super_guide_search, whose calls for lists, codes and
// saving are all passed on to the site. A successful run drops the guide's items and shows the
// list or the index. Any other outcome leaves the super guide's page in place with a cancel
// message and its reasons.
constexpr BuiltInText kOperationCancelled{"oper_canc", "Операция отменена"};
constexpr BuiltInText kSelectSomePositions{"select_some_pos",
                                           "нужно обязательно выбрать и пометить одну или несколько позиций"};
constexpr BuiltInText kNoCompanies{"no_companies",
                                   "не удалось подобрать ни одной компании удовлетворяющей Вашим условиям"};
constexpr BuiltInText kCorrectConditions{"correct_conditions",
                                         "отмените часть или измените условия и продолжите поиск"};

constexpr size_t kMessageSize = 1024;
constexpr size_t kCodeSize = 64;

// The site as the extended search sees it.
class site_super_guide : public super_guide_site_abs {
 public:
  // The site is borrowed, not owned, and must outlive the adapter; search_super_guide keeps the
  // adapter on its stack for one search.
  explicit site_super_guide(brz9_2007* site) : site_(site) {}

  void set_extended_search(bool on) override { site_->set_complex_result(on); }
  void drop_result_lists() override { site_->drop_result_lists(); }
  bool search_into_result(const char* kind, const char* codes) override {
    return site_->search_into_result(kind, codes);
  }
  bool run_into_result(uint8_t language, const char* text, const char* zone) override {
    return site_->run_into_result(language, text, zone);
  }
  brz_list_abs* current_result_list() override { return site_->current_result_list(); }
  brz_list_abs* new_temp_list() override { return site_->new_temp_list(); }
  void delete_temp_list(brz_list_abs* list) override { site_->delete_temp_list(list); }

  // Looks a text up in the group's guide. A negative result from find() means no match, so a
  // caller may use *value only when this returns true.
  bool value_of(int32_t group, const char* text, int32_t* value) override {
    brz_guide_abs* guide = guide_of(group);
    if (guide == nullptr || text == nullptr) return false;
    *value = guide->find(text);
    return *value >= 0;
  }
  // The reverse of value_of. User lists have no guide here, so the number itself is the code:
  // value 12 gives "12". For the other groups the guide writes into a buffer of kCodeSize bytes,
  // and *code is left untouched on failure.
  bool value_code(int32_t group, int32_t value, std::string* code) override {
    if (group == super_guide_search::kUserListGroup) {
      *code = std::to_string(value);
      return true;
    }
    brz_guide_abs* guide = guide_of(group);
    char text[kCodeSize] = {};
    if (guide == nullptr || !guide->code(text, sizeof text, value)) return false;
    *code = text;
    return true;
  }
  // Gives the list its title, then saves it under the current list name. On failure the list is
  // deleted here, so the caller must not touch it after false.
  bool save_extended_result(brz_list_abs* list) override {
    site_->set_list_operation("");
    brz9_2007_site_user* user = site_->site_user();
    if (user != nullptr) {
      const char* title = user->load_text1(kExtendedSearchTitle.id, 18, BuiltInTextDefault(kExtendedSearchTitle));
      // The language belongs to the text just loaded, so it is read before the user object is
      // asked for anything else.
      const uint8_t language = user->text1_language();
      const std::string text = title;
      // Without a names processor the list is still saved, only without a title.
      std::unique_ptr<brz_list_names_abs> names = user->list_names_processor(nullptr);
      if (names != nullptr) {
        names->set_title(language, text.c_str());
        names->store_into(list);
      }
    }
    char name[brz_request_state::kStateTextSize] = {};
    // A site name that is no list name leaves the buffer empty. The save gets the buffer itself,
    // and whatever name stands in it afterwards becomes the site's list name.
    if (brz_abs2::is_list_name(site_->list_name())) StrCheckCopy(name, site_->list_name(), sizeof name);
    if (!site_->save_result_list(list, name, sizeof name)) {
      site_->delete_temp_list(list);
      return false;
    }
    if (name[0] != '\0') site_->set_list_name(name);
    return true;
  }

 private:
  // Groups 6, 7 and 8 are the codes show_range_guide uses for employees, turnover and capital.
  // Null for an unknown group is turned into false by both callers.
  brz_guide_abs* guide_of(int32_t group) {
    switch (group) {
      case 3: return site_->get_products();
      case 4: return site_->get_geo();
      case 6: return site_->get_empl();
      case 7: return site_->get_turn();
      case 8: return site_->get_cptl();
      default: return nullptr;
    }
  }

  brz9_2007* site_;
};

}  // namespace

// Sets the first text as the module's error and appends the others in the order given; without a
// module nothing is queued.
void brz9_2007::queue_messages(const BuiltInText& error, std::initializer_list<const BuiltInText*> added) {
  if (module_ == nullptr) return;
  char text[kMessageSize];
  uint8_t language = 18;
  message_text(error, text, sizeof text, &language);
  module_->set_error_message(language, text);
  for (const BuiltInText* one : added) {
    message_text(*one, text, sizeof text, &language);
    module_->add_error_message(language, text);
  }
}

bool brz9_2007::search_super_guide() {
  ensure_zones();
  selection_array();
  // A count, capped to the array's size. The search below is given the last index instead: 3
  // marked positions sit at 0 to 2, so it receives 2.
  const int32_t marked = std::min(marked_guide_positions(), kSelectionSize);
  // The view first: its messages give way to the search's.
  show_super_guide_view();
  if (marked <= 0) {
    queue_messages(kOperationCancelled, {&kSelectSomePositions});
    return end_request();
  }
  site_super_guide site(this);
  super_guide_search search(&site, super_guide_items_);
  // Missing items end in the same messages as a search that finds nothing. The items are released
  // only after run() has returned, because the search was built on them.
  if (super_guide_items_ != nullptr && search.run(selection_array(), marked - 1)) {
    set_super_guide_items(nullptr);
    body_zone()->set_content(screenZone_BODY::kSuperGuide, nullptr);
    list_or_index();
    return end_request();
  }
  queue_messages(kOperationCancelled, {&kNoCompanies, &kCorrectConditions});
  return end_request();
}
