// The set-up page's corrector and the scheme's writing of the set-up page.
#include "pages/setup_corrector.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/brz_abs2.h"
#include "engine/win_service.h"
#include "engine/xmodule_abs.h"
#include "html/html_escape.h"
#include "lexicon/built_in_texts.h"
#include "pages/brz9j_scheme.h"
#include "pages/scheme_site.h"
#include "pages/screen_zones.h"
#include "text/lang_names.h"
#include "text/queued_messages.h"
#include "text/str_copy.h"
#include "users/brz9_2007_user.h"

namespace {

// Writes the set-up page, both for a first installation and for one already recorded with the
// service. write_setup_page chooses the folder and the template block, builds the corrector, hands
// it the module's messages and then writes the block, during which the template's calls, tags and
// spans come back to the corrector. The messages must be taken before the block is written,
// because the error span shows what has been gathered by then.
constexpr size_t kScriptSize = 1024;
constexpr size_t kLabelSize = 128;
constexpr size_t kOptionsSize = 4096;
constexpr BuiltInText kChooseLabel{"a_stp_path", "выбрать"};
constexpr BuiltInText kSetupLabel{"btn_setup", "установить"};
// The name of the installation in the services' record.
constexpr char kInstallName[] = "brz9";

// The first text may be null, as ids and names from the template can be; the second must not be.
bool Is(const char* a, const char* b) { return a != nullptr && std::strcmp(a, b) == 0; }

}  // namespace

// A null path becomes an empty one, since a std::string cannot be built from null.
SETUP_htm_bin_corrector::SETUP_htm_bin_corrector(brz9j_scheme_site* site, zone_site_abs* images,
                                                 const char* setup_path)
    : site_(site), images_(images), setup_path_(setup_path != nullptr ? setup_path : "") {}

bool SETUP_htm_bin_corrector::convert_text(char* destination, int32_t size, const char* source, uint8_t mode) {
  return zone_convert_text(site_, this, destination, size, source, mode);
}

bool SETUP_htm_bin_corrector::on_call(const char* name) {
  if (!Is(name, "Stp_lngs")) return false;
  brz_abs2* base = site_->site_base();
  brz9_2007_user* user = site_->request_user();
  const uint8_t current = user != nullptr ? user->shell_language() : 18;
  std::string options;
  // An id of 0 ends the walk, so it cannot stand for a language.
  for (uint8_t id = base->first_id(); id != 0; id = base->next_id()) {
    char code[8] = {};
    GetLangShortName(id, code);
    char full_name[kLangNameSize] = {};
    base->lang_full_name(id, full_name);
    // The value has no quotes, so the space after the code is needed to separate it from
    // "selected".
    std::string option = std::string("<option value=") + html_escape(HtmlEscape::kHtmlAttr, code).c_str() + " " +
                         (id == current ? "selected" : "") + ">" + html_escape(HtmlEscape::kHtmlText, full_name) +
                         "</option>";
    // Stops before an option that would not fit whole with a closing NUL: 4000 bytes take another
    // 95 but not 96.
    if (options.size() + option.size() >= kOptionsSize) break;
    options += option;
  }
  write_text(options.c_str());
  return true;
}

// Gathers pointers in display order, then converts and joins the texts. The module's lists are
// cleared last, because the pointers belong to the module and are read until then.
void SETUP_htm_bin_corrector::take_messages(XModule_abs_ini* module) {
  if (module == nullptr) return;
  std::vector<const one_SuspendedMessage*> messages = {module->current_error()};
  // Starts at 1, so the error at index 0 is not taken, whereas the suspended messages are taken
  // from index 0.
  for (int32_t i = 1; i <= module->last_error_index(); ++i) messages.push_back(module->error_at(i));
  messages.push_back(module->current_suspended());
  for (int32_t i = 0; i <= module->last_suspended_index(); ++i) messages.push_back(module->suspended_at(i));
  char converted[htm_bin_corrector::kWorkASize];
  for (const one_SuspendedMessage* message : messages) {
    if (message == nullptr || message->text() == nullptr) continue;
    zone_convert_text(site_, this, converted, sizeof converted, message->text(), message->language);
    // The break goes between messages: null ones were skipped above and leave no empty line.
    if (!message_.empty()) message_ += "<br>";
    message_ += converted;
  }
  module->clear_messages(true);
}

void SETUP_htm_bin_corrector::set_command(const char* command, bool direct, const char* event) {
  char script[kScriptSize];
  // The buffer is not initialised, so it may be used only when the script was made. Otherwise the
  // attribute is not set here.
  if (site_->site_base()->command_script(script, sizeof script, command, direct, false)) {
    set_attribute(event, 0, script, '"');
  }
}

// With a user, the talk text of the id is looked up with the Russian text as default and
// translated from the language it was found in. Without one the Russian text is used directly.
void SETUP_htm_bin_corrector::set_label(const char* id, const char* russian_default) {
  brz9_2007_user* user = site_->request_user();
  char value[kLabelSize] = {};
  if (user != nullptr) {
    const char* text = user->load_text1(id, 18, russian_default);
    user->translate_text(value, sizeof value, text != nullptr ? text : "", user->text1_language());
  } else {
    StrCheckCopy(value, russian_default, sizeof value);
  }
  set_attribute("VALUE", 18, value, '"');
}

void SETUP_htm_bin_corrector::on_tag(const char* tag, const char* id) {
  // Attributes belong to start tags, so end tags are left alone.
  if (tag == nullptr || tag[0] == '/') return;
  if (Is(id, "Stp_lngs")) {
    set_command("Stp_lngs", false, "onChange");
  } else if (Is(id, "stp_path")) {
    // A file name of this system: UTF-8 as it stands.
    set_attribute("VALUE", 0, setup_path_.c_str(), '"');
  } else if (Is(id, "a_stp_path")) {
    set_command("choose_stp_path", true);
    set_label(kChooseLabel.id, BuiltInTextDefault(kChooseLabel));
  } else if (Is(id, "btn_setup")) {
    set_command("BRZ9_SETUP", true);
    set_label(kSetupLabel.id, BuiltInTextDefault(kSetupLabel));
  } else if (Is(id, "Stp_a_continue")) {
    set_command("RUN_NO_SETUP", false);
  } else if (Is(id, "a_run_prior")) {
    set_command("run_prior", false);
  } else if (Is(id, "a_uninstall")) {
    set_command("uninstall", false);
  } else {
    // Elements with another id or none may be pictures whose addresses need adapting.
    zone_localise_images(this, images_, tag);
  }
}

bool SETUP_htm_bin_corrector::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (Is(id, "stp_ErrMsg")) {
    // Without a message the span is still answered, with an empty text, so whatever the template
    // had in it disappears.
    const std::string html =
        message_.empty() ? std::string() : "<div class='stp_ErrMmessage'>" + message_ + "</div>";
    StrCheckCopy(text, html.c_str(), static_cast<size_t>(size));
    // Converted already.
    *language = 0;
    return true;
  }
  if (Is(id, "old_path")) {
    // Escaped because a span's text is written as HTML, where a folder name such as "A&B" needs
    // it.
    StrCheckCopy(text, html_escape(HtmlEscape::kHtmlText, setup_path_.c_str()).c_str(), static_cast<size_t>(size));
    *language = 0;
    return true;
  }
  return false;
}

bool brz9j_scheme::write_setup_page(OutputSream* out) {
  char recorded[brz_abs2::kPathSize] = {};
  win_service_abs* service = current_win_service();
  // The recorded folder counts only if there is a service, the read succeeds and the result is not
  // empty. An empty record therefore leads to the site's own path and the block "brz9_setup".
  const bool installed = service != nullptr && service->read_install_path(kInstallName, recorded, sizeof recorded) &&
                         recorded[0] != '\0';
  const std::string path = installed ? recorded : site_->setup_path();
  SETUP_htm_bin_corrector corrector(site_, site_->image_hook(), path.c_str());
  corrector.take_messages(module_);
  write_block(out, installed ? "brz9_setup2" : "brz9_setup", &corrector);
  return true;
}
