// The data source's own state and texts.
#include "reports/report_data.h"

// Holds the state the report sources share and hands talk lookups to report_talk_text with the
// stored source. The layout language starts equal to the interface language; afterwards each has
// its own setter and changes alone.
brz9_report_data_abs::brz9_report_data_abs(ExDBSet* blocks, uint8_t interface_language,
                                           usr_TALK_access* talk, const char* working_folder,
                                           const char* temp_folder)
    : blocks_(blocks),
      interface_language_(interface_language),
      layout_language_(interface_language),
      talk_(talk),
      working_folder_(working_folder),
      temp_folder_(temp_folder) {}

std::string brz9_report_data_abs::talk_text(const BuiltInText& text, uint8_t language,
                                            uint8_t* found) {
  return report_talk_text(talk_, text, language, found);
}
