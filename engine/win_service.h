// The operating-system services object as the engine calls it: the program's path and command
// line, the file and folder dialogs, copying and deleting folder trees, the recorded installation
// folder, installing and the start dialog. One object serves the program, kept in a process-wide
// slot; without a window there is none, or a headless stand-in. The shell supplies the real one.
#ifndef BRZ_ENGINE_WIN_SERVICE_H_
#define BRZ_ENGINE_WIN_SERVICE_H_

#include <cstddef>
#include <cstdint>

class win_service_abs {
 public:
  virtual ~win_service_abs() = default;

  // The program's path; null when it is not known.
  virtual const char* program_path() = 0;
  // The command line after the program name (blanks collapsed); null when there is none.
  virtual const char* command_line() = 0;
  // The file dialog (open, or save with `save`): true when a file was chosen into buffer (size
  // bytes). The filter is a ";"-separated list of patterns.
  virtual bool choose_file(bool save, uint8_t language, const char* title, char* buffer, size_t size,
                           const char* filter) = 0;
  // The folder dialog: true when a folder was chosen into buffer (size bytes).
  virtual bool choose_folder(uint8_t language, const char* caption, char* buffer, size_t size) = 0;
  // Creates the target and copies the tree of the source into it, with progress; false on failure.
  virtual bool copy_tree(uint8_t language, const char* caption, const char* target,
                         const char* source) = 0;
  // Installs the program into the folder (with a desktop shortcut when asked); false when it cannot
  // be installed there.
  virtual bool install(const char* folder, bool desktop_shortcut) = 0;
  // The recorded installation folder of a program name into buffer (size bytes); false when none is
  // recorded. delete_install_key forgets that record.
  virtual bool read_install_path(const char* name, char* buffer, size_t size) = 0;
  virtual void delete_install_key(const char* name) = 0;
  // Deletes a folder tree, then the folder; links are removed, never followed.
  virtual bool delete_tree(const char* folder) = 0;
  // Finds the installed program folder and prepares its removal at shutdown; false when there is
  // nothing to uninstall (the default).
  virtual bool uninstall() { return false; }
  // The start dialog (modal): the user chooses on-line or local work. False when no dialog was
  // shown; *online gets the choice (false for local work).
  virtual bool run_start_dialog(uint8_t language, bool* online) = 0;
  // Downloads an address into the folder (the download form shown when asked): true with the
  // downloaded file's path in buffer (size bytes). None here.
  virtual bool download_file(char* buffer, size_t /*size*/, const char* /*folder*/, const char* /*address*/,
                             bool /*show*/) {
    if (buffer != nullptr) buffer[0] = '\0';
    return false;
  }
  // The folder the last successful install copied the program from (its databases are installed
  // from there when the installed program first starts); null when not known.
  virtual const char* install_source() { return nullptr; }
  // Records the installation folder of a program name; false when it cannot be recorded.
  virtual bool write_install_path(const char* /*name*/, const char* /*folder*/) { return false; }
  // Removes the shortcuts of the recorded installation: true with its folder in buffer (size
  // bytes); false (buffer empty) when none is recorded.
  virtual bool uninstall(char* buffer, size_t /*size*/) {
    if (buffer != nullptr) buffer[0] = '\0';
    return false;
  }
};

// The services object of the program; null while there is none.
win_service_abs* current_win_service();
// Makes the object current (null: none); gives the one before. The caller keeps ownership.
win_service_abs* set_current_win_service(win_service_abs* service);

// The file and folder dialogs of the services object in the slot; false (buffer empty) when
// there is none.
inline bool ServiceChooseFile(bool save, uint8_t language, const char* title, char* buffer, size_t size,
                              const char* filter) {
  win_service_abs* service = current_win_service();
  if (service != nullptr) return service->choose_file(save, language, title, buffer, size, filter);
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}
inline bool ServiceChooseFolder(uint8_t language, const char* caption, char* buffer, size_t size) {
  win_service_abs* service = current_win_service();
  if (service != nullptr) return service->choose_folder(language, caption, buffer, size);
  if (buffer != nullptr && size > 0) buffer[0] = '\0';
  return false;
}

#endif  // BRZ_ENGINE_WIN_SERVICE_H_
