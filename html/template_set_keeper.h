// Template sets kept open between pages of one process: opening a set reads its compiled file's
// blocks each time, while the files seldom change. A kept set is handed to one page at a time and
// is used again only while every file that decided what was opened (the sources, the compiled
// file beside them, the one in the cache folder, or their absence) is as it was when it opened.
// The folders of those files are watched: while nothing changed in them, a kept set serves without
// a look at its files.
// A page that holds the same set twice at once (its frame and its body) gets both back kept.
#ifndef BRZ_HTML_TEMPLATE_SET_KEEPER_H_
#define BRZ_HTML_TEMPLATE_SET_KEEPER_H_

#include <cstdint>
#include <memory>
#include <string>

#include "html/htm_bin_processor.h"

class ExDBSet;

// An engine open on a template set, with what it was opened for and the state of its files then
// ("" when they could not be told apart from a later change: then it is not kept).
struct kept_template_set {
  std::unique_ptr<htm_bin_processor> engine;
  std::string key;
  std::string files_state;
  // Whether the folders of its files are watched, and the count of their changes when its files
  // were last found as they were: while the count stands, they still are.
  bool watched = false;
  uint64_t checked_at = 0;
};

// An engine open on the set (as htm_bin_processor::open opens it, without deleting sources): a kept
// one when its files are unchanged, else a new one. No engine when the set does not open.
kept_template_set open_kept_template_set(ExDBSet* pool, uint8_t conversion_mode, const char* folder,
                                         const char* name, const char* extension,
                                         const char* extra_names);

// Gives an engine back after its page, kept for the next page when its files' state is known.
void keep_template_set(kept_template_set set);

// For a process that answers one request (a CGI request; off by default): a set kept is used
// again without asking after its files, as nothing of one request's pages is meant to see a set
// change halfway, and no file's state is taken at all.
void TrustKeptTemplateSets(bool on);

#endif  // BRZ_HTML_TEMPLATE_SET_KEEPER_H_
