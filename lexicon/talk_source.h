// Talk sources: the plain-text files translators edit, read as logical lines of entries
// "ID [xx] text" (xx a two-letter language code), and the compiler that reads them.
//
// A physical line holds at most 511 characters. Cleaning it: tabs count as blanks, runs of blanks
// collapse, leading and trailing blanks go, "//" starts a comment to the end of the physical line (so a
// text cannot hold "//"), and a line ending in "\" goes on with the next physical line in its place.
// A logical line holds at most 4,095 characters; empty ones are skipped. "ID [DELETE..." lines and
// lines without " [" are read and have no effect.
#ifndef BRZ_LEXICON_TALK_SOURCE_H_
#define BRZ_LEXICON_TALK_SOURCE_H_

#include <cstddef>
#include <cstdint>

#include "storage/buf_input.h"
#include "lexicon/talk_compiler.h"

inline constexpr size_t kTalkPhysicalLineSize = 512;
inline constexpr size_t kTalkLogicalLineSize = 4096;

// Appends the cleaned form of a physical line to the logical line in `logical` (capacity bytes,
// NUL-terminated; what does not fit is dropped). True when the line goes on: the "\" it ended in is
// removed, and the next physical line is to be appended in its place.
bool TalkAppendCleanLine(char* logical, size_t capacity, const char* physical);

// The compiler reading one source file.
class talk3_TextFile_Loader : public talk3_edit {
 public:
  talk3_TextFile_Loader(ExDBSet* pool, const char* talk_folder, const char* module_name, const char* temp_folder);
  ~talk3_TextFile_Loader() override;

  // Starts reading the open source at offset 0.
  void rewind() override;
  // The next entry. Lines without a language give the id with language 0; "ID [DELETE" lines the id
  // with the delete flag and language 0. An unknown code ("Invalid language!"), a missing "]"
  // ("Invalid format (']' - expected)!") or an empty id ("Invalid marker!" and the line) is reported
  // and ends the entries of the source. The id loses its blanks and is cut to 63 characters, the text
  // loses its leading blanks and is cut to 4,091.
  bool next_entry(char* id, char* text, uint8_t* language, uint8_t* delete_flag) override;
  // Writes the message to standard output.
  virtual void report(const char* message);

  BufInput reader;

 private:
  // Reads the next logical line that is not empty into line; false at the end of the source.
  bool next_logical_line(char* line);
  bool stopped;  // a format error ended the source
};

#endif  // BRZ_LEXICON_TALK_SOURCE_H_
