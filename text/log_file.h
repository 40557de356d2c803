// The process log file: one plain text file of time-stamped lines (CR LF ended), chosen at start-up
// with the four previous logs kept beside it, that a module may redirect for a while; and the
// process clock's UTC date and time.
#ifndef BRZ_TEXT_LOG_FILE_H_
#define BRZ_TEXT_LOG_FILE_H_

#include <cstdint>

// Size of the log file name buffers: a path of at most 260 characters and its NUL.
inline constexpr int kBrzLogNameSize = 261;

// The current UTC date and time; each pointer may be null.
void Brz_GetCurDateAndTime(uint16_t* year, uint16_t* month, uint16_t* day, uint16_t* hour,
                           uint16_t* minute, uint16_t* second);

// Turns logging off and forgets the current file. With a name (non-empty, at most 260 characters)
// it becomes the current file and logging goes on: the name's .lo4 is deleted, .lo3 .. .lo1 move
// up one, and an existing file of the name becomes .lo1, so the next line starts a fresh file.
void Brz_SetLogFile(const char* name);

// Whether the kept log file is watched for being deleted, rotated or renamed (on by default).
// Off, the file opened for the first line takes every later line of the process, whatever happens
// to its name meanwhile: a process that writes a few lines and ends (the CGI front, one process a
// request) turns it off, because ending a watch makes the process wait for the kernel (some
// milliseconds) as it closes, and looking the name up again costs a call a line.
void Brz_SetLogWatch(int on);

// Notes the redirection in the current log, then writes to `name` until Brz_RestoreLogFile; the
// current file is remembered (one level). No rotation; the switch is unchanged. Gives name. A null
// name or one longer than 260 characters changes nothing.
const char* Brz_NewLogFile(const char* name);

// Notes the end in the redirected log, goes back to the remembered file and notes the return there.
void Brz_RestoreLogFile();

// Sets the log switch (non-zero: on); gives flag.
int Brz_SetLogFileON(int flag);

// Appends one line: "dd/mm/yyyy (hh:mm:ss) - " in UTC, the text (null counts as empty; its control
// characters, CR and LF among them, written as \xNN), CR LF.
// A new file first gets the header. Nothing happens without a current file or with the switch
// off; a file that cannot be opened or created loses the line.
void Brz_WriteToLogFile(const char* text);

// A group of lines: the lines written while a group is open (by any thread) are held and go to
// the current log in one write when the last open group ends, so that a process killed meanwhile
// leaves all of them or none. Meant for lines written one after another with nothing between
// them that can fail or wait. Groups nest; a change of the log, of the switch or a kill writes
// the held lines first. An end without a begin changes nothing.
void Brz_BeginLogLines();
void Brz_EndLogLines();

// Holds the lines written during its life as one group.
class LogLineGroup {
 public:
  LogLineGroup() { Brz_BeginLogLines(); }
  ~LogLineGroup() { Brz_EndLogLines(); }
  LogLineGroup(const LogLineGroup&) = delete;
  LogLineGroup& operator=(const LogLineGroup&) = delete;
};

// Deletes the current log file; non-zero on success.
int Brz_KillLogFile();

#endif  // BRZ_TEXT_LOG_FILE_H_
