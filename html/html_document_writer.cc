// The exported document writer, its break stream of kept lines, and the attribute writers.
#include "html/html_document_writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "html/html_escape.h"
#include "storage/coding.h"
#include "text/log_file.h"
#include "text/temp_files.h"

namespace {

constexpr char kCrLf[] = "\r\n";
// Page size of the text block; a longer line is kept in pieces.
constexpr uint32_t kTextPageSize = 32768;
// Page size of the record block, whose entries have one fixed size; the texts they point to vary
// in length and live in a block of their own.
constexpr uint32_t kRecordPageSize = 4000;
// The kind decides which record field counts: a text line carries a position and mark -1, a marked
// line carries a mark and position -1.
constexpr int16_t kTextLine = 1;
constexpr int16_t kMarkedLine = 2;

// A settings text field, read up to its size.
template <size_t N>
std::string field(const char (&text)[N]) {
  // A field filled to its last byte has no terminator, so the search stops at N and the whole
  // array is taken.
  const void* end = std::memchr(text, '\0', N);
  return std::string(text, end != nullptr ? static_cast<const char*>(end) - text : N);
}

std::string attr(const std::string& value) {
  return html_escape(HtmlEscape::kHtmlAttr, value.c_str());
}

}  // namespace

// --- BrzHtmlOut ---

BrzHtmlOut::~BrzHtmlOut() { FileClose(file_); }

// Gives 0 for null settings or when the local file cannot be made, else 1, even where no page text
// is written. Any file still open from an earlier document is closed first. The mode is stored
// before the checks because PrintOut chooses its target by it.
int BrzHtmlOut::StartDocA(int32_t mode, const HtmlOutCreateStru* settings) {
  mode_ = mode;
  FileClose(file_);
  file_ = kNoFile;
  // Cleared before the early returns, so that EndDoc writes no closing body tag for a document
  // whose body was never opened.
  body_opened_ = 0;
  if (settings == nullptr) return 0;
  no_html_ = settings->no_html;

  if (mode == kHtmlOutLocal) {
    const std::string name = field(settings->file_name);
    file_ = name.empty() ? kNoFile : FileCreate(name.c_str());
    if (file_ == kNoFile) {
      Brz_WriteToLogFile(("BrzHtmlOut::StartDocA: cannot create " + name).c_str());
      return 0;
    }
  } else if (mode == kHtmlOutInternet) {
    // The header goes out before the no_html_ test, so bare output has it too; the two line ends
    // after it make the empty line that separates header from content.
    PrintOut("Content-type: text/html");
    PrintOut("\r\n\r\n");
  } else if (mode == kHtmlOutNothing) {
    return 1;
  }
  if (no_html_ != 0) return 1;

  const std::string title = field(settings->title);
  PrintOut("<HTML>");
  PrintOut_NewLine();
  PrintOut("<HEAD>");
  PrintOut_NewLine();
  PrintOut("<TITLE>");
  PrintOut(title.empty() ? kHtmlOutDefaultTitle
                         : html_escape(HtmlEscape::kHtmlText, title.c_str()).c_str());
  PrintOut("</TITLE>");
  PrintOut_NewLine();
  // A date in the past makes the page count as expired at once, so that it is fetched again rather
  // than shown from a cache.
  Print("<META HTTP-EQUIV=\"Expires\" CONTENT=\"Tue, 02 Jan 1996 01:00:00 GMT\">");

  const std::string charset = field(settings->charset);
  if (!charset.empty()) {
    PrintOut_NewLine();
    PrintOut(("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"" + attr("text/html; charset=" + charset) +
              "\">")
                 .c_str());
  }
  if (settings->head_script != nullptr) {
    PrintOut_NewLine();
    PrintOut("<SCRIPT LANGUAGE=\"JavaScript\">");
    PrintOut_NewLine();
    // The callback prints through this same writer, so its text lands inside the script element,
    // unescaped.
    settings->head_script(this);
    PrintOut_NewLine();
    PrintOut("</SCRIPT>");
  }
  if (settings->head_extra != nullptr) {
    PrintOut_NewLine();
    settings->head_extra(this);
    PrintOut_NewLine();
  }
  if (settings->apply_now != 0) {
    PrintOut_NewLine();
    PrintOut("<SCRIPT>");
    PrintOut_NewLine();
    PrintOut("function ApplyNow(frm)");
    PrintOut_NewLine();
    PrintOut("{ frm.submit(); }");
    PrintOut_NewLine();
    PrintOut("</SCRIPT>");
  }
  PrintOut_NewLine();
  PrintOut("</HEAD>");
  // A head-only start leaves body_opened_ at 0; EndDoc then closes just the HTML element.
  if (settings->no_body != 0) return 1;

  body_opened_ = 1;
  PrintOut_NewLine();
  const std::string bgcolor = field(settings->bgcolor);
  std::string body = "<BODY BGCOLOR=\"" + attr(bgcolor.empty() ? "#FFFFFF" : bgcolor) + "\"";
  // Fields left empty are omitted from the tag, unlike the background colour, which falls back to
  // white.
  const struct {
    const char* name;
    std::string value;
  } optional[] = {{"LEFTMARGIN", field(settings->leftmargin)},
                  {"TOPMARGIN", field(settings->topmargin)},
                  {"BACKGROUND", field(settings->background)},
                  {"LINK", field(settings->link)},
                  {"VLINK", field(settings->vlink)},
                  {"TEXT", field(settings->text)}};
  for (const auto& attribute : optional) {
    if (!attribute.value.empty()) {
      body += std::string(" ") + attribute.name + "=\"" + attr(attribute.value) + "\"";
    }
  }
  body += ">";
  PrintOut(body.c_str());
  PrintOut_NewLine();
  return 1;
}

// In a mode other than local or internet the text is dropped.
void BrzHtmlOut::PrintOut(const char* text) {
  if (mode_ == kHtmlOutLocal) {
    PrintOut_LOCAL(text);
  } else if (mode_ == kHtmlOutInternet) {
    PrintOut_INTERNET(text);
  }
}

void BrzHtmlOut::PrintOut_LOCAL(const char* text) {
  if (text == nullptr) return;
  // An attached break stream comes before the file, so text is kept even when no file is open.
  if (break_stream_ != nullptr) {
    break_stream_->AddTextLine(text);
  } else if (file_ != kNoFile) {
    FileWrite(file_, text, static_cast<uint32_t>(std::strlen(text)));
  }
}

void BrzHtmlOut::PrintOut_INTERNET(const char* text) {
  if (text == nullptr) return;
  if (break_stream_ != nullptr) {
    break_stream_->AddTextLine(text);
  } else {
    std::fputs(text, stdout);
  }
}

void BrzHtmlOut::PrintOut_NewLine() { PrintOut(kCrLf); }

void BrzHtmlOut::Print(const char* text) {
  PrintOut(text);
  PrintOut_NewLine();
}

// While a break stream is attached, the closing tags are kept in it as well. In local mode the
// kept lines must be flashed before this call: it closes the file, and later text would be
// dropped.
void BrzHtmlOut::EndDoc() {
  if (body_opened_ != 0) {
    PrintOut_NewLine();
    PrintOut("</BODY>");
  }
  if (no_html_ == 0) {
    PrintOut_NewLine();
    PrintOut("</HTML>");
  }
  body_opened_ = 0;
  if (mode_ == kHtmlOutInternet) std::fflush(stdout);
  FileClose(file_);
  file_ = kNoFile;
}

// --- PrnOutBreakStream ---

int PrnOutBreakStream::Open(const char* work_folder) {
  // Stays false until both blocks exist, so after a failed Open the add methods refuse lines and
  // LineCount gives 0.
  open_ = false;
  char records_name[kTmpNameSize];
  char texts_name[kTmpNameSize];
  if (Brz_GetTmpFileName(records_name, work_folder)[0] == '\0' ||
      records_.Create(nullptr, kRecordPageSize, kBreakRecordSize, records_name) != 1 ||
      Brz_GetTmpFileName(texts_name, work_folder)[0] == '\0' ||
      texts_.Create(nullptr, kTextPageSize, texts_name) != 1) {
    Brz_WriteToLogFile("PrnOutBreakStream::Open: the work blocks cannot be made");
    return 0;
  }
  open_ = true;
  return 1;
}

// Layout: kind in bytes 0-1, mark in 2-5, position in 6-9. Flash decodes the same offsets, so both
// must change together.
int PrnOutBreakStream::AddRecord(int16_t kind, int32_t mark, int32_t position) {
  char* record = records_.FixGetMem();
  if (record == nullptr) return 0;
  EncodeInt16(record, kind);
  EncodeInt32(record + 2, mark);
  EncodeInt32(record + 6, position);
  return 1;
}

// Cuts the text into pieces that fit a page, one record each: 70000 characters become 32767, 32767
// and 4466. On failure the pieces already stored stay in the stream.
int PrnOutBreakStream::AddTextLine(const char* text) {
  if (!open_) return 0;
  if (text == nullptr) text = "";
  size_t left = std::strlen(text);
  // The body runs once even for empty or null text, which therefore still gets a record.
  do {
    // One byte of the page is reserved for the terminator.
    const size_t piece = left < kTextPageSize - 1 ? left : kTextPageSize - 1;
    const int32_t position = texts_.GetMem(static_cast<uint32_t>(piece + 1));
    char* copy = position >= 0 ? texts_.JmpTo(position) : nullptr;
    if (copy == nullptr) {
      Brz_WriteToLogFile("PrnOutBreakStream::AddTextLine: text block refused the line");
      return 0;
    }
    std::memcpy(copy, text, piece);
    copy[piece] = '\0';
    if (AddRecord(kTextLine, -1, position) != 1) {
      Brz_WriteToLogFile("PrnOutBreakStream::AddTextLine: record block refused the line");
      return 0;
    }
    text += piece;
    left -= piece;
  } while (left > 0);
  return 1;
}

// Keeps just the mark; its text is asked from the callback when Flash reaches the record, so it
// may depend on things known only later.
int PrnOutBreakStream::AddMarkedLine(int32_t mark) {
  if (!open_) return 0;
  return AddRecord(kMarkedLine, mark, -1);
}

// Counts records, not lines of output: one Print call adds two, the text and its line end.
int32_t PrnOutBreakStream::LineCount() const {
  return open_ ? records_.FixGetMaxUsedNum() + 1 : 0;
}

// Replays the records in the order they were added and leaves them in place, so a second call
// writes them again. Marked lines are skipped when there is no callback.
void PrnOutBreakStream::Flash(BrzHtmlOut* writer, void* context, PrnOutBreakCallback callback) {
  if (!open_ || writer == nullptr) return;
  PrnOutBreakStream* attached = writer->BreakStream();
  // Detached for the replay, as PrintOut would otherwise append each line to this stream again
  // instead of sending it out.
  if (attached == this) writer->SetBreakStream(nullptr);
  // Taken once, so records added during the replay do not lengthen it.
  const int32_t last = records_.FixGetMaxUsedNum();
  for (int32_t n = 0; n <= last; ++n) {
    const char* record = records_.FixJumpTo(n);
    if (record == nullptr) break;
    const int16_t kind = DecodeInt16(record);
    const int32_t mark = DecodeInt32(record + 2);
    const int32_t position = DecodeInt32(record + 6);
    if (kind == kTextLine) {
      const char* text = texts_.JmpTo(position);
      if (text != nullptr) writer->PrintOut(text);
    } else if (kind == kMarkedLine && callback != nullptr) {
      // Zeroed, so a callback that writes nothing yields empty text. The callback is not given the
      // size and must stay within kBreakLineSize bytes.
      char buffer[kBreakLineSize] = {};
      callback(mark, buffer, context);
      buffer[kBreakLineSize - 1] = '\0';
      writer->PrintOut(buffer);
    }
  }
  if (attached == this) writer->SetBreakStream(this);
}

// --- attribute writers ---

void _PrnTagOut(BrzHtmlOut* writer, const char* name, const char* value) {
  if (writer == nullptr) return;
  // The leading space lets calls follow one another directly after a tag name.
  writer->PrintOut(" ");
  writer->PrintOut(name != nullptr ? name : "");
  writer->PrintOut("=\"");
  // Only the value is escaped; the name is written as it stands and must already be a valid
  // attribute name.
  writer->PrintOut(html_escape(HtmlEscape::kHtmlAttr, value).c_str());
  writer->PrintOut("\"");
}

void _PrnHiddenOut(BrzHtmlOut* writer, const char* name, const char* value) {
  if (writer == nullptr) return;
  writer->PrintOut("<input");
  _PrnTagOut(writer, "type", "hidden");
  // The field name is passed as an attribute value here, so it is escaped too.
  _PrnTagOut(writer, "name", name);
  _PrnTagOut(writer, "value", value);
  writer->PrintOut(">");
}
