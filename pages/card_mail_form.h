// The mail parts of a company card and of the company profile: the "e-mail" link that shows the
// hidden mail form (a guest's posts "NEWREG" as a whole page instead), the form itself (DIV
// "stk_em_div" with the text area of 4 x 68, the "send_now" button and the "close" link) and the
// SENDMAIL command of its button. The result lists' cards and the profile write them through these.
//
// The form of block "dv_3", text area "tx_103", for a registered user (one line):
//   <DIV CLASS="stk_em_div" ID="dv_3"><TEXTAREA NAME="tx_103" ROWS="4" COLS="68"></TEXTAREA>
//   <INPUT TYPE="button" VALUE="Отправить..." onClick="<send script>"><A HREF="#"
//   onClick="{offEl('dv_3');return false;}">закрыть</A></DIV>
#ifndef BRZ_PAGES_CARD_MAIL_FORM_H_
#define BRZ_PAGES_CARD_MAIL_FORM_H_

#include <cstdint>
#include <optional>
#include <string>

#include "lexicon/built_in_texts.h"

class HTML_Sream;
class OutputSream;
class brz9j_scheme_site;

inline constexpr BuiltInText kMailSendNow{"send_now", "Отправить..."};
inline constexpr BuiltInText kMailClose{"close", "закрыть"};
// Longest text of the send button (bytes, NUL included).
inline constexpr int32_t kMailButtonTextSize = 128;

// The command of the send button: "SENDMAIL(<owner>,<company>,<index>,<element id>,<text area>,
// <address>)". The owner (a list style or "$PROFILE"), element id and text area name are the
// program's own; the address is the first one of the text only (co_first_mail_address), so that no
// data character can shift or leave an argument.
std::string sendmail_command(const char* owner, int32_t company, int32_t index,
                             const char* element_id, const char* area_name, const char* address);

// The onClick of the "e-mail" link: for a guest the "NEWREG" script of a whole page, else
// "{el=document.getElementById('<block id>');el.style.display='block';return false;}". Empty when
// the script does not fit. The result is a script; the caller escapes it for its attribute (the
// writers below do).
std::string mail_link_script(brz9j_scheme_site* site, const char* block_id);

// The written bytes of a link's text run, kept by the first link of a page for the next ones.
struct kept_link_text {
  std::string bytes;
  bool kept = false;
};

// Writes A HREF="#" onClick=<mail_link_script> around the text "e-mail" (language 2); with
// page_text, its run is written once a page and kept there.
void write_mail_link(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     const char* block_id, kept_link_text* page_text = nullptr);

// Writes the form of the block id and text area name; the button sends the command as a partial
// request (a guest's posts "NEWREG" as a whole page). The button's text is "send_now" in the
// user's interface language (translated, at most 127 bytes), the link's "close".
void write_mail_form(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     const char* block_id, const char* area_name, const char* send_command);

// The parts of the form that are the same in every form of a page: the button's value (its text
// in the page's UTF-8) and the close link's text and language.
struct mail_form_texts {
  std::string button_value;
  std::string close_text;
  uint8_t close_language = 0;
  kept_link_text close_link;
};
mail_form_texts mail_form_texts_of(brz9j_scheme_site* site, HTML_Sream* context);
// The same form with those parts made for the first form of the page (after its send script)
// and kept in *page_texts for the others.
void write_mail_form(brz9j_scheme_site* site, HTML_Sream* context, OutputSream* out,
                     std::optional<mail_form_texts>* page_texts, const char* block_id,
                     const char* area_name, const char* send_command);

#endif  // BRZ_PAGES_CARD_MAIL_FORM_H_
