// The questionnaire's telephone text.
#include "users/str_phone_no.h"

#include "html/tgv_list.h"

// Builds one display line from three list values, where the number decides: without it the long
// fill-in stands alone, even if country and area are given. A missing country or area leaves its
// separating space in place.
std::string str_phone_no(const tgv_list& list, const char* country_tag, const char* area_tag,
                         const char* number_tag, const char* short_fill, const char* long_fill) {
  const std::string country = list.get_value(country_tag, nullptr);
  const std::string area = list.get_value(area_tag, nullptr);
  const std::string number = list.get_value(number_tag, nullptr);
  std::string text;
  if (number.empty()) {
    text = long_fill;
  } else if (!country.empty() && !area.empty()) {
    text = country + " (" + area + ") " + number + " " + short_fill;
  } else {
    text = country + " " + area + " " + number + " " + short_fill;
  }
  if (text.size() > kPhoneTextMax) text.resize(kPhoneTextMax);
  return text;
}
