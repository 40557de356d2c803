// The captions of the export fields in the user's language: the talk texts "exp_<field key>"
// with the Russian defaults the export files have always carried.
#ifndef BRZ_REPORTS_EXPORT_CAPTIONS_H_
#define BRZ_REPORTS_EXPORT_CAPTIONS_H_

#include <cstdint>
#include <string>

#include "lexicon/built_in_texts.h"

class usr_TALK_access;

// Fields with a caption: 0 to 37 (35 to 37 country, region, locality have no field key).
inline constexpr int32_t kExportCaptionCount = 38;

// The talk text and default of a field's caption ("Error!" with no id for other numbers).
const BuiltInText& ExportFieldCaptionText(int32_t field);
// The caption through the talk access (null: the default), *language the language it came in.
std::string ExportFieldCaption(usr_TALK_access* talk, int32_t field, uint8_t* language);

#endif  // BRZ_REPORTS_EXPORT_CAPTIONS_H_
