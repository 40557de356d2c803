// The process-wide slot of the operating-system services object.
#include "engine/win_service.h"

namespace {

win_service_abs* g_service = nullptr;

}  // namespace

win_service_abs* current_win_service() { return g_service; }

win_service_abs* set_current_win_service(win_service_abs* service) {
  win_service_abs* before = g_service;
  g_service = service;
  return before;
}
