// The dialog templates built into the program: GtkBuilder texts found by name without case
// ("BRZ_PROGRESS_BRIEF1" and "brz_progress_brief1" are the same template). The windows' widgets
// are named by control id ("c5012"; the top window "dialog").
#ifndef BRZ_SHELL_UI_TEMPLATES_H_
#define BRZ_SHELL_UI_TEMPLATES_H_

#include <string>

// The template's text, or null when there is none of that name.
const char* find_ui_template(const std::string& name);

// The widget name of a control id ("c" and the number).
std::string control_name(int id);

#endif  // BRZ_SHELL_UI_TEMPLATES_H_
