// The import of new talk sources into a module's talk tables.
#include "lexicon/talk_import.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "storage/file_functions.h"
#include "lexicon/folder_utils.h"
#include "text/lang_names.h"
#include "text/log_file.h"
#include "lexicon/talk_source.h"

namespace {

// Merges a module's waiting text sources into its talk tables and files each merged source away
// under a dated name. import_talk_sources first looks for any source at all, so without one no
// table or folder is touched. One loader then serves all sources in the order of the language
// list, each being moved before the next is loaded, and the first that fails ends the run with a
// fatal report.
constexpr int32_t kLastDoneNumber = 16000;

std::string source_name(const std::string& talk_folder, const char* module_name, uint8_t language) {
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  return talk_folder + "/sorce/" + module_name + "_" + code + ".txt";
}

// Moves a processed source into the done folder under today's first free numbered name.
void move_to_done(const std::string& talk_folder, const std::string& source, const char* module_name,
                  uint8_t language) {
  const std::string done_folder = talk_folder + "/sorce/done";
  brz::fs::MakeFolder(done_folder.c_str());
  SystemTime today;
  GetSystemTime(&today);
  char code[kLangShortNameSize];
  GetLangShortName(language, code);
  std::string target;
  for (int32_t n = 0; n <= kLastDoneNumber; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "/%.4d-%.2d-%.2d_", today.year, today.month, today.day);
    char number[16];
    std::snprintf(number, sizeof number, "(%d).txt", n);
    target = done_folder + name + module_name + "_" + code + number;
    // With (0) and (1) already there, the loop stops at n = 2 and target keeps that free name.
    if (FileExistsExact(target.c_str()) == 0) break;
  }
  if (Brz_CopyFile(target.c_str(), source.c_str()) != 0) {
    // The source is deleted only after its copy succeeded. If it stays, the next import reads it
    // again, and ids already in the tables keep their text.
    FileDelete(source.c_str());
  } else {
    Brz_WriteToLogFile("can't move the talk source to:");
    Brz_WriteToLogFile(target.c_str());
  }
}

}  // namespace

int32_t import_talk_sources(talk3_module_abs* module, ExDBSet* pool, const char* module_name,
                            const char* temp_folder, const uint8_t* languages, int32_t last_index) {
  char root[kTalkFolderSize] = {};
  if (module == nullptr || !module->talk_folder(root) || root[0] == '\0') return 1;
  if (module_name == nullptr || languages == nullptr) return 1;
  const std::string talk_folder = std::string(root) + "/talk";
  bool any_source = false;
  for (int32_t n = 0; n <= last_index; ++n) {
    if (FileExists(source_name(talk_folder, module_name, languages[n]).c_str()) == 1) any_source = true;
  }
  if (!any_source) return 1;

  auto loader = std::make_unique<talk3_TextFile_Loader>(pool, talk_folder.c_str(), module_name, temp_folder);
  // Every language is listed before the first load, because each load_file compiles its source for
  // the whole list, not just for the language in the file name.
  for (int32_t n = 0; n <= last_index; ++n) loader->add_language(languages[n]);
  for (int32_t n = 0; n <= last_index; ++n) {
    const std::string source = source_name(talk_folder, module_name, languages[n]);
    if (FileExists(source.c_str()) != 1) continue;
    if (!loader->load_file(source.c_str())) {
      loader.reset();
      module->fatal_error_with("error while loading new talk markers from: ", source.c_str());
      return 0;
    }
    move_to_done(talk_folder, source, module_name, languages[n]);
  }
  return 1;
}
