// A compiled talk table of any bytes as the Russian table of a module: opened, every item walked,
// and texts looked up (the English fallback is missing, so only the fuzzed table answers).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_support.h"
#include "lexicon/talk3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string talk = brz_fuzz::Folder("talk_table") + "/talk";
  std::error_code ignored;
  std::filesystem::create_directories(talk, ignored);
  brz_fuzz::WriteInput(talk, "mod_ru.tlk", data, size);
  talk3_one_lang table(talk.c_str(), "mod", 18);
  if (!table.is_open()) return 0;
  const char* id = nullptr;
  const char* text = nullptr;
  uint8_t flag = 0;
  int32_t items = 0;
  for (bool more = table.first_item(&id, &text, &flag); more && items < 100000;
       more = table.next_item(&id, &text, &flag), ++items) {
    table.text_of(id);
  }
  char buffer[256];
  table.copy_text("T_A", buffer, sizeof buffer);
  table.text_of("zzz");
  return 0;
}
