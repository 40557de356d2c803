// What the account forms, user requests and questionnaires share: a request field as it may be
// stored (converted, cut, CR and LF turned into blanks), the check of a region key against the
// module's [REGIONS], a localised message queued on the module, Russian texts of the source in
// Windows-1251, today's date and a region's Russian name.
#ifndef BRZ_USERS_USER_FORM_FIELDS_H_
#define BRZ_USERS_USER_FORM_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "lexicon/built_in_texts.h"

class brz9_2007_module;
class brz9_2007_user;

// Longest account and request field kept (bytes after conversion).
inline constexpr size_t kFormFieldMax = 255;
// The Russian language id.
inline constexpr uint8_t kRussianLanguage = 18;

// The request field converted into the code page (empty when absent), cut to max bytes, every
// CR and LF a blank.
std::string form_field(brz9_2007_user* user, const char* name, size_t max = kFormFieldMax);
// The text with every CR and LF a blank.
std::string one_line(const std::string& text);

// True when the key is a region key of the module's [REGIONS].
bool is_region_key(brz9_2007_module* module, const std::string& key);
// The region's Russian name (the key itself when none is known).
std::string region_russian_name(brz9_2007_module* module, const std::string& key);

// Looks the text up through the user's talk texts and queues it on the module as an error
// message in the language it came in.
void queue_user_message(brz9_2007_module* module, brz9_2007_user* user, const BuiltInText& text);
// The same as the module's current error message.
void set_user_error(brz9_2007_module* module, brz9_2007_user* user, const BuiltInText& text);

// The Windows-1251 bytes of a Russian literal of the source (valid for the process's life).
const char* cp1251(const char* russian);

// Today's date (UTC) as "dd-mm-yyyy".
std::string today_text();

#endif  // BRZ_USERS_USER_FORM_FIELDS_H_
