// The text of a language as UTF-8 page text, as the site's zones write their program texts.
#ifndef BRZ_SITE_ZONE_PAGE_TEXT_H_
#define BRZ_SITE_ZONE_PAGE_TEXT_H_

#include <cstdint>
#include <string>

class XModule_abs;

// The text converted from its language by the module's converter (its markup kept); the text as
// it stands without a converter; empty for null.
std::string PageText(XModule_abs* module, const char* text, uint8_t language);

#endif  // BRZ_SITE_ZONE_PAGE_TEXT_H_
