// User names and what the user base answers: the result codes, the access levels, the check of
// a user name and the lower-casing of names and passwords.
#ifndef BRZ_USERS_USER_NAMES_H_
#define BRZ_USERS_USER_NAMES_H_

#include <cstddef>
#include <cstdint>

// Result codes of the user base, the sessions and the logins.
inline constexpr int32_t kUsrOk = 0;
inline constexpr int32_t kUsrLocked = 1;          // registration locked by another process
inline constexpr int32_t kUsrBadEdges = 2;        // "__" start, blank or dot at an end, table mark
inline constexpr int32_t kUsrBadLength = 3;       // shorter than 3 or longer than 31 characters
inline constexpr int32_t kUsrBadCharacter = 4;    // a character outside the accepted set
inline constexpr int32_t kUsrExists = 5;          // name already registered
inline constexpr int32_t kUsrNoSuchUser = 10;
inline constexpr int32_t kUsrWrongPassword = 11;  // wrong or revoked password
inline constexpr int32_t kUsrNoSession = 12;      // session folder not found
inline constexpr int32_t kUsrSessionBusy = 13;    // session state held by another request
inline constexpr int32_t kUsrNoTable = 20;        // name table cannot be opened
inline constexpr int32_t kUsrFileError = 21;      // file error or invalid session token

// Access levels.
inline constexpr int16_t kLevelNone = 0;
inline constexpr int16_t kLevelTemp = 100;
inline constexpr int16_t kLevelRegistered = 1000;
inline constexpr int16_t kLevelLocal = 1500;
inline constexpr int16_t kLevelAdmin = 10000;

// Bytes of a name buffer: names of up to 31 characters and the NUL.
inline constexpr size_t kUserNameSize = 32;
// Bytes of a password buffer.
inline constexpr size_t kUserPasswordSize = 32;
// Prefix of temporary user names ("__" and 8 hexadecimal digits).
inline constexpr char kTempUserPrefix[] = "__";
inline constexpr size_t kTempUserNameLength = 10;

// The characters of a user name (the blank first; names are lower-cased before the check).
inline constexpr char kUserNameCharacters[] =
    " '!@#$%^&()[]+=.,-_0123456789abcdefghijklmnopqrstuvwxyz";

// True when the name is acceptable, else false with the code. Tests in this order: every
// character of the set and no "=" (which would split a name-table line), else 4; 3 to 31
// characters, else 3; no "__" start, no blank or dot at either end, and no "[", "$" or "#" at the
// start (which a name table would read as a section or a comment), else 2. Code 0 on success.
// Such a name is also a safe folder name: no separator, no control character, not "." or "..".
bool check_user_name(const char* name, int32_t* code);

// True for a temporary user's name: "__" and 8 lower-case hexadecimal digits.
bool is_temp_user_name(const char* name);

// Lower-cases a name or password in place by the rules of language 2 (English); gives its length.
int32_t lower_user_text(char* text);

// Copies text into out (size bytes) lower-cased; false when it did not fit (out cut).
bool copy_lower_user_text(char* out, size_t size, const char* text);

#endif  // BRZ_USERS_USER_NAMES_H_
