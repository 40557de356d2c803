// The shared pieces of the users' forms.
#include "users/user_form_fields.h"

#include <cstdio>

#include "engine/brz9_2007_module.h"
#include "lexicon/sys_info_regions.h"
#include "platform/clock.h"
#include "users/brz9_2007_user.h"

// Turns request fields into single-line texts, checks and names regions, and passes localised
// messages from the user's texts to the module. Fields read by form_field go through one_line,
// which replaces each CR or LF by one blank, so CR LF becomes two blanks and the length stays the
// same.
std::string one_line(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string form_field(brz9_2007_user* user, const char* name, size_t max) {
  std::string buffer(max + 1, '\0');
  uint8_t language = 0;
  user->request_text(buffer.data(), buffer.size(), &language, name);
  // Cuts the buffer at the terminator; otherwise the unused zero bytes would stay part of the
  // string.
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return one_line(buffer);
}

bool is_region_key(brz9_2007_module* module, const std::string& key) {
  if (key.empty()) return false;
  for (const char* region = module->first_region(); region != nullptr; region = module->next_region()) {
    // The match is exact, case included.
    if (key == region) return true;
  }
  return false;
}

std::string region_russian_name(brz9_2007_module* module, const std::string& key) {
  char name[sys_info_regions::kRegionNameSize] = {};
  uint8_t language = kRussianLanguage;
  module->region_name(key.c_str(), language, name);
  return name;
}

void queue_user_message(brz9_2007_module* module, brz9_2007_user* user, const BuiltInText& text) {
  // The lookup must come before text1_language, which gives the language of the text just found.
  const char* found = user->load_text1(text.id, kRussianLanguage, BuiltInTextDefault(text));
  module->add_error_message(user->text1_language(), found);
}

void set_user_error(brz9_2007_module* module, brz9_2007_user* user, const BuiltInText& text) {
  const char* found = user->load_text1(text.id, kRussianLanguage, BuiltInTextDefault(text));
  module->set_error_message(user->text1_language(), found);
}

const char* cp1251(const char* russian) { return BuiltInTextDefault(BuiltInText{"users_mail_text", russian}); }

std::string today_text() {
  SystemTime now;
  GetSystemTime(&now);
  char text[16];
  // The remainders bound the widths to two, two and four digits, so the text takes 10 characters
  // and a terminator: 5 March 2024 gives "05-03-2024".
  std::snprintf(text, sizeof text, "%02u-%02u-%04u", static_cast<unsigned>(now.day) % 100u,
                static_cast<unsigned>(now.month) % 100u, static_cast<unsigned>(now.year) % 10000u);
  return text;
}
