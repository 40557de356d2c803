// brz_lg2_index: makes the statistics files of one year from the text day files of the day log:
// each day's ".lgx", the yearly index "<yyyy>.lgy" and the conditions "<yyyy>-<mm>.lg2_cnds".
//   brz_lg2_index <day-log root> <year> [<scratch folder>]
// The scratch folder (default: <day-log root>/day_log) holds the work files of the build. Prints
// the days and records converted; exit status 0 when every file was written, 1 otherwise, 2 for
// wrong arguments.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "storage/ex_db_set.h"
#include "users/lg2_producer.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: brz_lg2_index <day-log root> <year> [<scratch folder>]\n");
    return 2;
  }
  char* end = nullptr;
  const long year = std::strtol(argv[2], &end, 10);
  if (end == argv[2] || *end != '\0' || year < 1 || year > 9999) {
    std::fprintf(stderr, "brz_lg2_index: the year must be a number from 1 to 9999\n");
    return 2;
  }
  const std::string scratch = argc == 4 ? argv[3] : brz::fs::JoinPath(argv[1], "day_log");
  ExDBSet pool(scratch.c_str());
  lg2_producer producer(argv[1], static_cast<int32_t>(year), &pool);
  const bool written = producer.run();
  std::printf("days %d records %d\n", static_cast<int>(producer.days()),
              static_cast<int>(producer.records()));
  if (!written) std::fprintf(stderr, "brz_lg2_index: not every file could be written\n");
  return written ? 0 : 1;
}
