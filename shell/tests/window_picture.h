// The picture of a shown window, for the gui tests' screenshots: pumps until the window is drawn,
// then saves it as PNG.
#ifndef BRZ_SHELL_TESTS_WINDOW_PICTURE_H_
#define BRZ_SHELL_TESTS_WINDOW_PICTURE_H_

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell/gtk_dialogs.h"

inline bool SaveWindowPicture(GtkWidget* window, const std::string& path, int rounds = 50) {
  for (int i = 0; i < rounds; ++i) {
    gtk_pump();
    g_usleep(10000);
  }
  GdkWindow* drawn = gtk_widget_get_window(window);
  if (drawn == nullptr) return false;
  GdkPixbuf* picture = gdk_pixbuf_get_from_window(drawn, 0, 0, gdk_window_get_width(drawn), gdk_window_get_height(drawn));
  if (picture == nullptr) return false;
  const bool saved = gdk_pixbuf_save(picture, path.c_str(), "png", nullptr, nullptr) != 0;
  g_object_unref(picture);
  return saved;
}

// The first visible top-level window with the title, or null.
inline GtkWidget* FindShownWindow(const std::string& title) {
  GList* windows = gtk_window_list_toplevels();
  GtkWidget* found = nullptr;
  for (GList* at = windows; at != nullptr && found == nullptr; at = at->next) {
    GtkWidget* window = GTK_WIDGET(at->data);
    const char* shown = gtk_window_get_title(GTK_WINDOW(window));
    if (gtk_widget_get_visible(window) && shown != nullptr && title == shown) found = window;
  }
  g_list_free(windows);
  return found;
}

// Every widget below the widget (itself included), depth first.
inline void CollectWidgets(GtkWidget* widget, std::vector<GtkWidget*>* out) {
  out->push_back(widget);
  if (!GTK_IS_CONTAINER(widget)) return;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  for (GList* at = children; at != nullptr; at = at->next) CollectWidgets(GTK_WIDGET(at->data), out);
  g_list_free(children);
}

// The texts of the labels below the widget, joined by LF.
inline std::string LabelTexts(GtkWidget* widget) {
  std::vector<GtkWidget*> all;
  CollectWidgets(widget, &all);
  std::string texts;
  for (GtkWidget* w : all) {
    if (GTK_IS_LABEL(w)) texts += std::string(gtk_label_get_text(GTK_LABEL(w))) + "\n";
  }
  return texts;
}

// The first widget of the type below the widget, or null.
inline GtkWidget* FirstOfType(GtkWidget* widget, GType type) {
  std::vector<GtkWidget*> all;
  CollectWidgets(widget, &all);
  for (GtkWidget* w : all) {
    if (G_TYPE_CHECK_INSTANCE_TYPE(w, type)) return w;
  }
  return nullptr;
}

#endif  // BRZ_SHELL_TESTS_WINDOW_PICTURE_H_
