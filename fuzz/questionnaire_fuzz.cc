// A user's questionnaire store "form.dat" of any bytes: read into a questionnaire as a new
// questionnaire's page reads it, stored back and read again (a store that was saved must read
// again), its products counted and its company record written as an edited questionnaire's is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "fuzz/fuzz_users.h"
#include "storage/ex_db_set.h"
#include "users/brz9_2007_user.h"
#include "users/form_2008_data.h"

namespace {

class NoFreeProducts : public questionnaire_products_abs {
 public:
  bool products_open() override { return true; }
  int32_t product_number(const char* name) override { return std::strlen(name) % 3 == 0 ? 1234567 : -1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = brz_fuzz::Folder("questionnaire");
  static brz_fuzz::UsersModule* module = new brz_fuzz::UsersModule(folder);
  static brz9_2007_user* user = [] {
    auto* u = new brz9_2007_user(module);
    int32_t code = 0;
    if (!u->new_temp_user(&code)) std::abort();
    return u;
  }();
  static ExDBSet* set = new ExDBSet(folder.c_str());
  brz_fuzz::WriteInput(user->user_folder(), kFormStoreName, data, size);
  form_2008_data list;
  if (!form_2008_data::fill_from_user(&list, user)) return 0;
  for (auto* pair = static_cast<easy_TagValue*>(list.first()); pair != nullptr;
       pair = static_cast<easy_TagValue*>(list.next())) {
    const char* value = pair->value();
    if (value != nullptr && (std::strlen(value) > kFormStoreValueMax || std::strpbrk(value, "\r\n") != nullptr)) {
      std::abort();
    }
  }
  list.product_count();
  list.edited();
  brz_fuzz::StringOut record;
  NoFreeProducts products;
  form_2008_data::write_record(list, &record, "ru_okved", set, &products);
  if (form_2008_data::save_form_store(list, user)) {
    form_2008_data again;
    if (!form_2008_data::fill_from_user(&again, user)) std::abort();
  }
  return 0;
}
