// Salted password hash records of the system's crypt library: yescrypt records
// "$y$<parameters>$<salt>$<hash>" made with crypt_gensalt_rn and checked with crypt_r, and the
// constant-time comparison of secrets.
#ifndef BRZ_PLATFORM_PASSWORD_HASH_H_
#define BRZ_PLATFORM_PASSWORD_HASH_H_

#include <cstddef>
#include <string>

// Longest record text this layer makes or accepts.
inline constexpr size_t kPasswordRecordMax = 255;

// Makes a new record of the password with a fresh random salt into *record; false (record empty)
// when the library refuses (no random source, a password longer than the library takes).
bool MakePasswordRecord(const char* password, std::string* record);
// The same with yescrypt's smallest parameters ("$y$j/.$": a block of 512 bytes, some thirty
// microseconds against some twenty milliseconds, and no memory to map and fill in a process of
// one request): for a password that is no one's own secret, such as the one setting shared by
// every temporary user, which a slow hash would protect no better.
bool MakeQuickPasswordRecord(const char* password, std::string* record);

// True only when the whole text parses as a yescrypt record: "$y$", a parameter field, "$", a
// salt, "$" and a 43-character hash, all in the crypt alphabet [./0-9A-Za-z]. Anything else (an
// empty text included) is not a record.
bool IsPasswordRecord(const char* text);

// True when the password hashes to the record. A text that is not a record never matches.
bool PasswordMatchesRecord(const char* password, const char* record);

// True when the two byte strings are equal; the time taken depends only on the lengths.
bool SecretsEqual(const void* a, size_t a_size, const void* b, size_t b_size);

// The yescrypt cost of new records: 0 (the library's default) unless changed. Tests and quick
// set-ups may choose a lower cost (1 to 11); the record names its cost, so checks are unaffected.
void SetPasswordHashCost(int cost);

#endif  // BRZ_PLATFORM_PASSWORD_HASH_H_
