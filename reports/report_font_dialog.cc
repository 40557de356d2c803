// The font dialog of the layout dialogs.
#include "reports/report_font_dialog.h"

#include <cstring>

#include "reports/brz_font_text.h"

namespace {

// Lets an installed chooser edit a font text: the text is parsed into a record, the chooser works
// on a copy, and the result is printed back as text.
report_font_chooser_abs* g_chooser = nullptr;

}  // namespace

report_font_chooser_abs* SetReportFontChooser(report_font_chooser_abs* chooser) {
  report_font_chooser_abs* before = g_chooser;
  g_chooser = chooser;
  return before;
}

bool ReportFontDialog(WindowHandle owner, const std::string& font_text, std::string* out) {
  if (g_chooser == nullptr) return false;
  brz_font_record font;
  BrzFontText::parse(font_text.c_str(), &font);
  brz_font_record chosen = font;
  if (!g_chooser->choose(owner, &chosen)) return false;
  // Copied field by field, so whatever else the chooser changes in its copy is lost.
  font.height = chosen.height;
  font.weight = chosen.weight;
  font.italic = chosen.italic;
  std::memcpy(font.face, chosen.face, sizeof(font.face));
  font.face[sizeof(font.face) - 1] = 0;
  *out = BrzFontText::print(font);
  return true;
}
