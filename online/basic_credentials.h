// The value of an HTTP Basic authorization field: "Basic " and base64 of "user:password".
#ifndef BRZ_ONLINE_BASIC_CREDENTIALS_H_
#define BRZ_ONLINE_BASIC_CREDENTIALS_H_

#include <string>

std::string BasicCredentials(const std::string& user, const std::string& password);

#endif  // BRZ_ONLINE_BASIC_CREDENTIALS_H_
