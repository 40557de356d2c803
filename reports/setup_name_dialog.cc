// The new-name dialog.
#include "reports/setup_name_dialog.h"

#include <cstring>

#include "reports/report_mission.h"
#include "reports/reporter.h"
#include "text/lang_names.h"

namespace {

constexpr int32_t kName = 3801;
constexpr int32_t kLanguages = 1010;
constexpr BuiltInText kTitle{"brz9rpt_newname", "Ввод название конверта или формы вывода"};

}  // namespace

// The entry to select is found in two steps: first by the id of the reporter's layout language,
// then, when that id is 0, by the interface language's name. With no match the selection passed on
// is -1, which validate refuses until the user picks an entry.
void brz9_rep_SETUP_report_name::init_page(setup_dialog_window_abs* window, int32_t) {
  set_text_by_key(window, kTitleId, kTitle);
  window->set_text(kName, "", 18);
  std::string used = settings().get_string("used_Lang", 8, "");
  // Must run before the list is filled, because the loop below compares the entries with
  // layout_language().
  if (!used.empty()) reporter()->set_layout_language(GetLangIDByName(used.c_str()));
  if (reporter()->layouts().languages.empty()) reporter()->load_layout_lists();
  const std::vector<uint8_t>& languages = reporter()->layouts().languages;
  window->clear_items(kLanguages);
  int32_t selected = -1;
  for (size_t i = 0; i < languages.size(); ++i) {
    char name[kLangNameSize];
    window->add_item(kLanguages, GetLangFullName(languages[i], name), 2);
    if (languages[i] == reporter()->layout_language()) selected = static_cast<int32_t>(i);
  }
  if (reporter()->layout_language() == 0) {
    char wanted[kLangNameSize];
    if (interface_language() == 0) {
      std::strcpy(wanted, "English");
    } else {
      GetLangFullName(interface_language(), wanted);
    }
    for (size_t i = 0; i < languages.size() && selected < 0; ++i) {
      char name[kLangNameSize];
      GetLangFullName(languages[i], name);
      // A prefix is enough: "English" also matches an entry named "English (US)". The first match
      // ends the loop.
      if (std::strncmp(name, wanted, std::strlen(wanted)) == 0) selected = static_cast<int32_t>(i);
    }
  }
  window->select(kLanguages, selected);
}

// The list's position serves directly as the index into languages, since init_page adds the
// entries in that vector's order. The language is settled before the name because the name's text
// is read in that language.
bool brz9_rep_SETUP_report_name::validate(setup_dialog_window_abs* window, int32_t) {
  int32_t selected = window->selected(kLanguages);
  const std::vector<uint8_t>& languages = reporter()->layouts().languages;
  if (selected < 0 || selected >= static_cast<int32_t>(languages.size())) {
    SysMessageBox(window->handle(), "Choose language!", "Warning", MB_OK | MB_ICONWARNING);
    return false;
  }
  language_ = languages[static_cast<size_t>(selected)];
  name_ = window->text(kName, language_, 255);
  if (name_.empty()) {
    SysMessageBox(window->handle(), "Input name!", "Warning", MB_OK | MB_ICONWARNING);
    return false;
  }
  return true;
}
