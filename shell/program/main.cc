// brazenhall: the desktop program. It makes the application and the main window, runs the
// window until it closes, and lets the window take the engine down.
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/program_path.h"
#include "shell/main_window.h"

namespace {

struct program_state {
  window_options options;
  std::unique_ptr<TSDIAppForm> form;
};

void Activate(GtkApplication* application, gpointer data) {
  auto* state = static_cast<program_state*>(data);
  if (state->form != nullptr) return;
  state->form = std::make_unique<TSDIAppForm>(application, state->options);
  state->form->start();
}

}  // namespace

int main(int argc, char** argv) {
  program_state state;
  char program[4096];
  state.options.program = GetProgramPath(program, sizeof program) > 0 ? program : argv[0];
  for (int i = 1; i < argc; ++i) state.options.arguments.push_back(argv[i]);
  g_set_prgname("brazenhall");
  GtkApplication* application = gtk_application_new("invalid.brazenhall.Brazenhall", G_APPLICATION_NON_UNIQUE);
  g_signal_connect(application, "activate", G_CALLBACK(Activate), &state);
  // The arguments are the engine's command line, not the application's options.
  char* own_argv[] = {argv[0], nullptr};
  const int status = g_application_run(G_APPLICATION(application), 1, own_argv);
  state.form.reset();
  g_object_unref(application);
  return status;
}
