// The CUPS client calls of the printing device: the default destination with its default paper,
// and the submission of a finished PDF file as one job. The server is the one libcups is set up
// to ask (CUPS_SERVER, client.conf, else the local scheduler).
#ifndef BRZ_REPORTS_CUPS_DESTINATION_H_
#define BRZ_REPORTS_CUPS_DESTINATION_H_

#include <string>

struct cups_default_destination {
  std::string name;
  float width_mm = 210.0f;  // A4 when the destination names no default media
  float height_mm = 297.0f;
};

// The default destination; false when there is none (or no scheduler answers).
bool cups_find_default(cups_default_destination* out);

// Submits the file as one job with the title; false with the scheduler's reason in *error.
bool cups_submit_file(const std::string& destination, const char* path, const char* title,
                      std::string* error);

#endif  // BRZ_REPORTS_CUPS_DESTINATION_H_
