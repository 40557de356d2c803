// The user-name check and the lower-casing of names and passwords.
#include "users/user_names.h"

#include <cstring>

#include "text/case_conversion.h"
#include "text/str_copy.h"

// Null counts as an empty name and gives kUsrBadLength. The first failed test decides: "a=" is too
// short as well, but gives kUsrBadCharacter.
bool check_user_name(const char* name, int32_t* code) {
  int32_t result = kUsrOk;
  size_t length = name != nullptr ? std::strlen(name) : 0;
  for (size_t i = 0; i < length && result == kUsrOk; ++i) {
    char c = name[i];
    // The accepted set itself contains "=", so it needs this test of its own.
    if (c == '=' || std::strchr(kUserNameCharacters, c) == nullptr) result = kUsrBadCharacter;
  }
  if (result == kUsrOk && (length < 3 || length > 31)) result = kUsrBadLength;
  if (result == kUsrOk) {
    // The length test has passed by now, so reading the last character at length - 1 is within the
    // name.
    char first = name[0];
    char last = name[length - 1];
    if (std::strncmp(name, kTempUserPrefix, 2) == 0 || first == ' ' || first == '.' ||
        last == ' ' || last == '.' || first == '[' || first == '$' || first == '#') {
      result = kUsrBadEdges;
    }
  }
  if (code != nullptr) *code = result;
  return result == kUsrOk;
}

bool is_temp_user_name(const char* name) {
  if (name == nullptr || std::strlen(name) != kTempUserNameLength) return false;
  if (std::strncmp(name, kTempUserPrefix, 2) != 0) return false;
  for (size_t i = 2; i < kTempUserNameLength; ++i) {
    char c = name[i];
    // Upper-case digits are refused because new_temp_user writes the number with "%.8x".
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

int32_t lower_user_text(char* text) {
  if (text == nullptr) return 0;
  return StrToLower(text, 2);
}

bool copy_lower_user_text(char* out, size_t size, const char* text) {
  // With no room not even a NUL can be written, so out is left untouched. Otherwise a cut copy is
  // lower-cased too.
  if (size == 0) return false;
  bool fitted = StrCheckCopy(out, text, size) == 1;
  lower_user_text(out);
  return fitted;
}
