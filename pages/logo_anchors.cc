// The back-navigation anchors and the guest toolbar.
#include "pages/logo_anchors.h"

#include <cstring>
#include <string>

#include "engine/site_user.h"
#include "html/html_sream.h"
#include "html/page_services.h"
#include "html/toolbar_containers.h"
#include "pages/brz9j_scheme.h"
#include "pages/site_helpers.h"
#include "text/str_copy.h"

namespace {

// Writes the ways back beside the logo and the toolbar shown to a guest. write_logo_anchors asks
// the scheme which anchors apply and writes the same block once for each, with an anchor object as
// its corrector. While the block is written, on_tag and on_span_text fill in the link and the
// text, which the small subclasses supply. The guest toolbar is built from the built-in texts
// below and is independent of the anchors.
constexpr BuiltInText kGoHome{"BackToSTART", "к началу"};
constexpr BuiltInText kToList{"BackToLIST", "список"};
constexpr BuiltInText kToCompany{"BackToCmp", "компания"};
constexpr BuiltInText kRegister{"reg_invite", "Зарегистрируйтесь!"};
constexpr BuiltInText kAfterRegistration{"reg_after", "После регистрации"};
// The runs after it; the toolbar writes runs as text, so the word the text shows in bold ("<b>всех</b>")
// is a run of the bold class.
struct registration_gain {
  BuiltInText text;
  const char* css_class;
};
// The runs are shown one after another, so each carries its own blanks; the bold word has none and
// relies on its neighbours.
constexpr registration_gain kRegistrationGains[] = {
    {{"reg_gain_1", " Вы увидите адреса, описание деятельности "}, nullptr},
    {{"reg_gain_1b", "всех"}, "tEx"},
    {{"reg_gain_1c", " компаний,"}, nullptr},
    {{"reg_gain_2", " сможете отправлять им e-mail, сохранять собственные"}, nullptr},
    {{"reg_gain_3", " списки компаний"}, nullptr},
};
// One size serves both buffers of an anchor, since link takes a single size for href and onClick.
constexpr size_t kLinkSize = 260;

}  // namespace

logo_anchor_abs::logo_anchor_abs(brz9j_scheme_abs* scheme) : pg_scheme_Frag(scheme), scheme_(scheme) {}

void logo_anchor_abs::on_tag(const char* tag, const char* id) {
  if (tag == nullptr || tag[0] == '/') return;
  if (id != nullptr && std::strcmp(id, "a_logo_cmds") == 0) {
    char href[kLinkSize] = {};
    char onclick[kLinkSize] = {};
    link(href, onclick, kLinkSize);
    set_attribute("href", 0, href, '"');
    // href is set even when empty, but onClick is set only when the anchor has a script.
    if (onclick[0] != '\0') set_attribute("onClick", 0, onclick, '"');
    return;
  }
  // Elements other than the anchor go to the scheme. The binding is shared first, because the
  // scheme's handler is a different object from the corrector at work on this block.
  share_binding(scheme_);
  scheme_->on_tag(tag, id);
}

// Answers only for the anchor's own span; false leaves other spans alone. Without talk texts the
// built-in default is used with language 18.
bool logo_anchor_abs::on_span_text(const char* id, char* text, int32_t size, uint8_t* language) {
  if (id == nullptr || std::strcmp(id, "txt_logo_cmds") != 0) return false;
  brz_site_user_abs* talk = scheme_->talk_texts();
  const BuiltInText& own = this->text();
  *language = 18;
  const char* found = BuiltInTextDefault(own);
  if (talk != nullptr) {
    // The language is read after the load, as it belongs to the text just loaded and may differ
    // from the requested 18.
    found = talk->load_text1(own.id, 18, found);
    *language = talk->text1_language();
  }
  StrCheckCopy(text, found != nullptr ? found : "", static_cast<size_t>(size));
  return true;
}

void anchor_GO_HOME::link(char* href, char* onclick, size_t size) { scheme()->main_logo_link(href, onclick, size); }
const BuiltInText& anchor_GO_HOME::text() const { return kGoHome; }
void anchor_TO_LIST::link(char* href, char* onclick, size_t size) { scheme()->to_list_script(href, onclick, size); }
const BuiltInText& anchor_TO_LIST::text() const { return kToList; }
void anchor_TO_CO::link(char* href, char* onclick, size_t size) { scheme()->to_company_link(href, onclick, size); }
const BuiltInText& anchor_TO_CO::text() const { return kToCompany; }

// The three questions are independent, so a page can get several blocks or none.
void write_logo_anchors(brz9j_scheme_abs* scheme, OutputSream* out) {
  if (scheme->show_go_home()) {
    anchor_GO_HOME anchor(scheme);
    scheme->write_block(out, "div_logo_cmds", &anchor);
  }
  if (scheme->show_to_list()) {
    anchor_TO_LIST anchor(scheme);
    scheme->write_block(out, "div_logo_cmds", &anchor);
  }
  if (scheme->show_to_company()) {
    anchor_TO_CO anchor(scheme);
    scheme->write_block(out, "div_logo_cmds", &anchor);
  }
}

first_reg_info2::first_reg_info2(HTML_Sream* stream, page_site_abs* site)
    : html_element_Operator_abs(stream, "div", nullptr, "wrkTollBar_guest"), site_(site) {}

void first_reg_info2::write_content(OutputSream* out) {
  toolbar_NOTAGs toolbar(stream(), "wtbXX22");
  char click[kLinkSize * 2] = {};
  // If the command cannot be built the link is still added, with an empty script.
  if (!site_->command_script(click, sizeof click, "NEWREG", false, false)) click[0] = '\0';
  toolbar.add_link(18, BuiltInTextDefault(kRegister), nullptr, click, nullptr);
  toolbar.add_text(18, BuiltInTextDefault(kAfterRegistration), nullptr);
  for (const registration_gain& gain : kRegistrationGains) {
    toolbar.set_item_text(18, BuiltInTextDefault(gain.text), gain.css_class);
  }
  toolbar.write(out);
  toolbar.clear();
}
