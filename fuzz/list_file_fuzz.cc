// A stored list of any bytes, as the sessions open one: the first byte chooses the file (a
// temporary list file, a user list file, or the order file beside a saved temporary list), which is
// then opened as its kind, its items and order records walked, a mark set and written back, and
// its titles and notes read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "users/list_items.h"
#include "users/temp_list.h"
#include "users/user_list.h"
#include "users/usr_http.h"

namespace {

constexpr char kSavedName[] = "fz";

struct Session {
  Session() : module(brz_fuzz::Folder("list_file")), user(&module) {
    int32_t code = 0;
    if (!user.new_temp_user(&code)) {
      std::fprintf(stderr, "no session for the lists (code %d)\n", code);
      std::abort();
    }
    folder = user.user_folder();
    // A named temporary list with its order file, kept as written.
    brz9_temp_list list(nullptr, &user, nullptr, "def");
    list.begin_new();
    for (int32_t n : {4, 1, 9}) list.add_number(n);
    list.add_title(18, "saved");
    saved = folder + "/" + kSavedName + kListFileSuffix;
    if (list.save_new_file(folder.c_str(), nullptr, nullptr, 7, kSavedName) != 1 ||
        list.open_file(saved.c_str(), nullptr) != 1 || list.write_order_file() != 1) {
      std::fprintf(stderr, "the list and its order file were not saved\n");
      std::abort();
    }
    list.close_blocks();
    list.close_file();
    pristine.keep(saved);
  }
  brz_fuzz::UsersModule module;
  Prim_User user;
  std::string folder;
  std::string saved;
  brz_fuzz::PristineFiles pristine;
};

// Everything a page asks of an open list.
void Walk(list_master_abs* list) {
  int32_t items = 0;
  for (list_item_abs* item = list->first(); item != nullptr && items < 100000; item = list->next()) {
    char text[64];
    item->to_text(text, sizeof text);
    ++items;
  }
  const int32_t last = list->order_count();
  for (int32_t i = 0; i <= last && i < 100000; ++i) {
    uint8_t mark = 0;
    list->order_item(i, &mark);
  }
  list->set_mark(0, 1);
  int32_t found = -1;
  for (int32_t at = -1, steps = 0; list->next_marked(at, &found, nullptr) && steps < 100000; at = found, ++steps) {
  }
  uint8_t language = 18;
  list->list_name(&language);
  language = 2;
  list->list_note(&language);
  list->close_blocks();
  list->close_file();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Session* session = new Session;
  if (size == 0) return 0;
  session->pristine.restore();
  const int choice = data[0] % 3;
  int32_t last_order = -1;
  if (choice == 2) {
    brz_fuzz::WriteInput(session->folder, (std::string(kSavedName) + kOrderFileSuffix).c_str(), data + 1, size - 1);
    brz9_temp_list list(nullptr, &session->user, nullptr, "def");
    if (list.open_file(session->saved.c_str(), &last_order) == 1) Walk(&list);
    return 0;
  }
  const std::string path = brz_fuzz::WriteInput(session->folder, "input._ux", data + 1, size - 1);
  uint8_t language = 18;
  char title[128];
  bool has_order = false;
  if (choice == 0) {
    brz9_temp_list list(nullptr, &session->user, nullptr, "def");
    if (list.open_file(path.c_str(), &last_order) == 1) Walk(&list);
  } else {
    brz9_user_list::read_title(session->folder.c_str(), "input._ux", &language, title, sizeof title, &has_order);
    brz9_user_list list(nullptr, &session->user, nullptr);
    if (list.open_file(path.c_str(), &last_order) == 1) Walk(&list);
  }
  return 0;
}
