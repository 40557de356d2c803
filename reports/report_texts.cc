// Talk texts and UTF-8 of the reporter.
#include "reports/report_texts.h"

#include <cstring>
#include <memory>

#include "text/code_page_converter.h"
#include "text/translit.h"
#include "users/usr_talk_access.h"

namespace {

// Looks up interface texts by talk id with a built-in default, and turns single-byte text into
// UTF-8 through one converter that is created on first use and shared by later calls.
LangManager& converter() {
  static LangManager manager;
  return manager;
}

}  // namespace

std::string report_talk_text(usr_TALK_access* talk, const BuiltInText& text, uint8_t language,
                             uint8_t* found_language) {
  const char* fallback = BuiltInTextDefault(text);
  uint8_t found = kRussian;
  std::string value = fallback;
  if (talk != nullptr && text.id[0] != 0) {
    std::unique_ptr<char[]> buffer(new char[4096]);
    talk->talk_text(text.id, &found, buffer.get(), 4096, kRussian, fallback);
    value = buffer.get();
  }
  if (found_language != nullptr) *found_language = found;
  // Text already in the wanted language is returned as it is, and language 0 turns transliteration
  // off.
  if (found != language && language != 0) {
    std::unique_ptr<char[]> latin(new char[value.size() * 2 + 1]);
    Transliterate(latin.get(), value.c_str(), found, 0);
    value = latin.get();
  }
  return value;
}

std::string report_utf8(const char* text, uint8_t language) {
  // Room for four UTF-8 bytes per input byte plus the terminator, so 10 characters get 41 bytes.
  size_t size = std::strlen(text) * 4 + 1;
  std::unique_ptr<char[]> out(new char[size]);
  converter().to_utf8(out.get(), static_cast<int32_t>(size), text, language == 0 ? kRussian : language);
  return out.get();
}
