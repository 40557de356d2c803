// The e-mail link and the mail form of a company card and of the profile.
#include "pages/card_mail_form.h"

#include <cstdio>
#include <cstring>

#include "engine/brz_abs2.h"
#include "engine/xmodule_abs.h"
#include "html/html_operator.h"
#include "html/html_sream.h"
#include "html/output_sream.h"
#include "html/start_tag.h"
#include "html/uni_text.h"
#include "model/co_info.h"
#include "pages/scheme_site.h"
#include "users/brz9_2007_user.h"

namespace {

// Writes the e-mail link and the hidden mail form as HTML with click scripts. The link's script
// shows the element with the given block id and the form's close link hides it again, so both must
// be given the same id. For a guest, the link and the send button both post "NEWREG" instead.
// Texts that stay the same within a page are made on first use and kept in structures owned by the
// caller, which passes them on to the next link or form.
constexpr int32_t kScriptSize = 1024;
constexpr int32_t kTextSize = 256;

talk3* TalkTables(brz9j_scheme_site* site) {
  XModule_abs* module = site->site_base()->module();
  return module != nullptr ? module->talk_tables() : nullptr;
}

// The command's script for the page: partial (direct) or a whole page; empty when it does not fit.
std::string CommandScript(brz9j_scheme_site* site, const char* command, bool partial) {
  char script[kScriptSize];
  if (!site->site_base()->command_script(script, sizeof script, command, partial, false)) return {};
  return script;
}

// An A HREF="#" with the click script around a text run of the language; with `kept`, the run's
// bytes are those kept there, or kept there for the next link.
void WriteLink(HTML_Sream* context, OutputSream* out, const std::string& script, uint8_t language,
               const char* text, kept_link_text* kept = nullptr) {
  write_start_tag(out, "A", {{"HREF", "#"}, {"onClick", script.c_str()}});
  // Kept bytes are replayed without looking at text or language, so one kept_link_text must serve
  // a single text in a single language.
  if (kept != nullptr && kept->kept) {
    out->write_bytes(kept->bytes.data(), kept->bytes.size(), kPlainText);
  } else {
    uniText run(context, language, text, kNoRunClass);
    // The run is first written into a copy, and only a copy that reports plain() is kept.
    // Otherwise the run is written again straight to out, kept stays false and the next link tries
    // anew.
    OutputSream_plain_copy copy;
    if (kept != nullptr) run.write(&copy);
    if (kept != nullptr && copy.plain()) {
      kept->bytes = std::move(copy.text());
      kept->kept = true;
      out->write_bytes(kept->bytes.data(), kept->bytes.size(), kPlainText);
    } else {
      run.write(out);
    }
  }
  out->write("</A>", kPlainText);
}

}  // namespace

std::string sendmail_command(const char* owner, int32_t company, int32_t index,
                             const char* element_id, const char* area_name, const char* address) {
  // Two 32-bit numbers of at most 11 characters and three commas need 25 characters and the NUL.
  // Company 1205 at index -1 gives ",1205,-1,".
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, ",%ld,%ld,", static_cast<long>(company),
                static_cast<long>(index));
  return std::string("SENDMAIL(") + co_command_argument(owner) + numbers +
         co_command_argument(element_id) + "," + co_command_argument(area_name) + "," +
         co_first_mail_address(address) + ")";
}

std::string mail_link_script(brz9j_scheme_site* site, const char* block_id) {
  if (site->user_is_guest()) return CommandScript(site, "NEWREG", false);
  // The "return false" stops the browser from following the link's "#" address, which would scroll
  // the page.
  return std::string("{el=document.getElementById('") + co_command_argument(block_id) +
         "');el.style.display='block';return false;}";
}

void write_mail_link(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     const char* block_id, kept_link_text* page_text) {
  if (out == nullptr) return;
  WriteLink(context, out, mail_link_script(site, block_id), 2, "e-mail", page_text);
}

mail_form_texts mail_form_texts_of(brz9j_scheme_site* site, HTML_Sream* context) {
  mail_form_texts texts;
  talk3* tables = TalkTables(site);
  uint8_t button_language = site->user_shell_language();
  char button[kMailButtonTextSize];
  // On a result of 0 the text in button is translated from language 18. The translation is taken
  // only if it differs, and only then does the language become the interface language; otherwise
  // the one left by the lookup stands.
  if (LookUpBuiltInText(tables, kMailSendNow, &button_language, button, sizeof button) == 0) {
    brz9_2007_user* user = site->request_user();
    if (user != nullptr) {
      char translated[kMailButtonTextSize];
      user->translate_text(translated, sizeof translated, button, 18);
      if (std::strcmp(translated, button) != 0) {
        // Both buffers have the same size, so the whole array is copied, NUL included.
        std::memcpy(button, translated, sizeof button);
        button_language = site->user_shell_language();
      }
    }
  }
  // Set to the wanted language first, because the lookup receives it by pointer and may change it
  // to that of the text found.
  texts.close_language = site->user_shell_language();
  char close_text[kTextSize];
  LookUpBuiltInText(tables, kMailClose, &texts.close_language, close_text, sizeof close_text);
  texts.close_text = close_text;
  // A button value is an attribute and cannot carry a language of its own as a text run does, so
  // it is converted here; the close text keeps its language for WriteLink.
  texts.button_value =
      attribute_text_in_utf8(button, button_language, context != nullptr ? context->converter() : nullptr);
  return texts;
}

void write_mail_form(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     const char* block_id, const char* area_name, const char* send_command) {
  // A local store: the texts are made for this one form and dropped afterwards.
  std::optional<mail_form_texts> texts;
  write_mail_form(site, context, out, &texts, block_id, area_name, send_command);
}

void write_mail_form(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     std::optional<mail_form_texts>* page_texts, const char* block_id,
                     const char* area_name, const char* send_command) {
  if (out == nullptr) return;
  const std::string send_script = site->user_is_guest()
                                      ? CommandScript(site, "NEWREG", false)
                                      : CommandScript(site, send_command, true);
  // The first form's site and context decide the texts for all forms that share this store.
  if (!*page_texts) *page_texts = mail_form_texts_of(site, context);
  const mail_form_texts& texts = **page_texts;
  std::string form;
  form.reserve(1024);
  // This DIV stays open past the assembled string; it is closed after the close link has been
  // written.
  append_start_tag(&form, "DIV", {{"CLASS", "stk_em_div"}, {"ID", block_id}});
  append_start_tag(&form, "TEXTAREA", {{"NAME", area_name}, {"ROWS", "4"}, {"COLS", "68"}});
  form += "</TEXTAREA>";
  append_start_tag(&form, "INPUT",
                   {{"TYPE", "button"}, {"VALUE", texts.button_value.c_str()}, {"onClick", send_script.c_str()}});
  out->write_bytes(form.data(), form.size(), kPlainText);
  // The script names this form's block, so the A tag is made anew each time; only the text between
  // the tags is shared through close_link.
  WriteLink(context, out,
            std::string("{offEl('") + co_command_argument(block_id) + "');return false;}",
            texts.close_language, texts.close_text.c_str(), &(*page_texts)->close_link);
  out->write("</DIV>", kPlainText);
}
