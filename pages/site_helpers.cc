// The site helpers of the page writers: command scripts, template parts, the http-address test and
// the sub-page correctors' text conversion.
#include "pages/site_helpers.h"

#include <cstring>
#include <string>

#include "engine/brz_abs2.h"
#include "engine/site_user.h"
#include "html/page_services.h"
#include "html/swap_channel.h"
#include "text/code_page_converter.h"
#include "text/str_copy.h"

// Small operations shared by the page writers: each checks its arguments, then leaves the work to
// the form, the site, the converter or the user's talk tables. Results go into buffers owned by
// the caller, whose sizes include the closing NUL. A missing object leads to a plain result, such
// as false, a straight copy or an unchanged text.
bool brz9j_command_script(htm_SWAP_FORM_abs* form, char* buffer, int32_t size, const char* command,
                          bool direct, bool confirm) {
  if (buffer == nullptr || size <= 0) return false;
  buffer[0] = '\0';
  if (form == nullptr) return false;
  // The swap label and the whole-page prefix exclude each other: direct passes "brz" and no
  // prefix, otherwise the prefix goes without a label.
  return form->submit_script(buffer, static_cast<size_t>(size), confirm, direct ? "brz" : nullptr,
                             command != nullptr ? command : "", direct ? nullptr : kWholePagePrefix,
                             !direct);
}

bool brz9j_write_template_part(brz_abs2* site, const char* template_set, const char* block,
                               htm_bin_corrector* corrector, OutputSream* stream) {
  if (site == nullptr) return false;
  return site->write_template_block(template_set, stream, block, corrector, false, false);
}

namespace {

// Whether the text begins with the lower-case prefix, in any letter case.
bool StartsWithNoCase(const char* text, const char* prefix) {
  // A text shorter than the prefix ends the loop by itself, as its NUL differs from the prefix
  // character: "HTTP:" fails at the first slash.
  for (; *prefix != '\0'; ++text, ++prefix) {
    const char c = (*text >= 'A' && *text <= 'Z') ? static_cast<char>(*text - 'A' + 'a') : *text;
    if (c != *prefix) return false;
  }
  return true;
}

}  // namespace

bool is_http_address(const char* text) {
  if (text == nullptr) return false;
  return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
}

void brz9j_translate_text(page_module_abs* module, char* destination, int32_t limit, const char* source,
                          uint8_t language) {
  if (destination == nullptr || limit <= 0) return;
  if (limit > kTranslateLimit) limit = kTranslateLimit;
  const char* text = source != nullptr ? source : "";
  ConvertText_abs* converter = module != nullptr ? module->text_converter() : nullptr;
  if (converter == nullptr || language == 0) {
    StrCheckCopy(destination, text, static_cast<size_t>(limit));
    return;
  }
  converter->to_utf8(destination, limit, text, language);
  // Ends the text even if the converter filled the buffer. A limit of 100000 was cut to 64000, so
  // the NUL then goes to byte 63999.
  destination[limit - 1] = '\0';
}

bool brz9j_span_talk_text(brz_site_user_abs* talk, uint8_t talk_language, const char* id, char* text,
                          int32_t size, uint8_t* language) {
  if (talk == nullptr || id == nullptr || id[0] == '\0' || text == nullptr || size <= 0) return true;
  // A copy, because text is overwritten below while the result of the lookup may be this very
  // default.
  const std::string own(text);
  const char* found = talk->load_text1(id, talk_language, own.c_str());
  if (found != nullptr) StrCheckCopy(text, found, static_cast<size_t>(size));
  if (language != nullptr) *language = talk->text1_language();
  return true;
}
