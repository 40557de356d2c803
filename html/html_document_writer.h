// The HTML document writer offered to other programs: BrzHtmlOut writes a document (head, BODY,
// lines, end) to a local file or to standard output as a CGI answer, or nothing at all;
// PrnOutBreakStream collects lines instead and writes them later, with marked lines filled in by a
// callback; _PrnTagOut and _PrnHiddenOut write an attribute and a hidden input field. Attribute
// values and the title are escaped.
#ifndef BRZ_HTML_HTML_DOCUMENT_WRITER_H_
#define BRZ_HTML_HTML_DOCUMENT_WRITER_H_

#include <cstdint>

#include "storage/ex_data_block.h"
#include "storage/file_functions.h"

class BrzHtmlOut;
class PrnOutBreakStream;

// Output modes of a document.
inline constexpr int32_t kHtmlOutLocal = 1;     // a local file
inline constexpr int32_t kHtmlOutInternet = 2;  // standard output, with a Content-type line
inline constexpr int32_t kHtmlOutNothing = 3;   // nothing is written

// The title of a document without one.
inline constexpr char kHtmlOutDefaultTitle[] = "BRZ HTML file";
// Size of the buffer a marked line's callback fills.
inline constexpr int kBreakLineSize = 512;
// Size of one line record: 16-bit kind, 32-bit mark, 32-bit position of the text.
inline constexpr uint32_t kBreakRecordSize = 10;

// A writer of part of the head; it writes through the document writer.
using BrzHtmlOutWriter = void (*)(BrzHtmlOut* writer);

// The settings of a document. A text field counts as set when not empty; each is read up to its
// size even without a NUL.
struct HtmlOutCreateStru {
  char file_name[260] = {};
  char title[128] = {};
  uint8_t no_body = 0;
  uint8_t no_html = 0;  // leave out the HTML wrapper (and head and BODY)
  char charset[64] = {};
  char bgcolor[64] = {};
  char leftmargin[32] = {};
  char topmargin[32] = {};
  char background[256] = {};
  char link[32] = {};
  char vlink[32] = {};
  char text[32] = {};
  uint8_t not_read[4] = {};
  BrzHtmlOutWriter head_script = nullptr;  // written inside a SCRIPT element of the head
  BrzHtmlOutWriter head_extra = nullptr;   // written into the head as it is
  uint8_t apply_now = 0;                   // write the ApplyNow script
};

class BrzHtmlOut {
 public:
  BrzHtmlOut() = default;
  // Closes a file left open.
  ~BrzHtmlOut();
  BrzHtmlOut(const BrzHtmlOut&) = delete;
  BrzHtmlOut& operator=(const BrzHtmlOut&) = delete;

  // Starts a document in the mode: 1 creates (or truncates) the settings' file, 2 writes
  // "Content-type: text/html" and "\r\n\r\n", 3 writes nothing ever. Unless the wrapper is left
  // out: HTML, the head (title, Expires, charset, head scripts, ApplyNow) and, unless left out, the
  // BODY start tag. Gives 1, or 0 when the file cannot be created (or settings is null).
  int StartDocA(int32_t mode, const HtmlOutCreateStru* settings);
  // Mode 1: PrintOut_LOCAL, mode 2: PrintOut_INTERNET, any other: nothing.
  void PrintOut(const char* text);
  // Into the attached break stream, else into the file (none: nothing).
  void PrintOut_LOCAL(const char* text);
  // Into the attached break stream, else to standard output.
  void PrintOut_INTERNET(const char* text);
  // CR LF.
  void PrintOut_NewLine();
  // The text, then CR LF.
  void Print(const char* text);
  // CR LF "</BODY>" when BODY was opened; CR LF "</HTML>" unless the wrapper was left out; the file
  // is closed.
  void EndDoc();

  // Attaches a break stream (null: write directly); not owned.
  void SetBreakStream(PrnOutBreakStream* stream) { break_stream_ = stream; }
  PrnOutBreakStream* BreakStream() const { return break_stream_; }
  int32_t Mode() const { return mode_; }

 private:
  int32_t mode_ = 0;
  FileHandle file_ = kNoFile;
  uint8_t body_opened_ = 0;
  uint8_t no_html_ = 0;
  PrnOutBreakStream* break_stream_ = nullptr;
};

// Fills the buffer (kBreakLineSize bytes, NUL included) with the line of a mark.
using PrnOutBreakCallback = void (*)(int32_t mark, char* buffer, void* context);

// Lines kept for later: records of {kind 1 text line or 2 marked line, mark, text position} in one
// block and the texts in another, both in work files of a folder.
class PrnOutBreakStream {
 public:
  PrnOutBreakStream() = default;
  // The work files are deleted.
  ~PrnOutBreakStream() = default;
  PrnOutBreakStream(const PrnOutBreakStream&) = delete;
  PrnOutBreakStream& operator=(const PrnOutBreakStream&) = delete;

  // Makes the two blocks in temporary work files of the folder; 1, or 0 (logged).
  int Open(const char* work_folder);
  // Appends a text line {1, -1, copy of the text}; a text longer than a text page is kept as
  // several lines that are written one after the other. 1, or 0 when not open or a block refuses.
  int AddTextLine(const char* text);
  // Appends a marked line {2, mark}; its text comes from the callback of Flash. 1, or 0.
  int AddMarkedLine(int32_t mark);
  // Writes every line in order through the writer's PrintOut: a text line as kept, a marked line
  // (only with a callback) as the callback fills the buffer. The lines stay. While this runs, the
  // writer's break stream is detached when it is this one, so the lines are not collected again.
  void Flash(BrzHtmlOut* writer, void* context, PrnOutBreakCallback callback);
  // Number of lines.
  int32_t LineCount() const;

 private:
  int AddRecord(int16_t kind, int32_t mark, int32_t position);

  ExDataBlock records_;
  ExDataBlock texts_;
  bool open_ = false;
};

// A blank, the name, "=", and the value (escaped) in double quotes.
void _PrnTagOut(BrzHtmlOut* writer, const char* name, const char* value);
// "<input", the attributes type "hidden", name and value, then ">".
void _PrnHiddenOut(BrzHtmlOut* writer, const char* name, const char* value);

#endif  // BRZ_HTML_HTML_DOCUMENT_WRITER_H_
