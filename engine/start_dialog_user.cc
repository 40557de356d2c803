// The slot of the start dialog's user.
#include "engine/start_dialog_user.h"

namespace {
start_dialog_user_abs* g_start_dialog_user = nullptr;
}  // namespace

start_dialog_user_abs* current_start_dialog_user() { return g_start_dialog_user; }

start_dialog_user_abs* set_current_start_dialog_user(start_dialog_user_abs* user) {
  start_dialog_user_abs* before = g_start_dialog_user;
  g_start_dialog_user = user;
  return before;
}
