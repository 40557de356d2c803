// The run mode of the program and its working folders: brz_Localisator decides at start-up, from
// the kind of drive that holds the program and from the setup file, whether the program runs from
// its installed folder or from removable media through a per-user temporary working folder,
// prepares that folder (the setup file copied and completed with default settings) and removes
// what the run made when it ends. Also the folder primitive DirCreate and the program path.
#ifndef BRZ_ENGINE_LOCALISER_H_
#define BRZ_ENGINE_LOCALISER_H_

#include <cstdint>
#include <memory>
#include <string>

class PrivIniFile;

// Run modes.
inline constexpr int32_t rtMode_UNKNOWN = -1;            // not decided (behaves as installed for folders)
inline constexpr int32_t rtMode_INET_PURE = 1;           // Internet server mode
inline constexpr int32_t rtMode_INET_HDD_RUN_ONLY = 2;   // Internet mode, data from removable media
inline constexpr int32_t rtMode_INET_HDD_INSTALLED = 3;  // Internet mode, data installed
inline constexpr int32_t rtMode_HDD_RUN_ONLY = 5;        // run from removable media, temporary folder
inline constexpr int32_t rtMode_HDD_INSTALLED = 6;       // run from the installed folder

// The name of a run mode as the session dump logs it ("rtMode_HDD_INSTALLED" ...); any other value
// gives "!!! INVALID !!!".
const char* RunModeName(int32_t mode);

// The pseudo host of the engine's own address: all lower case under ".invalid", so that it never
// resolves; and the URI scheme of the own address in the desktop run modes.
inline constexpr char kBrzPseudoHost[] = "brazenhall.invalid";
inline constexpr char kBrzUriScheme[] = "brz";

// The settings file name the application object gives.
inline constexpr char kBrzSetupFileName[] = "brz9x.ini";

// Size of the folder texts (paths of up to 259 characters and the NUL).
inline constexpr int kLocaliserFolderSize = 260;

// The process of a private page folder below temp, named "rq-<pid>-<8 hexadecimal digits>" (each
// engine process writes its numbered pages into one of its own); -1 for another name.
int32_t PageFolderProcess(const std::string& name);

class fa_PrivIniFile;

class brz_Localisator {
 public:
  // Decides the run mode and prepares the working folder (see the file comment): from removable
  // media (also a read-only or unwritable program folder), a CD-ROM, a RAM disk or a drive of
  // unknown kind: mode 5 in the per-user temporary folder "brz-temp"; a fixed or remote disk:
  // the installed run (mode 6 when [DEFAULTS] instal_complete is set; with fix_as_is the defaults
  // are written and the mode stays -1 for this run; neither: mode 5). A missing setup file on an
  // installed disk shows a message box (caption "Error!") and ends the program with code 1.
  // A temporary folder that is not this user's own (a link, another owner, open to others) is
  // refused: the mode is 5 with an empty working folder, so the module reports the setup file.
  brz_Localisator(const char* program_path, const char* settings_file_name, const char* pseudo_host);
  // Mode 5: empties and removes the temporary working folder (only when this run made it its
  // own; links inside are removed, never followed). Modes 6 and -1: empties the day_temp and temp
  // folders, which stay; the page folders of processes still running on the program folder
  // (another window or driver) stay in temp. Other modes remove nothing.
  ~brz_Localisator();
  brz_Localisator(const brz_Localisator&) = delete;
  brz_Localisator& operator=(const brz_Localisator&) = delete;

  int32_t run_mode() const { return run_mode_; }
  // A resumed session gives its stored mode back to the run-mode object.
  void set_run_mode(int32_t mode) { run_mode_ = mode; }
  // True for the Internet modes 1 to 3.
  bool is_inet_mode() const { return run_mode_ >= 1 && run_mode_ <= 3; }

  // The working folder ("" when none could be made); the settings file name; the start request
  // (always null: the desktop program has no start request text).
  const char* work_folder() const { return work_folder_.c_str(); }
  const char* settings_file_name() const { return settings_file_name_.c_str(); }
  const char* start_request() const { return nullptr; }
  // The program folder (the program path without its file name), the pseudo host, the temporary
  // working folder (mode 5, else ""), the day_temp and temp folders (modes 6 and -1, else "").
  const char* program_folder() const { return program_folder_.c_str(); }
  const char* pseudo_host() const { return pseudo_host_.c_str(); }
  const char* temp_work_folder() const { return temp_work_folder_.c_str(); }
  const char* day_temp_folder() const { return day_temp_folder_.c_str(); }
  const char* temp_folder() const { return temp_folder_.c_str(); }
  // The lines of the setup file of an installed run, as the run mode was read from it, go into
  // `into` when `path` names that file: true. They are given once, to the first asker (the module,
  // which reads the same file next); later askers read the file themselves.
  bool give_setup_lines(const char* path, fa_PrivIniFile* into);

  // Creates the sub-folders of the working folder (temp, users, users/admin, users/reg,
  // users/temp, users/archive, day_temp, day_log, log, fatal; existing ones are used) and writes
  // the default settings into the open setup file (not saved). False when a value was refused.
  static bool write_defaults(const char* work_folder, PrivIniFile* ini, const char* pseudo_host,
                             const char* program_folder);
  // Opens folder/settings_file_name writable, writes the defaults with the folder as working and
  // program folder and saves it; false when it could not be written.
  static bool write_setup_file(const char* folder, const char* settings_file_name,
                               const char* pseudo_host);
  // Copies the setup file of the program folder into the new folder (replacing one there), writes
  // the defaults into the copy with the new folder as working folder, moves the day_temp and temp
  // folders (when the mode has them) below the new folder and makes it the working folder. False
  // (nothing changed) when the setup file cannot be copied or written.
  bool move_work_folder(const char* new_folder, const char* program_folder,
                        const char* settings_file_name, const char* pseudo_host);

 private:
  // The run from removable media (mode 5).
  void run_from_removable();
  // The run from a fixed or remote disk.
  void run_installed();
  // Makes day_temp and temp of the working folder the folders cleared at the end.
  void use_installed_folders();

  int32_t run_mode_ = rtMode_UNKNOWN;
  std::string temp_work_folder_;
  std::string program_folder_;
  std::string day_temp_folder_;
  std::string temp_folder_;
  std::string work_folder_;
  std::string settings_file_name_;
  std::string pseudo_host_;
  bool temp_folder_ours_ = false;  // mode 5: the temporary folder was checked to be ours
  std::string setup_read_path_;
  std::unique_ptr<fa_PrivIniFile> setup_read_;
};

// Creates one folder (default permissions less the umask); non-zero on success, 0 when it
// cannot be made. An existing folder is no error.
int DirCreate(const char* folder);

// The program's path as the operating-system services object holds it; null while there is none.
const char* ProgramPath();
// The services object gives the program path when it is made, and null when it goes.
void SetProgramPath(const char* path);

#endif  // BRZ_ENGINE_LOCALISER_H_
