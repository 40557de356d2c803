// str_phone_no: the text of a telephone number of the questionnaire from its country code, area
// code and number, with fill-ins for what is missing.
#ifndef BRZ_USERS_STR_PHONE_NO_H_
#define BRZ_USERS_STR_PHONE_NO_H_

#include <string>

class tgv_list;

// Longest text kept (the rest is cut).
inline constexpr size_t kPhoneTextMax = 255;

// The number's text from the three tags of the list: the long fill-in when the number is empty;
// "<country> (<area>) <number> <short>" when all three are given; else
// "<country> <area> <number> <short>".
std::string str_phone_no(const tgv_list& list, const char* country_tag, const char* area_tag,
                         const char* number_tag, const char* short_fill, const char* long_fill);

#endif  // BRZ_USERS_STR_PHONE_NO_H_
