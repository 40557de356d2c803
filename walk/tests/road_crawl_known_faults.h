// The faults of the user's road that the road crawl finds today and that are being mended on their
// own: an answer whose command and problem stand here is counted and printed as known (with its
// fault number) and does not fail the crawl. Each row goes once its mend is in; a row that no
// longer matches anything is printed as such at the end of the crawl.
#ifndef BRZ_WALK_TESTS_ROAD_CRAWL_KNOWN_FAULTS_H_
#define BRZ_WALK_TESTS_ROAD_CRAWL_KNOWN_FAULTS_H_

#include <vector>

namespace brz_walk {

struct known_fault {
  const char* road;     // "desktop", "server" or "" (both)
  const char* command;  // the start of the command's name (usr_data up to "(", or "CMD=<value>")
  const char* problem;  // the start of the problem's text (road_crawl.h, Problem*)
  const char* holding;  // a text the command must hold ("": any)
  int fault;            // the fault's number in the issue of the user's road (0: not in its list)
};

inline const std::vector<known_fault> kKnownFaults = {};

}  // namespace brz_walk

#endif  // BRZ_WALK_TESTS_ROAD_CRAWL_KNOWN_FAULTS_H_
