// A guide's long-list file or its view store of any bytes (the first byte chooses), as a guide
// page reads them: the long list opened, every page loaded, the check boxes stored, replayed and
// closed; the view store joined, its text and pairs read and looked up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_support.h"
#include "pages/htm_list.h"
#include "storage/ex_db_set.h"

namespace {

constexpr uint32_t kListId = 1;
constexpr char kStoreId[] = "7";

void ReadLongList(ExDBSet* pool, const std::string& folder) {
  htm_list list(pool, folder.c_str(), nullptr);
  if (!list.open_long_list(folder.c_str(), kListId)) return;
  for (int16_t command : {kPageKeep, kPageFirst, kPageNext, kPageLast, kPagePrevious, kPageNone}) {
    list.load_page(command);
  }
  list.store_checks();
  list.close_long_list();
  htm_list replay(pool, folder.c_str(), nullptr);
  if (replay.open_long_list(folder.c_str(), kListId)) {
    replay.load_page(kPageKeep);
    replay.close_long_list();
    replay.replay_list(2);
    replay.replay_list(1);
  }
}

void ReadViewStore(ExDBSet* pool, const std::string& folder) {
  htm_list list(pool, folder.c_str(), nullptr);
  list.set_store_id_text(kStoreId);
  if (!list.open_store()) return;
  uint8_t language = 0;
  list.search_text(&language);
  const int32_t last = list.LastIndex();
  for (int32_t i = 0; i <= last && i < 100000; ++i) list.GetItem(i);
  for (int32_t key : {-1, 0, 1, 5, 1 << 30}) {
    list.find_pair(key, -7);
    list.Find(&key, 0);
    list.FindLast(&key);
  }
  list.close_store();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("long_list");
  static ExDBSet* pool = new ExDBSet(folder.c_str());
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    brz_fuzz::WriteInput(folder, "00000001.L$$", data + 1, size - 1);
    ReadLongList(pool, folder);
  } else {
    brz_fuzz::WriteInput(folder, (std::string("vsr_") + kStoreId + ".$$$").c_str(), data + 1, size - 1);
    ReadViewStore(pool, folder);
  }
  return 0;
}
