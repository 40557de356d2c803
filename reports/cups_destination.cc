// libcups: the default destination and job submission.
#include "reports/cups_destination.h"

#include <cups/cups.h>

// Asks libcups for the default destination and its paper, and hands it finished files as print
// jobs. The lookup copies the name into the caller's string before the destination list is freed,
// so the result outlives that list. The paper sizes stay at A4 unless the destination gives a
// default media with both sides above zero.
bool cups_find_default(cups_default_destination* out) {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
  cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
  bool found = dest != nullptr;
  if (found) {
    out->name = dest->name;
    out->width_mm = 210.0f;
    out->height_mm = 297.0f;
    cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, dest);
    cups_size_t size;
    if (info != nullptr && cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) &&
        size.width > 0 && size.length > 0) {
      // CUPS counts media sizes in hundredths of a millimetre: 21000 becomes 210.0.
      out->width_mm = size.width / 100.0f;
      out->height_mm = size.length / 100.0f;
    }
    if (info != nullptr) cupsFreeDestInfo(info);
  }
  cupsFreeDests(count, dests);
  return found;
}

bool cups_submit_file(const std::string& destination, const char* path, const char* title,
                      std::string* error) {
  int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, destination.c_str(), path, title, 0, nullptr);
  // Real job numbers start at 1; 0 means the submission failed.
  if (job <= 0) {
    const char* reason = cupsLastErrorString();
    *error = reason != nullptr ? reason : "unknown";
    return false;
  }
  return true;
}
