// The import of new talk sources: every "<talk folder>/sorce/<module>_<code>.txt" of the languages
// asked is merged into the module's tables and then moved to
// "<talk folder>/sorce/done/<yyyy>-<mm>-<dd>_<module>_<code>(<n>).txt" (today in UTC, n the first free
// number from 0; 16,000 at most).
#ifndef BRZ_LEXICON_TALK_IMPORT_H_
#define BRZ_LEXICON_TALK_IMPORT_H_

#include <cstdint>

class ExDBSet;

// Size of the buffer talk3_module_abs::talk_folder fills.
inline constexpr int kTalkFolderSize = 260;

// What the import needs of the module it runs for; the engine's module implements it.
class talk3_module_abs {
 public:
  // Copies the root of the talk tables (mount_pt_talk) into buffer (kTalkFolderSize bytes); false
  // when it is not set.
  virtual bool talk_folder(char* buffer) = 0;
  // The module's fatal error report of prefix and text joined.
  virtual void fatal_error_with(const char* prefix, const char* text) = 0;

 protected:
  ~talk3_module_abs() = default;
};

// Imports the sources of the languages languages[0..last_index] into the tables of the folder
// "<mount_pt_talk>/talk", first making an empty table for each language that has none. Gives 1 when
// done or when there is nothing to do (no talk folder, no source of those languages); 0 after the
// fatal report "error while loading new talk markers from: <source>" when a source cannot be opened
// or merged (it stays where it is; sources done before stay moved).
int32_t import_talk_sources(talk3_module_abs* module, ExDBSet* pool, const char* module_name,
                            const char* temp_folder, const uint8_t* languages, int32_t last_index);

#endif  // BRZ_LEXICON_TALK_IMPORT_H_
