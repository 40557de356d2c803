// URL coding of query-string pieces (UrlDecode, UrlEncode) and the server name of the CGI environment.
#ifndef BRZ_ENGINE_URL_CODING_H_
#define BRZ_ENGINE_URL_CODING_H_

#include <cstdint>

// Decodes a query-string piece: '+' gives a blank, '%' takes the two characters after it as a
// hexadecimal number (as far as they are hexadecimal digits: "%4z" gives the byte 4), every other
// byte is copied. A '%' whose first character is no hexadecimal digit gives the byte 0, which ends
// the decoded text; a '%' at the very end ends it too. Never reads past the input's NUL.
// The output is zero-terminated and never longer than the input, so it may be the input itself or
// lie before it in the same buffer. Gives out.
char* UrlDecode(char* out, const char* in);

// Encodes a text for a query string: a blank gives '+'; a byte below 32 or above 127 and the
// characters '&', '=', '+' and '%' give '%' and two upper-case hexadecimal digits; every other byte
// is copied. Writes at most out_size bytes, the NUL included, and never half an escape.
// Gives true when the whole text fitted, false when it was cut (or out_size is below 1).
bool UrlEncode(char* out, int32_t out_size, const char* in);

// The value of the environment variable SERVER_NAME, or the empty text when it is not set.
const char* ServerNameEnv();

#endif  // BRZ_ENGINE_URL_CODING_H_
