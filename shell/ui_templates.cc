// The table of the built-in dialog templates (made from ui/*.ui by the build) and its look-up.
#include "shell/ui_templates.h"

namespace {

struct ui_template {
  const char* name;
  const char* text;
};

const ui_template kTemplates[] = {
#include "ui_templates.inc"
};

bool SameNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && b[i] == '\0';
}

}  // namespace

const char* find_ui_template(const std::string& name) {
  for (const ui_template& entry : kTemplates) {
    if (SameNoCase(name, entry.name)) return entry.text;
  }
  return nullptr;
}

std::string control_name(int id) { return "c" + std::to_string(id); }
