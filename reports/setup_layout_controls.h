// The controls of the layout dialogs (envelope, labels, address list, form) as tables: each
// control's talk key and the layout key it shows and writes, and how it writes: a check box 1 or 0,
// a text edit its text, a number edit the decimal number at the start of its text with two
// decimals, a drop-down list its selection. layout_controls applies a table to a dialog: the texts,
// the values shown, the user's changes written, the check boxes enabling their edits, the fonts.
#ifndef BRZ_REPORTS_SETUP_LAYOUT_CONTROLS_H_
#define BRZ_REPORTS_SETUP_LAYOUT_CONTROLS_H_

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "reports/layout_lists.h"

class brz9_rep_SETUP_abs;
class setup_dialog_window_abs;

enum class control_kind { label, check, text, number, list };

struct setup_control {
  int32_t id;
  const char* talk_key;    // null: the control keeps its template text
  bool group;              // a group caption: a blank before and after
  const char* layout_key;  // null: writes nothing
  control_kind kind;
  size_t size;             // characters a text edit keeps
};

// The sections of the tables.
extern const std::vector<setup_control> kRecipientControls;  // page 0 of the postal dialogs
extern const std::vector<setup_control> kSenderControls;     // page 1 of the postal dialogs
extern const std::vector<setup_control> kPlacementControls;  // sender and recipient placement
extern const std::vector<setup_control> kCommonControls;     // fonts, style, common text
extern const std::vector<setup_control> kEnvelopeSizeControls;
extern const std::vector<setup_control> kSheetControls;      // the labels' sizes, counts, steps
extern const std::vector<setup_control> kFormControls;       // the form's text, sizes, margins
extern const std::vector<setup_control> kControlPageControls;

// Font buttons and the sunken statics showing the face names.
inline constexpr int32_t kHeaderFontButton = 2604;
inline constexpr int32_t kTextFontButton = 2607;
inline constexpr int32_t kHeaderFaceShown = 2603;
inline constexpr int32_t kTextFaceShown = 2606;

class layout_controls {
 public:
  // The sections in order; the ids in `padded` are group captions here, those in `unpadded` not.
  layout_controls(std::initializer_list<const std::vector<setup_control>*> sections,
                  std::initializer_list<int32_t> padded = {},
                  std::initializer_list<int32_t> unpadded = {});

  const setup_control* find(int32_t id) const;
  // The texts of every control with a talk key.
  void set_texts(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window) const;
  // The edits of the ids show their keys as stored, in the layout's language; an absent key shows
  // empty and is not carried into the working copy.
  void show_values(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                   std::initializer_list<int32_t> ids) const;
  // The check boxes of the ids from their keys (default 0), their edits enabled accordingly.
  void show_checks(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                   std::initializer_list<int32_t> ids) const;
  // A change of the user: its key written. 1 for a check box clicked, 2 for an edit changed or a
  // list chosen, 0 when the event is none of the table's.
  int32_t write(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window, int32_t id,
                int32_t code) const;

 private:
  std::vector<setup_control> controls_;
};

// The edits a check box enables (ended by 0); null for an id that enables none.
const int32_t* enabled_by(int32_t check_box);

// The language of the job's current layout ("lang"; Russian when it has none known).
uint8_t layout_text_language(brz9_rep_SETUP_abs* dialog);

// The two font texts of the layout ("font_hdr", "font") read into the dialog's fields and their
// faces shown in 2603 and 2606.
void show_fonts(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window,
                std::string* header_font, std::string* text_font);
// The font dialog of 2604 or 2607: nothing without a printer; the font text (new, or the old on
// cancel) is written to its key. True when it was one of the two buttons.
bool font_command(brz9_rep_SETUP_abs* dialog, setup_dialog_window_abs* window, int32_t id,
                  std::string* header_font, std::string* text_font);

// A drop-down list of layouts: emptied, filled with the display names, the entry of the file
// selected (entry 0 when none is).
void show_layout_list(setup_dialog_window_abs* window, int32_t id, const std::vector<layout_entry>& list,
                      const std::string& file);
// The file of the list's selected entry; empty when nothing is selected.
std::string selected_layout_file(setup_dialog_window_abs* window, int32_t id,
                                 const std::vector<layout_entry>& list);

#endif  // BRZ_REPORTS_SETUP_LAYOUT_CONTROLS_H_
