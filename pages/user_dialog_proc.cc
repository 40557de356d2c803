// The account form's corrector: region options, inputs, submit button and text spans by mode.
#include "pages/user_dialog_proc.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/brz9_2007_module.h"
#include "engine/brz_abs2.h"
#include "engine/site_user.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "lexicon/sys_info_regions.h"
#include "pages/scheme_site.h"
#include "pages/screen_zones.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

constexpr size_t kValueSize = 512;
constexpr size_t kScriptSize = 1024;
constexpr size_t kLabelSize = 128;
constexpr size_t kOptionsSize = 64000;

constexpr BuiltInText kNoRegion{"u_no_region", "выберите регион"};
constexpr BuiltInText kRegisterLabel{"TRYNEWREG", "зарегистрироваться"};
constexpr BuiltInText kUpdateLabel{"UPDATEUDATA", "обновить данные"};
constexpr BuiltInText kNewUserNote{"udType_new_USER", "Пожалуйста, заполните нижеуказанные поля"};
// Not looked up as a talk text: on_span_text appends this default directly to the kNewUserNote
// text.
constexpr BuiltInText kNewUserNoteEnd{"", " и нажмите кнопку <b>Зарегистрироваться</b>."};
constexpr BuiltInText kEditNote{"udType_edt_USER", "Вы можете изменить Ваши персональные данные и пароль."};
constexpr BuiltInText kEditNoteDisc{"udType_edt_USER_cd", "Вы можете изменить Ваши персональные данные."};
constexpr BuiltInText kBriefNote{"udType_brief_USER",
                                 "Если Вы собираетесь отправлять эдектронные"
                                 " сообщения, используя нашу программу,"
                                 "необходимо ввести свои регистрационные данные"
                                 "Как минимум нужно заполнить название"
                                 " компании и/или Ф.И.О. Ваш телефон и e-mail"};
constexpr BuiltInText kAccessNote{"txt_acc_udata", "ЭТИ ДАННЫЕ МОЖНО ИСПОЛЬЗОВАТЬ ПРИ ДЕМОНСТРАЦИИ СТАТИСТИКИ."};

// The inputs of the form and the [USER] keys they show.
struct form_input {
  // Serves both as the name of the input in the form and as the request field that is asked first.
  const char* name;
  const char* key;
};
constexpr form_input kInputs[] = {
    {"u_Company", "Company"}, {"u_Person", "Person"}, {"u_Titul", "Titul"}, {"u_FullAddress", "FullAddress"},
    {"u_Phone", "Phone"},     {"u_Fax", "Fax"},       {"u_EMail", "EMail"}, {"u_URL", "URL"},
};
// Tested before kInputs, so what was posted for these fields is not looked at.
constexpr const char* kEmptyInputs[] = {"u_UName", "u_PWord", "u_PWord_rpt"};

bool Is(const char* a, const char* b) { return a != nullptr && b != nullptr && std::strcmp(a, b) == 0; }

bool IsNoCase(const char* a, const char* b) { return a != nullptr && strcasecmp(a, b) == 0; }

}  // namespace

brz9_user_dialog_proc::brz9_user_dialog_proc(brz9j_scheme_site* site, zone_site_abs* images, int32_t mode)
    : site_(site), images_(images), mode_(mode) {}

// correct_submit puts the answer into the button's script, so a mode outside 1 to 3 still gets a
// script, with "ERR" as its command.
const char* brz9_user_dialog_proc::submit_command() const {
  if (mode_ == kNewUser) return "TRYNEWREG";
  if (mode_ == kEditData || mode_ == kBriefData) return "UPDATEUDATA";
  return "ERR";
}

bool brz9_user_dialog_proc::convert_text(char* destination, int32_t size, const char* source, uint8_t mode) {
  return zone_convert_text(site_, this, destination, size, source, mode);
}

// The language is preset to 18 so that the early return leaves it matching the Russian default. It
// is read from the user only after load_text1, as it describes the text loaded last. The result is
// a string of its own, so callers need not keep the user's buffer alive.
std::string brz9_user_dialog_proc::talk(const char* id, const char* russian, uint8_t* language) {
  brz_site_user_abs* user = site_->site_base()->user();
  *language = 18;
  if (user == nullptr || id[0] == '\0') return russian;
  const char* text = user->load_text1(id, 18, russian);
  *language = user->text1_language();
  return text != nullptr ? text : russian;
}

// A posted region wins unless it is "-1", the value of the "no region" option; then the stored
// setting counts, with "--" when there is none. A stored "XX:XX" becomes "--" only if nothing was
// posted: after a posted "-1" it is returned unchanged.
std::string brz9_user_dialog_proc::current_region() {
  char region[kValueSize] = {};
  uint8_t language = 18;
  site_->user_request_text(region, sizeof region, &language, "u_Region");
  if (region[0] != '\0' && std::strcmp(region, "-1") != 0) return region;
  // Must be taken before user_setting overwrites the same buffer.
  const bool empty = region[0] == '\0';
  site_->user_setting("Region", "--", region, sizeof region);
  if (empty && std::strcmp(region, "XX:XX") == 0) return "--";
  return region;
}

// The first option is marked selected in every case. When a region matches the current key it is
// marked as well, and in a single-choice list browsers take the last marked option, so the region
// wins and the first entry shows only if none matched.
std::string brz9_user_dialog_proc::region_options() {
  const std::string current = current_region();
  // The option texts are Russian (Windows-1251) until the whole text is converted for the page.
  std::string options = std::string("<option value=-1 selected>") + BuiltInTextDefault(kNoRegion) + "</option>";
  brz9_2007_module* module = site_->site_base()->module();
  if (module != nullptr) {
    for (const char* key = module->first_region(); key != nullptr; key = module->next_region()) {
      char name[sys_info_regions::kRegionNameSize] = {};
      uint8_t language = 18;
      module->region_name(key, language, name);
      std::string option = "<option value=\"" + html_escape(HtmlEscape::kHtmlAttr, key) + "\"" +
                           (current == key ? " selected" : "") + ">" + html_escape(HtmlEscape::kHtmlText, name) +
                           "</option>";
      // Stops at 32000 bytes, half the buffer, because the texts grow later: a Cyrillic letter is
      // one byte in Windows-1251 and two in UTF-8. The break falls between options, so no tag is
      // cut in half; the regions after it are left out.
      if (options.size() + option.size() >= kOptionsSize / 2) break;
      options += option;
    }
  }
  // Filled with zeros at full size, so the conversion can write into it directly and the result
  // reads as a terminated string.
  std::string translated(kOptionsSize, '\0');
  brz9_2007_user* user = site_->request_user();
  if (user != nullptr) {
    user->translate_text(translated.data(), static_cast<int32_t>(translated.size()), options.c_str(), 18);
  } else {
    StrCheckCopy(translated.data(), options.c_str(), translated.size());
  }
  std::string page(kOptionsSize, '\0');
  convert_text(page.data(), static_cast<int32_t>(page.size()), translated.c_str(), 18);
  // Cuts off the unused zeros; without this the returned string would be 64000 bytes long whatever
  // its text.
  page.resize(std::strlen(page.c_str()));
  return page;
}

bool brz9_user_dialog_proc::on_call(const char* name) {
  if (!Is(name, "u_Regions")) return false;
  write_text(region_options().c_str());
  return true;
}

// The first group that knows the name handles it and returns. An unknown name falls through and
// its input keeps what the template gave it.
void brz9_user_dialog_proc::correct_input(const char* name) {
  if (Is(name, "chk_acc_udata")) {
    char open[32] = {};
    // The box is ticked by default, since a missing setting reads as "1". A setting of "0", or one
    // that does not begin with a number, gives 0 and adds no CHECKED.
    site_->user_setting("OpenMyData", "1", open, sizeof open);
    if (std::atoi(open) != 0) set_attribute_raw("CHECKED", nullptr, 0);
    return;
  }
  for (const char* empty : kEmptyInputs) {
    // No password is ever written into a page, nor a login name into the new user's form.
    if (Is(name, empty)) {
      set_attribute_raw("VALUE", "", '"');
      return;
    }
  }
  for (const form_input& input : kInputs) {
    if (!Is(name, input.name)) continue;
    char value[kValueSize] = {};
    uint8_t language = 18;
    site_->user_request_text(value, sizeof value, &language, input.name);
    // The posted value comes first, so what the user typed is still there when the form is shown
    // again. For u_Phone the request field is tried, then the setting "Phone". A field posted
    // empty counts as not posted and shows the stored value again.
    if (value[0] == '\0') {
      site_->user_setting(input.key, "", value, sizeof value);
      // Reset because the request lookup may have changed it, and the stored value is taken as
      // Russian.
      language = 18;
    }
    // Twice the size of the value, to leave room for characters that take more bytes after
    // translation.
    char translated[kValueSize * 2] = {};
    brz9_2007_user* user = site_->request_user();
    if (user != nullptr) user->translate_text(translated, sizeof translated, value, language);
    else StrCheckCopy(translated, value, sizeof translated);
    set_attribute("VALUE", language, translated, '"');
    return;
  }
}

void brz9_user_dialog_proc::correct_submit() {
  const char* command = submit_command();
  char script[kScriptSize] = {};
  // If no script can be built, the button keeps its own onClick, but its label is still set below.
  if (site_->site_base()->command_script(script, sizeof script, command, false, false)) {
    set_attribute("onClick", 0, script, '"');
  }
  // Only the new user's form has its own label; every other mode shows the update text.
  const BuiltInText& label = mode_ == kNewUser ? kRegisterLabel : kUpdateLabel;
  uint8_t language = 18;
  const std::string text = talk(label.id, BuiltInTextDefault(label), &language);
  char value[kLabelSize] = {};
  brz9_2007_user* user = site_->request_user();
  if (user != nullptr) user->translate_text(value, sizeof value, text.c_str(), language);
  else StrCheckCopy(value, text.c_str(), sizeof value);
  set_attribute("VALUE", language, value, '"');
}

void brz9_user_dialog_proc::on_tag(const char* tag, const char* id) {
  // End tags arrive here too, with a leading slash, and have nothing to correct.
  if (tag == nullptr || tag[0] == '/') return;
  if (IsNoCase(tag, "input")) {
    const char* attribute = get_attribute("name");
    // The name attribute goes first, then the id, so an input that has only the id u_Fax is filled
    // like one named u_Fax. The string is a copy that stays valid while the tag's attributes are
    // changed.
    const std::string name = attribute != nullptr ? attribute : (id != nullptr ? id : "");
    // The id is tested separately, as a button may carry another name. This element skips the
    // picture step; other inputs go on to it after their correction.
    if (name == "usr_data_GO" || Is(id, "usr_data_GO")) {
      correct_submit();
      return;
    }
    correct_input(name.c_str());
  }
  zone_localise_images(this, images_, tag);
}

// A true answer means that the span's text was decided here, even if it is empty. Each branch that
// leads there must set the language as well; the talk branches leave that to talk. For an unknown
// span false is returned before the copy, with text and language untouched.
bool brz9_user_dialog_proc::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  std::string value;
  if (Is(id, "txt_udata")) {
    if (mode_ == kNewUser) {
      value = talk(kNewUserNote.id, BuiltInTextDefault(kNewUserNote), language) + BuiltInTextDefault(kNewUserNoteEnd);
    } else if (mode_ == kEditData) {
      // Run mode 1 gets the note that also mentions changing the password; in other run modes the
      // note speaks of the personal data only.
      const BuiltInText& note = site_->site_base()->run_mode() == 1 ? kEditNote : kEditNoteDisc;
      value = talk(note.id, BuiltInTextDefault(note), language);
    } else if (mode_ == kBriefData) {
      value = talk(kBriefNote.id, BuiltInTextDefault(kBriefNote), language);
    } else {
      *language = 18;
    }
  } else if (Is(id, "txt_unpw2") || Is(id, "txt_data_GO")) {
    *language = 0;
  } else if (Is(id, "txt_UNameReal")) {
    // Escaped here because the login name is the user's own text, while span texts may hold
    // markup, as the <b> in kNewUserNoteEnd shows.
    value = html_escape(HtmlEscape::kHtmlText, site_->user_login_name());
    *language = 0;
  } else if (Is(id, "txt_acc_udata")) {
    value = talk(kAccessNote.id, BuiltInTextDefault(kAccessNote), language);
  } else {
    return false;
  }
  StrCheckCopy(text, value.c_str(), static_cast<size_t>(size));
  return true;
}
