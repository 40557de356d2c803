// Making and strictly parsing session tokens.
#include "users/session_token.h"

#include <cstdio>
#include <cstring>

#include "text/brz_date.h"
#include "text/str_copy.h"

namespace {

// Lower case only, to match HexValue, which refuses 'A' to 'F'.
constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads n lower-case hexadecimal digits; false for any other character.
bool ReadHex(const char* text, size_t n, uint32_t* value) {
  // Eight digits fill the 32 bits; with a larger n the first digits would be shifted out.
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    int digit = HexValue(text[i]);
    if (digit < 0) return false;
    v = (v << 4) | static_cast<uint32_t>(digit);
  }
  *value = v;
  return true;
}

// Reads two decimal digits; false for any other character or a value above max.
bool ReadTwoDigits(const char* text, int max, int* value) {
  if (text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9') return false;
  *value = (text[0] - '0') * 10 + (text[1] - '0');
  return *value <= max;
}

}  // namespace

// The inverse of session_digit_level for the three named levels; any other level becomes '2' and
// reads back as kLevelTemp.
char session_level_digit(int16_t level) {
  switch (level) {
    case kLevelRegistered: return '5';
    case kLevelLocal: return '7';
    case kLevelAdmin: return '9';
    default: return '2';
  }
}

int16_t session_digit_level(char digit) {
  switch (digit) {
    case '5': return kLevelRegistered;
    case '7': return kLevelLocal;
    case '9': return kLevelAdmin;
    default: return kLevelTemp;
  }
}

// "abc" gives 0x61 ^ 0x62 ^ 0x63 = 0x60, written in a token as "60". A null text gives 0, like an
// empty one.
uint8_t string_xor_code(const char* text) {
  uint8_t code = 0;
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) code ^= static_cast<uint8_t>(*p);
  return code;
}

bool is_session_user_name(const char* name) {
  return is_temp_user_name(name) || check_user_name(name, nullptr);
}

bool make_session_token(char* token, size_t size, const session_data_sys& start, uint32_t tick,
                        int16_t level, const char* password_record, const uint8_t* secret,
                        const char* name) {
  if (size > 0) token[0] = '\0';
  // Minute and hour must stay two characters wide, or every later field would move from its fixed
  // offset.
  if (secret == nullptr || !is_session_user_name(name) || start.minute() > 59 ||
      start.hour() > 23) {
    return false;
  }
  char secret_text[2 * kSessionSecretSize + 1];
  for (size_t i = 0; i < kSessionSecretSize; ++i) {
    secret_text[2 * i] = kHex[secret[i] >> 4];
    secret_text[2 * i + 1] = kHex[secret[i] & 15];
  }
  secret_text[2 * kSessionSecretSize] = '\0';
  // 15 March 2024 becomes the number 20240315, printed as "0134d7bb".
  unsigned date = static_cast<unsigned>(start.year()) * 10000u + start.month() * 100u + start.day();
  int n = std::snprintf(token, size, "%.2d%.8x%.2d%.8x%c%.2x%s%s", start.minute(), date,
                        start.hour(), tick, session_level_digit(level),
                        string_xor_code(password_record), secret_text, name);
  // snprintf returns the length needed without the terminator, so a result equal to size is
  // already cut.
  if (n < 0 || static_cast<size_t>(n) >= size) {
    if (size > 0) token[0] = '\0';
    return false;
  }
  return true;
}

bool parse_session_token(const char* token, session_token_fields* fields) {
  if (token == nullptr) return false;
  size_t length = std::strlen(token);
  // Tested first so that all fixed offsets below lie inside the text; at least one character of
  // name must follow the secret.
  if (length <= kTokenNameAt || length >= kSessionTokenSize) return false;
  session_token_fields f{};
  int minute = 0;
  int hour = 0;
  uint32_t date = 0;
  uint32_t check = 0;
  if (!ReadTwoDigits(token, 59, &minute) || !ReadHex(token + 2, 8, &date) ||
      !ReadTwoDigits(token + 10, 23, &hour) || !ReadHex(token + 12, 8, &f.tick) ||
      token[kTokenLevelAt] < '0' || token[kTokenLevelAt] > '9' ||
      !ReadHex(token + kTokenCheckAt, 2, &check)) {
    return false;
  }
  for (size_t i = 0; i < kSessionSecretSize; ++i) {
    uint32_t byte = 0;
    if (!ReadHex(token + kTokenSecretAt + 2 * i, 2, &byte)) return false;
    f.secret[i] = static_cast<uint8_t>(byte);
  }
  // Undoes the packing of make_session_token: 20240315 gives 2024, 3 and 15. Eight hexadecimal
  // digits can hold far larger numbers, hence the upper bound on the year, and the month is
  // checked before BrzDaysInMonth is asked about it.
  uint32_t year = date / 10000;
  uint32_t month = date / 100 % 100;
  uint32_t day = date % 100;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      static_cast<int>(day) > BrzDaysInMonth(static_cast<int>(month), static_cast<int>(year))) {
    return false;
  }
  if (StrCheckCopy(f.name, token + kTokenNameAt, sizeof f.name) != 1 ||
      !is_session_user_name(f.name)) {
    return false;
  }
  // Two characters are copied; the third byte is still zero from f{} and ends the text.
  std::memcpy(f.minute, token, 2);
  std::memcpy(f.hour, token + 10, 2);
  char date_text[32];
  std::snprintf(date_text, sizeof date_text, "%.2u-%.2u-%.4u", day, month, year);
  StrCheckCopy(f.date, date_text, sizeof f.date);
  f.year = static_cast<uint16_t>(year);
  f.month = static_cast<uint16_t>(month);
  f.day = static_cast<uint16_t>(day);
  // Any decimal digit got this far, so '0' is accepted and means kLevelTemp.
  f.level_digit = token[kTokenLevelAt];
  f.level = session_digit_level(f.level_digit);
  f.check = static_cast<uint8_t>(check);
  *fields = f;
  return true;
}

void set_token_check(char* token, uint8_t check) {
  // Both check characters, 21 and 22, must exist, so the terminator is never overwritten.
  if (token == nullptr || std::strlen(token) <= kTokenCheckAt + 1) return;
  token[kTokenCheckAt] = kHex[check >> 4];
  token[kTokenCheckAt + 1] = kHex[check & 15];
}

void SSr_wait::wait(const char* /*token*/) {}
