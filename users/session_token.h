// The session token SSr, which names a session in every page and request:
//   chars 0-1   minute of the session's start time ("%.2d")
//   chars 2-9   the start date yyyymmdd as 8 lower-case hexadecimal digits
//   chars 10-11 hour of the start time ("%.2d")
//   chars 12-19 tick of the session folder (8 lower-case hexadecimal digits)
//   char 20     level digit: 5 for 1000, 7 for 1500, 9 for 10000, 2 for any other level
//   chars 21-22 check byte: exclusive-or of the stored Password value (2 lower-case hex digits)
//   chars 23-54 the session's random secret (16 bytes as 32 lower-case hexadecimal digits)
//   chars 55-   the user name
// The server keeps the secret and the level in the session folder; a token is accepted only when
// it parses strictly, its secret matches and its level digit is the stored level's.
#ifndef BRZ_USERS_SESSION_TOKEN_H_
#define BRZ_USERS_SESSION_TOKEN_H_

#include <cstddef>
#include <cstdint>

#include "users/session_data.h"
#include "users/user_names.h"

inline constexpr size_t kSessionTokenSize = 128;
inline constexpr size_t kSessionSecretSize = 16;
inline constexpr size_t kTokenLevelAt = 20;
inline constexpr size_t kTokenCheckAt = 21;
inline constexpr size_t kTokenSecretAt = 23;
inline constexpr size_t kTokenNameAt = 55;

// The fields of a parsed token.
struct session_token_fields {
  char minute[3];
  char hour[3];
  char date[11];  // dd-mm-yyyy
  uint16_t year;
  uint16_t month;
  uint16_t day;
  uint32_t tick;
  char level_digit;
  int16_t level;  // the level the digit names: 1000, 1500, 10000, else 100
  uint8_t check;
  uint8_t secret[kSessionSecretSize];
  char name[kUserNameSize];
};

// The level digit of a level, and the level a digit names.
char session_level_digit(int16_t level);
int16_t session_digit_level(char digit);

// The 8-bit exclusive-or of all characters of a text.
uint8_t string_xor_code(const char* text);

// True for a name a session may carry: one that passes check_user_name, or a temporary user's.
bool is_session_user_name(const char* name);

// Writes the token into token (size bytes); false when a field is out of range or it does not
// fit (token empty then).
bool make_session_token(char* token, size_t size, const session_data_sys& start, uint32_t tick,
                        int16_t level, const char* password_record, const uint8_t* secret,
                        const char* name);

// Parses a token strictly: minute 00-59, a real date, hour 00-23, lower-case hexadecimal fields,
// a decimal level digit, and a session user name. False (fields unset) for anything else, so no
// path is ever built from a refused token.
bool parse_session_token(const char* token, session_token_fields* fields);

// Replaces the check byte (chars 21-22) of a token.
void set_token_check(char* token, uint8_t check);

// The hook called with a token before it is taken up; it does nothing.
class SSr_wait {
 public:
  static void wait(const char* token);
};

#endif  // BRZ_USERS_SESSION_TOKEN_H_
