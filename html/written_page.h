// The last page a page stream wrote to its file, held in memory for a caller that sends the page
// on at once (the CGI front) and would otherwise read the file it was just written to back.
#ifndef BRZ_HTML_WRITTEN_PAGE_H_
#define BRZ_HTML_WRITTEN_PAGE_H_

#include <string>

// Whether page streams hold the page they write (off at start: a process that shows its pages
// from their files holds none).
void HoldWrittenPages(bool on);

// Called by a page stream when the page `bytes` went whole into the file `name`: held in place of
// the one held before when holding is on (the bytes are taken), else dropped.
void KeepWrittenPage(const std::string& name, std::string* bytes);

// The page held for the file `name`, handed over once: true and *bytes when the last page held was
// written to that name and the file there still has its size and time of then; false (nothing
// given) otherwise, and the caller reads the file.
bool TakeWrittenPage(const std::string& name, std::string* bytes);

#endif  // BRZ_HTML_WRITTEN_PAGE_H_
