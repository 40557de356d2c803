// The headless services object: every dialog answers "no", the start dialog off-line.
#include "site/headless_services.h"

#include <cstdio>

#include "platform/sys_message.h"

namespace {

// Stands in for services that need a window by turning them down. Refuse names the operation on
// standard error and returns false, so a method can return its result directly. Methods with a
// text buffer empty it first, so a caller that overlooks the false reads an empty string.
bool Refuse(const char* what) {
  std::fprintf(stderr, "brazenhall: %s is not available without a window\n", what);
  return false;
}

}  // namespace

bool headless_win_service::choose_file(bool /*save*/, uint8_t /*language*/, const char* /*title*/,
                                       char* buffer, size_t size, const char* /*filter*/) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return Refuse("the file dialog");
}

bool headless_win_service::choose_folder(uint8_t /*language*/, const char* /*caption*/, char* buffer,
                                         size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return Refuse("the folder dialog");
}

bool headless_win_service::copy_tree(uint8_t /*language*/, const char* /*caption*/, const char* /*target*/,
                                     const char* /*source*/) {
  return Refuse("copying a folder tree");
}

bool headless_win_service::install(const char* /*folder*/, bool /*desktop_shortcut*/) {
  return Refuse("installing");
}

// A path that is not recorded is reported by false alone, with no line on standard error.
bool headless_win_service::read_install_path(const char* /*name*/, char* buffer, size_t size) {
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}

bool headless_win_service::delete_tree(const char* /*folder*/) { return Refuse("deleting a folder tree"); }

// The off-line choice is written although the result is false, so a caller must read *online
// separately from the return value.
bool headless_win_service::run_start_dialog(uint8_t /*language*/, bool* online) {
  if (online != nullptr) *online = false;
  return false;
}
