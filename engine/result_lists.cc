// The site base's result lists: the union of selections and the one search that make the current
// result list, and the list operations that limit it by an operand or combine it with the list
// shown (ADD union, LIM intersection, EXC difference) before it is saved as the current list.
#include <cstring>
#include <memory>
#include <string>

#include "engine/brz_abs2.h"
#include "lexicon/built_in_texts.h"
#include "platform/file_system.h"
#include "text/log_file.h"
#include "text/str_copy.h"

namespace {

constexpr int32_t kTitleSize = 1024;
constexpr int32_t kMessageSize = 512;

// The list operation of a ULOP text; 0 for any other.
int32_t operation_kind(const char* text) {
  if (std::strcmp(text, "ADD") == 0) return kMergeUnion;
  if (std::strcmp(text, "LIM") == 0) return kMergeIntersection;
  if (std::strcmp(text, "EXC") == 0) return kMergeDifference;
  return 0;
}

// order_count() is the index of the last document, so -1 means empty and 0 means one document. A
// null list counts as empty too, which lets callers treat a list that could not be made like one
// without documents.
bool is_empty(brz_list_abs* list) { return list == nullptr || list->order_count() < 0; }

}  // namespace

bool brz_abs2::is_list_name(const char* name) {
  return brz::fs::IsPlainName(name) && std::strlen(name) <= kListNameMax;
}

// Only forgets the pointers and deletes nothing. A caller that owns the lists must hand them to
// delete_temp_list first, as apply_list_operation does.
void brz_abs2::drop_result_lists() {
  result_list_ = nullptr;
  operand_list_ = nullptr;
}

// Takes codes separated by ';', selects each into a temporary list of its own and folds the
// non-empty ones into result_list_. With "12;15" the first round takes "12" and sets at to 3, the
// second takes "15" and sets at to 6, past the size of 5, which ends the loop. An empty text still
// gives one round with an empty code. When no code selects anything, the answer is false and
// result_list_ is not touched.
bool brz_abs2::search_into_result(const char* kind, const char* codes) {
  if (site_user_ == nullptr || kind == nullptr || codes == nullptr) return false;
  const uint8_t language = site_user_->data_language();
  std::unique_ptr<brz_list_names_abs> names = site_user_->list_names_processor(nullptr);
  const std::string all = codes;
  bool first = true;
  for (size_t at = 0; at <= all.size();) {
    size_t end = all.find(';', at);
    if (end == std::string::npos) end = all.size();
    const std::string code = all.substr(at, end - at);
    at = end + 1;
    brz_list_abs* selection = new_temp_list();
    if (selection == nullptr) break;
    uint8_t title_language = language;
    char title[kTitleSize] = {};
    if (!select_into_list(selection, kind, code.c_str(), &title_language, title, sizeof title) ||
        is_empty(selection)) {
      delete_temp_list(selection);
      continue;
    }
    // The first non-empty selection becomes the result without a merge and gives the title; later
    // ones only add their part to that title.
    if (first) {
      first = false;
      result_list_ = selection;
      if (names != nullptr) names->set_title(title_language, title);
      continue;
    }
    // merge_lists fills a third list from two others, so every further code needs a fresh one, and
    // both inputs are deleted once it is filled. If it cannot be made, the loop stops and the
    // union built so far remains the result.
    brz_list_abs* both = new_temp_list();
    if (both == nullptr) {
      delete_temp_list(selection);
      break;
    }
    both->merge_lists(result_list_, selection, kMergeUnion);
    delete_temp_list(result_list_);
    delete_temp_list(selection);
    result_list_ = both;
    if (names != nullptr) names->add_title_part(title_language, title);
  }
  if (first) return false;
  // The title is written only now, because each merge replaces the list while names gathers the
  // parts across all rounds.
  if (names != nullptr) names->store_into(result_list_);
  if (is_empty(result_list_)) {
    delete_temp_list(result_list_);
    result_list_ = nullptr;
  }
  return result_list_ != nullptr;
}

// On success the non-empty list stays in result_list_ for apply_list_operation to take. A failed
// or empty search deletes it, clears the pointer and logs the search text, a null text as an empty
// one.
bool brz_abs2::run_into_result(uint8_t language, const char* text, const char* zone) {
  result_list_ = new_temp_list();
  if (result_list_ == nullptr) return false;
  if (run_search_into(result_list_, language, text, zone) && !is_empty(result_list_)) {
    std::unique_ptr<brz_list_names_abs> names =
        site_user_ != nullptr ? site_user_->list_names_processor(nullptr) : nullptr;
    if (names != nullptr) {
      names->set_search_title(keyword_user(language));
      names->store_into(result_list_);
    }
    return true;
  }
  delete_temp_list(result_list_);
  result_list_ = nullptr;
  if (site_user_ != nullptr) site_user_->log_failed_search(text != nullptr ? text : "");
  return false;
}

// Takes over the list: it is deleted here when saving fails and not handed back on success, so
// callers must not use the pointer afterwards. The name buffer works both ways: it goes in holding
// the current list name, or empty, and a name found in it after the save becomes the current one.
bool brz_abs2::save_as_current_list(brz_list_abs* list) {
  char name[kStateTextSize] = {};
  if (is_list_name(list_name())) {
    StrCheckCopy(name, list_name(), sizeof name);
  } else if (list_name()[0] != '\0') {
    Brz_WriteToLogFile("brz_abs2::apply_list_operation - CHFL is not a list name; saved under a new name");
  }
  if (!save_result_list(list, name, sizeof name)) {
    delete_temp_list(list);
    return false;
  }
  if (name[0] != '\0') set_list_name(name);
  return true;
}

void brz_abs2::queue_empty_limit_messages() {
  if (site_module_ == nullptr) return;
  site_module_->set_error_message(18, BuiltInTextDefault(kListNoDocuments));
  for (const BuiltInText* text : {&kListLimitLeftNothing, &kListLimitRemove, &kListLimitRefine}) {
    site_module_->add_error_message(18, BuiltInTextDefault(*text));
  }
}

void brz_abs2::set_cancel_message(int32_t kind) {
  if (site_module_ == nullptr || site_user_ == nullptr) return;
  const BuiltInText& operation = kind == kMergeIntersection ? kListOperationLimit : kListOperationExclude;
  const std::string name = site_user_->load_text1(operation.id, 18, BuiltInTextDefault(operation));
  std::string text = site_user_->load_text1(kListOperationCancel.id, 18, BuiltInTextDefault(kListOperationCancel));
  const uint8_t language = site_user_->text1_language();
  // The operation's name takes the place of the first "%s"; the text is not a format.
  if (const size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, name);
  // Leaves room for the terminator: a text of 512 bytes or more is cut to 511.
  if (text.size() >= static_cast<size_t>(kMessageSize)) text.resize(kMessageSize - 1);
  site_module_->set_error_message(language, text.c_str());
}

// Finishes what search_into_result or run_into_result left in result_list_. An operand list takes
// precedence over the operation text, and without either the result is saved as it is. The answer
// is 0 when there is no result or the operand leaves nothing, and 1 otherwise, even when an
// operation is cancelled or a save fails.
int32_t brz_abs2::apply_list_operation() {
  if (result_list_ == nullptr) return 0;
  if (operand_list_ != nullptr) {
    brz_list_abs* limited = new_temp_list();
    if (limited != nullptr) limited->merge_lists(result_list_, operand_list_, kMergeIntersection);
    // Made while result_list_ still exists, since the title to carry over is read from it; the two
    // source lists are deleted right after.
    std::unique_ptr<brz_list_names_abs> names =
        site_user_ != nullptr ? site_user_->list_names_processor(result_list_) : nullptr;
    delete_temp_list(result_list_);
    delete_temp_list(operand_list_);
    drop_result_lists();
    if (is_empty(limited)) {
      delete_temp_list(limited);
      queue_empty_limit_messages();
      return 0;
    }
    if (names != nullptr) names->store_into(limited);
    save_as_current_list(limited);
    return 1;
  }
  const int32_t kind = operation_kind(list_operation());
  // Cleared once its kind is known, so the operation applies to one result only.
  set_list_operation(nullptr);
  if (kind == 0) {
    brz_list_abs* result = result_list_;
    result_list_ = nullptr;
    save_as_current_list(result);
    return 1;
  }
  // The list shown; one that cannot be opened counts as empty.
  brz_list_abs* shown = nullptr;
  if (is_list_name(list_name())) {
    shown = open_saved_list(list_name(), false);
  } else {
    Brz_WriteToLogFile("brz_abs2::apply_list_operation - CHFL is not a list name; no list shown");
  }
  // Stands in for a shown list that is not there. As the first operand, an empty list makes ADD
  // give the result itself, while LIM and EXC give nothing and end in the cancel message.
  brz_list_abs* empty = shown == nullptr ? new_temp_list() : nullptr;
  brz_list_abs* merged = new_temp_list();
  if (merged != nullptr && (shown != nullptr || empty != nullptr)) {
    // The shown list must come first, because the difference depends on the order. With {3, 5, 8}
    // shown and {5, 9} found, ADD gives {3, 5, 8, 9}, LIM gives {5} and EXC gives {3, 8}.
    merged->merge_lists(shown != nullptr ? shown : empty, result_list_, kind);
  }
  std::unique_ptr<brz_list_names_abs> names =
      site_user_ != nullptr ? site_user_->list_names_processor(shown) : nullptr;
  // Needs the shown list still open, so it comes before close_saved_list.
  if (names != nullptr) names->add_operation(shown, kind == kMergeUnion ? "ADD" : kind == kMergeIntersection ? "LIM" : "EXC");
  close_saved_list(shown);
  delete_temp_list(empty);
  delete_temp_list(result_list_);
  result_list_ = nullptr;
  // An empty LIM or EXC is dropped without a save, so the list name stays and the shown list
  // remains current. A merged list that could not be made also lands here; for ADD it ends at the
  // null check below.
  if (kind != kMergeUnion && is_empty(merged)) {
    delete_temp_list(merged);
    set_cancel_message(kind);
    return 1;
  }
  if (merged == nullptr) return 1;
  if (names != nullptr) names->store_into(merged);
  save_as_current_list(merged);
  return 1;
}
