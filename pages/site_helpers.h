// Site operations that every page writer uses, kept beside the page scheme: the click script that
// posts the page form with a command, the writing of one template block, the http-address test and
// the text conversion of the sub-page correctors.
#ifndef BRZ_PAGES_SITE_HELPERS_H_
#define BRZ_PAGES_SITE_HELPERS_H_

#include <cstddef>
#include <cstdint>

class OutputSream;
class brz_abs2;
class htm_SWAP_FORM_abs;
class htm_bin_corrector;
class brz_site_user_abs;
class page_module_abs;

// The template set of every page: file "brz_image" with the extra source "brz9j".
inline constexpr char kSchemeTemplateSet[] = "brz_image,brz9j";
// The most bytes the sub-page correctors' conversion writes.
inline constexpr int32_t kTranslateLimit = 64000;
// The prefix that makes a command a whole new page.
inline constexpr char kWholePagePrefix[] = "f=document.getElementById('frm_brz');f.target='_top'";

// The onClick script that posts the page form (the site's "frm_brz") with usr_data = command:
// "{%s{%s;call_submit('%s','%s','%s%s','%s');}return false;}". Without direct the whole-page
// prefix comes first and the swap label and id stay empty; with direct there is no prefix and the
// label "brz", "brz|" and the form's id are filled in (the partial-page channel). With confirm the
// first part is "if (window.confirm('sure?'))". False (buffer empty) when it does not fit or
// there is no form.
bool brz9j_command_script(htm_SWAP_FORM_abs* form, char* buffer, int32_t size, const char* command,
                          bool direct, bool confirm);

// Writes one block of a template set ("<file>,<extra source>") through the corrector into the
// stream, or into the site's page stream when stream is null (brz_abs2::write_template_block, the
// program's patterns). False when the template could not be opened.
bool brz9j_write_template_part(brz_abs2* site, const char* template_set, const char* block,
                               htm_bin_corrector* corrector, OutputSream* stream);

// True when the text begins with "http://" (any letter case). "https://" counts as well.
bool is_http_address(const char* text);

// Converts a text of a language into the page's UTF-8 with the module's code-page converter,
// writing at most limit bytes (and never more than kTranslateLimit); copies (cut) when the module
// has no converter or the language is 0. destination always ends with a NUL.
void brz9j_translate_text(page_module_abs* module, char* destination, int32_t limit, const char* source,
                          uint8_t language);

// The default span text: the span id looked up in the user's talk tables (talk null: none) in the
// talk language with the span's own text (size bytes) as default; the text found replaces it and
// *language becomes its language. True.
bool brz9j_span_talk_text(brz_site_user_abs* talk, uint8_t talk_language, const char* id, char* text,
                          int32_t size, uint8_t* language);

#endif  // BRZ_PAGES_SITE_HELPERS_H_
