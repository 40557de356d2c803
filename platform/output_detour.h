// A detour of standard output: while it is on, whatever the process writes to standard output
// (through stdio or straight to descriptor 1) goes into a hidden temporary file instead, and the
// caller collects it; the entry points use it so that stray prints never mix with their answer.
#ifndef BRZ_PLATFORM_OUTPUT_DETOUR_H_
#define BRZ_PLATFORM_OUTPUT_DETOUR_H_

#include <string>

namespace brz {

class OutputDetour {
 public:
  OutputDetour() = default;
  ~OutputDetour();  // ends the detour when it is still on (what was caught is dropped)
  OutputDetour(const OutputDetour&) = delete;
  OutputDetour& operator=(const OutputDetour&) = delete;

  // Flushes stdout and sends descriptor 1 into the temporary file; false (nothing changed) when
  // the file cannot be made or the detour is already on.
  bool begin();
  // Flushes stdout and gives what was written since begin() or the last take(); the detour stays.
  std::string take();
  // Flushes stdout, puts the old standard output back and gives what was still caught.
  std::string end();
  bool on() const { return saved_ >= 0; }

 private:
  int saved_ = -1;  // the old descriptor 1
  int file_ = -1;   // the temporary file
  long long read_ = 0;  // bytes of the file already given
};

}  // namespace brz

#endif  // BRZ_PLATFORM_OUTPUT_DETOUR_H_
