// The last page a page stream wrote to its file, held in memory for a caller that sends the page
// on at once (the CGI front) and would otherwise read the file it was just written to back.
#ifndef BRZ_HTML_WRITTEN_PAGE_H_
#define BRZ_HTML_WRITTEN_PAGE_H_

#include <string>

// Whether page streams hold the page they write (off at start: a process that shows its pages
// from their files holds none).
void HoldWrittenPages(bool on);

// Whether page streams write no file at all (off at start): each page is only held under its file
// name until it is taken, for a process whose pages nothing reads but its own sender (the CGI
// front, which sends every page from memory). Turning it on turns holding on; HoldWrittenPages
// turns both off or back to holding beside the files.
void HoldPagesInMemory(bool on);
bool PagesHeldInMemory();

// Called by a page stream when the page `bytes` went whole into the file `name`: held in place of
// the one held before when holding is on (the bytes are taken), else dropped. Held in memory only,
// every page is kept under its name (a name written again keeps its newest page).
void KeepWrittenPage(const std::string& name, std::string* bytes);

// The page held for the file `name`, handed over once: true and *bytes when the last page held was
// written to that name and the file there still has its size and time of then; false (nothing
// given) otherwise, and the caller reads the file. Held in memory only: the page last held under
// the name, whatever a file of that name holds.
bool TakeWrittenPage(const std::string& name, std::string* bytes);

#endif  // BRZ_HTML_WRITTEN_PAGE_H_
