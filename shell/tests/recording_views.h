// Test windows of the dialogs: they record what the dialog logic tells them.
#ifndef BRZ_SHELL_TESTS_RECORDING_VIEWS_H_
#define BRZ_SHELL_TESTS_RECORDING_VIEWS_H_

#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/brz_progress_dialog.h"
#include "shell/user_start.h"

// Gives the progress and start dialog logic two windows without widgets, so it can run with no
// display. Their setters put what they are told into public fields, which a test reads afterwards.
// Captions, texts and flags keep the last value alone, while templates, bars and errors grow with
// each call and so keep the order too. A test steers the progress window beforehand through refuse
// and controls; the start window has no such settings.
class recording_progress_view : public progress_view_abs {
 public:
  bool create(const std::string& name, WindowHandle, brz_progress_dialog*) override {
    // Noted before the refusal is decided, so a refused create still leaves its template name here
    // while open keeps its earlier value.
    templates.push_back(name);
    if (refuse) return false;
    open = true;
    return true;
  }
  void destroy() override { open = false; }
  void set_caption(const std::string& text) override { caption = text; }
  bool has_control(int id) override { return controls.count(id) != 0; }
  void set_control_text(int id, const std::string& text) override { texts[id] = text; }
  void set_bar(int percent) override { bars.push_back(percent); }
  void set_cancel_enabled(bool enabled) override { cancel_enabled = enabled; }
  void pump() override { ++pumps; }

  std::set<int> controls{2, 5001, 5002, 5003, 5004, 5005, 5006, 5007, 5012};
  bool refuse = false;
  bool open = false;
  bool cancel_enabled = true;
  int pumps = 0;
  std::string caption;
  std::vector<std::string> templates;
  std::map<int, std::string> texts;
  std::vector<int> bars;
};

class recording_start_view : public start_view_abs {
 public:
  void set_caption(const std::string& text) override { caption = text; }
  void set_languages(const std::vector<std::string>& names, int selected) override {
    languages = names;
    selected_language = selected;
  }
  void set_radio_texts(const std::string& on, const std::string& off) override { radios = on + "|" + off; }
  void set_online(bool on) override { online = on; }
  void set_text(const std::string& t) override { text = t; }
  void set_bar(int position) override { bar = position; }
  void start_timer() override { timer = true; }
  void stop_timer() override { timer = false; }
  void show_error(const std::string& t) override { errors.push_back(t); }
  void end() override { ended = true; }

  std::string caption;
  std::vector<std::string> languages;
  // Starts below zero, as bar does, so an index of 0 set by the logic can be told from no call at
  // all.
  int selected_language = -2;
  std::string radios;
  bool online = false;
  std::string text;
  int bar = -1;
  bool timer = false;
  bool ended = false;
  std::vector<std::string> errors;
};

#endif  // BRZ_SHELL_TESTS_RECORDING_VIEWS_H_
