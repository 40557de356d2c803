// The font dialog of the layout dialogs: the window's font chooser shows a font text's face, size,
// weight and italic, limited to scalable faces; only these four change, the other numbers of the
// font text stay as read. Without a chooser (headless) nothing is chosen.
#ifndef BRZ_REPORTS_REPORT_FONT_DIALOG_H_
#define BRZ_REPORTS_REPORT_FONT_DIALOG_H_

#include <string>

#include "platform/sys_message.h"
#include "reports/print_dc.h"

// What a font dialog asks of the window: the font to start from, the font chosen.
class report_font_chooser_abs {
 public:
  virtual ~report_font_chooser_abs() = default;
  // True with the chosen face, size (font->height, points, negative), weight and italic.
  virtual bool choose(WindowHandle owner, brz_font_record* font) = 0;
};

// Installs the window's chooser (null: none); gives the one before.
report_font_chooser_abs* SetReportFontChooser(report_font_chooser_abs* chooser);

// Runs the chooser on the font text; true with the new font text in *out on OK.
bool ReportFontDialog(WindowHandle owner, const std::string& font_text, std::string* out);

#endif  // BRZ_REPORTS_REPORT_FONT_DIALOG_H_
