// The sanitizers' defaults of the window's tests: what GTK, fontconfig and WebKitGTK keep for the
// life of the process is no leak, and WebKitGTK's own shared pointers, released through the
// instantiation of libstdc++'s shared_ptr in this checked program, are not type-checked. The
// display of the tests has no accessibility bus.
#include <cstdlib>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libfontconfig.so\n"
         "leak:libwebkit2gtk-4.1.so\n"
         "leak:libjavascriptcoregtk-4.1.so\n";
}

extern "C" const char* __ubsan_default_options() { return "suppressions=" BRZ_SHELL_TESTS_DIR "/ubsan.supp"; }

namespace {

// Before any test makes a display connection.
const int kNoAccessibilityBus = setenv("NO_AT_BRIDGE", "1", 1);

}  // namespace
