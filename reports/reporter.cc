// The reporter's launchers, new layouts and runs.
#include "reports/reporter.h"

#include <cstdio>
#include <memory>

#include "platform/file_system.h"
#include "reports/brz9_printer.h"
#include "reports/report_mission.h"
#include "reports/setup_defaults.h"
#include "text/lang_names.h"
#include "text/log_file.h"

namespace {

// Carries out the reporter's user operations: it opens set-up dialogs through a dialog runner,
// creates numbered user layouts, and performs export and print runs. What a run does is read from
// the job's settings when it starts. The data is first exported to a temporary file; an export run
// copies that to its destination, while a print run hands it to the printer made for the chosen
// kind. A run opens the progress window first and waits on it before returning, on its failure
// paths too.
void log_line(const std::string& text) { Brz_WriteToLogFile(("reporter: " + text).c_str()); }

std::string language_code(uint8_t language) {
  char code[kLangShortNameSize];
  return GetLangShortName(language, code);
}

// Writes each byte as two upper-case hex digits, so "-1" becomes "2D31".
std::string hex_value(const std::string& value) {
  std::string out;
  char digits[3];
  // The bytes are taken as unsigned so that one above 7F still prints as two digits and fits the
  // three-character buffer.
  for (unsigned char c : value) {
    std::snprintf(digits, sizeof(digits), "%.2X", c);
    out += digits;
  }
  return out;
}

}  // namespace

std::string print_export_settings(const std::string& fields) {
  // Each value is hex coded inside its parentheses, so a field name or delimiter cannot be
  // mistaken for the syntax around it. The text starts with "tp(31)ef(", and the tab appears as
  // "tdl(09)".
  return "tp(" + hex_value("1") + ")ef(" + hex_value(fields) + ")mfs(" + hex_value("-1") +
         ")tc(" + hex_value("1") + ")wn(" + hex_value("0") + ")brs(" + hex_value("0") + ")tdl(" +
         hex_value("\t") + ")orw(" + hex_value("1") + ")";
}

bool add_marked_item(std::string* items, const char* name) {
  // The separator is counted only when the list already has a name. With 1020 characters present,
  // a two-character name needs 3 and just fits at 1023; a three-character name is refused and the
  // list stays unchanged.
  size_t needed = std::string(name).size() + (items->empty() ? 0 : 1);
  if (items->size() + needed > 1023) {
    log_line(std::string("the marked item does not fit: ") + name);
    return false;
  }
  if (!items->empty()) *items += ';';
  *items += name;
  return true;
}

bool copy_to_destination(const char* source, const char* destination) {
  int in = brz::fs::OpenExisting(source, true, true);
  if (in < 0) {
    log_line(std::string("cannot read ") + source);
    return false;
  }
  // The data goes to a neighbouring file first, so a copy that breaks off midway leaves an
  // existing destination as it was.
  std::string temp = brz::fs::TempNameBeside(destination);
  int out = brz::fs::CreateExclusive(temp.c_str());
  bool ok = out >= 0;
  std::unique_ptr<char[]> buffer(new char[65536]);
  while (ok) {
    int64_t got = brz::fs::Read(in, buffer.get(), 65536);
    // A negative count is a read error, while zero is the normal end and keeps the result so far.
    // A write shorter than the block read also ends the loop as a failure.
    if (got < 0) ok = false;
    if (got <= 0) break;
    ok = brz::fs::Write(out, buffer.get(), static_cast<size_t>(got)) == got;
  }
  brz::fs::Close(in);
  // Close stands first in the condition so that it runs even after a failed copy. Its own failure
  // counts too, and then the rename is skipped.
  if (out >= 0) ok = brz::fs::Close(out) && ok;
  ok = ok && brz::fs::Rename(temp.c_str(), destination);
  if (!ok) {
    // The temporary file is deleted only if this call created it; when the exclusive creation
    // failed, a file of that name may belong to someone else.
    if (out >= 0) brz::fs::Delete(temp.c_str());
    log_line(std::string("cannot copy the export to ") + destination);
  }
  return ok;
}

bool brz9_reporter_abs::launch(WindowHandle owner, const char* template_name, int32_t mode,
                               bool commit) {
  (void)owner;
  if (runner_ == nullptr) {
    log_line(std::string("no dialog runner for ") + template_name);
    return false;
  }
  bool ok = runner_->run(this, template_name, mode, nullptr) == kDialogOk;
  // Saving is tried only after OK and only with a job set. A failed save is reported to the user
  // but does not change the result, which tells whether the dialog was confirmed.
  if (ok && commit && job() != nullptr && !job()->commit()) {
    std::string text = talk_text(kTextSaveFailed, kRussian);
    log_line(text);
    SysMessageBox(owner, text.c_str(), template_name, MB_OK | MB_ICONWARNING);
  }
  return ok;
}

bool brz9_reporter_abs::dlg_export(WindowHandle owner) { return launch(owner, "export", 0, false); }

bool brz9_reporter_abs::dlg_print_manage(WindowHandle owner) {
  return launch(owner, "print_manage", 0, false);
}

bool brz9_reporter_abs::dlg_envelop(WindowHandle owner) {
  if (job() != nullptr) {
    job()->settings().get_string("envelop_file", 31,
                                 ("default_" + language_code(interface_language()) + ".env").c_str());
  }
  return launch(owner, "envelop", 0, true);
}

bool brz9_reporter_abs::dlg_labels(WindowHandle owner) { return launch(owner, "labels", 0, true); }

bool brz9_reporter_abs::dlg_address(WindowHandle owner) {
  return launch(owner, "address", 0, true);
}

bool brz9_reporter_abs::dlg_form(WindowHandle owner) { return launch(owner, "form", 0, true); }

bool brz9_reporter_abs::dlg_proc_diapasone(WindowHandle owner, int32_t mode) {
  return launch(owner, "proc_diapasone", mode, true);
}

// Calls the runner directly instead of going through launch, because it needs the choice structure
// back. Both outputs stay untouched unless the dialog ends with OK.
bool brz9_reporter_abs::dlg_report_name(WindowHandle, uint8_t* language, std::string* name) {
  if (runner_ == nullptr) return false;
  report_name_choice choice;
  if (runner_->run(this, "report_name", 0, &choice) != kDialogOk) return false;
  *language = choice.language;
  *name = choice.name.substr(0, 255);
  return true;
}

bool brz9_reporter_abs::new_layout(WindowHandle owner, const char* extension,
                                   const char* settings_key) {
  uint8_t language = 0;
  std::string name;
  if (!dlg_report_name(owner, &language, &name)) return false;
  name = name.substr(0, 126);
  std::string code = language_code(language);
  // Takes the lowest free number for this language and extension: if 0000 and 0001 exist, the new
  // file gets 0002. A gap left by a deleted layout is therefore filled again.
  for (int32_t n = 0; n <= kMaxLayoutNumber; ++n) {
    char file[64];
    std::snprintf(file, sizeof(file), "usr_%.4d_%s.%s", static_cast<int>(n), code.c_str(), extension);
    if (brz::fs::ExistsExact(brz::fs::JoinPath(working_folder(), file).c_str())) continue;
    rep_params_container container(blocks(), working_folder().c_str());
    if (!container.open(file)) return false;
    // These keys must be set before the default writer runs. The writer skips keys that are
    // present, so the name the user entered is kept instead of the default one.
    container.set_text("brz9_reporter", "1");
    container.set_text("lang", code.c_str());
    container.set_text("report_name", name.c_str());
    setup_defaults_envelop envelope(this, language);
    setup_defaults_form form(this, language);
    // The first letter is enough to choose the writer, since the callers pass only "env" or "frm".
    if (extension[0] == 'e') {
      envelope.apply(&container);
    } else {
      form.apply(&container);
    }
    if (!container.close(true)) {
      std::string text = talk_text(kTextSaveFailed, kRussian);
      SysMessageBox(owner, text.c_str(), file, MB_OK | MB_ICONWARNING);
      return false;
    }
    // The lists are reloaded once the file is written, so that they can include it, and the job is
    // then pointed at the new layout.
    load_layout_lists();
    if (job() != nullptr) job()->settings().set_text(settings_key, file);
    return true;
  }
  std::string text = talk_text(kTextNoNumbers, kRussian);
  log_line(std::string("no free number for a new layout .") + extension + " of " + code);
  SysMessageBox(owner, text.c_str(), extension, MB_OK | MB_ICONWARNING);
  return false;
}

bool brz9_reporter_abs::new_envelope_layout(WindowHandle owner) {
  return new_layout(owner, "env", "envelop_file");
}

bool brz9_reporter_abs::new_form_layout(WindowHandle owner) {
  return new_layout(owner, "frm", "form_file");
}

bool brz9_reporter_abs::setup_export(WindowHandle owner, report_mission* job) {
  // The dialogs reach the job through the reporter, so it is set just for the call and cleared
  // afterwards; the reporter does not keep the pointer.
  set_job(job);
  bool ok = dlg_export(owner);
  set_job(nullptr);
  return ok;
}

bool brz9_reporter_abs::setup_print(WindowHandle owner, report_mission* job) {
  set_job(job);
  bool ok = dlg_print_manage(owner);
  set_job(nullptr);
  return ok;
}

report_progress_abs* brz9_reporter_abs::open_progress(WindowHandle, const char* title) {
  // Without a progress window the built-in headless one takes the calls, so the runs need no null
  // checks.
  report_progress_abs* progress = progress_ != nullptr ? progress_ : &headless_;
  progress->open(title);
  progress->set_text(title, kEnglish);
  // OK stays disabled while the run works; wait_progress enables it again.
  progress->enable_ok(false);
  run_state_ = kRunWorking;
  return progress;
}

// OK has to be enabled before the wait, or the user could not end it. The run counts as finished
// only after the wait returns.
void brz9_reporter_abs::wait_progress(report_progress_abs* progress) {
  progress->set_bar(100);
  progress->enable_ok(true);
  progress->wait();
  run_state_ = kRunFinished;
}

void brz9_reporter_abs::show(report_progress_abs* progress,
                             std::initializer_list<const BuiltInText*> texts,
                             const std::string& extra) {
  std::string message;
  for (const BuiltInText* text : texts) {
    // The separator goes in only between texts, so the message never starts with blank lines.
    if (!message.empty()) message += "\r\n\r\n";
    message += talk_text(*text, kRussian);
  }
  if (!extra.empty()) message += "\r\n\r\n" + extra;
  progress->set_text(message, kRussian);
}

bool brz9_reporter_abs::run_export(WindowHandle owner, report_mission* job) {
  report_progress_abs* progress = open_progress(owner, "Export");
  show(progress, {&kTextPreparing, &kTextWait});
  std::string range = job->settings().get_string("diapasone", 63, "");
  std::string setup = job->settings().get_string("export_setup", 2047, "");
  std::string path;
  // The export goes to the temporary folder, and the destination is not touched until it has
  // succeeded.
  bool ok = export_to_temp(temp_folder().c_str(), &path, setup.c_str(), range.c_str());
  if (!ok) {
    show(progress, {&kTextNotDone, &kTextNotPrepared});
  } else {
    show(progress, {&kTextCopying, &kTextWait});
    std::string destination = job->settings().get_string("dst_file", 259, "");
    if (destination.empty()) {
      ok = false;
      log_line("the export has no destination file");
      show(progress, {&kTextNotDone, &kTextNoDestination});
    } else if (!copy_to_destination(path.c_str(), destination.c_str())) {
      ok = false;
      show(progress, {&kTextNotDone, &kTextCopyFailed}, destination);
    } else {
      show(progress, {&kTextExportDone, &kTextFileReady}, destination);
    }
  }
  wait_progress(progress);
  return ok;
}

bool brz9_reporter_abs::run_print(WindowHandle owner, report_mission* job) {
  report_progress_abs* progress = open_progress(owner, "Print");
  show(progress, {&kTextPreparing, &kTextWait});
  int32_t kind = job->settings().get_long("what_print", -1);
  std::string range = job->settings().get_string("diapasone", 63, "");
  std::unique_ptr<brz9_PRINTER_abs> printer = make_printer(kind, job);
  // An unknown or unset kind yields no printer. The run stops here, before any data is exported,
  // but still waits so that the user can read the reason.
  if (printer == nullptr) {
    log_line("no print kind: what_print=" + std::to_string(kind));
    show(progress, {&kTextNotDone, &kTextNoKind});
    wait_progress(progress);
    return false;
  }
  // A layout already selected in the job is kept. Otherwise envelopes and forms take theirs from
  // the settings, while labels and address sheets use the default file of the language.
  if (job->layout_file()[0] == 0) {
    // The layout language wins when it is set; 0 falls back to the interface language.
    std::string code = language_code(layout_language() != 0 ? layout_language() : interface_language());
    std::string file;
    if (kind == kPrintEnvelopes) {
      file = job->settings().get_string("envelop_file", 31, ("default_" + code + ".env").c_str());
    } else if (kind == kPrintForms) {
      file = job->settings().get_string("form_file", 31, "");
    } else {
      file = "default_" + code + (kind == kPrintLabels ? ".lbl" : ".adr");
    }
    // Forms have no default file name here, so an empty setting leaves the job without a selection
    // and the run goes on.
    if (!file.empty()) job->select_layout(file.c_str());
  }
  std::string fields;
  // The printer names the fields it needs, and the export settings built from that list make the
  // temporary file match them.
  printer->field_list(&fields, "|");
  std::string path;
  bool ok = export_to_temp(temp_folder().c_str(), &path, print_export_settings(fields).c_str(),
                           range.c_str());
  if (!ok) {
    show(progress, {&kTextNotDone, &kTextNotPrepared});
    wait_progress(progress);
    return false;
  }
  show(progress, {&kTextPrinting});
  printer->set_data_language(output_language());
  ok = printer->print_file(path.c_str());
  // Tested before the general result, so that a layout fault is shown with its own text and detail
  // instead of the plain print failure.
  if (printer->layout_failed()) {
    show(progress, {&kTextNotDone, &kTextBadLayout}, printer->fault().text());
  } else if (!ok) {
    show(progress, {&kTextNotDone, &kTextPrintFailed});
  } else {
    const print_device_info& device = job->printer().device();
    std::string where;
    // Only output to a PDF folder has a place worth showing; for other devices the extra line
    // stays empty and show leaves it out.
    if (device.kind == print_device_kind::pdf_folder) {
      where = talk_text(kTextDocumentsIn, kRussian) + "\r\n" + device.target;
    }
    show(progress, {&kTextPrintDone}, where);
  }
  // The printer is destroyed before the wait, so it does not live on while the window stays open
  // for the user.
  printer.reset();
  wait_progress(progress);
  return ok;
}
