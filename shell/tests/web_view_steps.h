// Steps of the gui tests on a web view: running the main loop until a condition holds, a script
// run in the page, and the address shown.
#ifndef BRZ_SHELL_TESTS_WEB_VIEW_STEPS_H_
#define BRZ_SHELL_TESTS_WEB_VIEW_STEPS_H_

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

// Runs the main loop until the condition holds or the time is up; whether it held.
inline bool RunUntil(const std::function<bool()>& condition, int seconds = 20) {
  const gint64 until = g_get_monotonic_time() + seconds * G_USEC_PER_SEC;
  while (!condition()) {
    if (g_get_monotonic_time() > until) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(2000);
  }
  return true;
}

// A script run in the page (awaited when it gives a promise); its result as text.
inline std::string RunScript(WebKitWebView* view, const std::string& body) {
  struct Result {
    bool done = false;
    std::string text;
  } result;
  webkit_web_view_call_async_javascript_function(
      view, body.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
      [](GObject* source, GAsyncResult* async, gpointer data) {
        auto* out = static_cast<Result*>(data);
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(source), async, &error);
        if (value != nullptr) {
          char* text = jsc_value_to_string(value);
          out->text = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
        } else {
          out->text = std::string("error: ") + (error != nullptr ? error->message : "?");
          if (error != nullptr) g_error_free(error);
        }
        out->done = true;
      },
      &result);
  RunUntil([&] { return result.done; });
  return result.text;
}

// The address the view shows ("" when none).
inline std::string Uri(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

#endif  // BRZ_SHELL_TESTS_WEB_VIEW_STEPS_H_
