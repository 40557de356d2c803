// brz_build_demo: makes the demonstration database folder from the readable sources.
//
//   brz_build_demo [--companies N] [--container-bytes B] [--text] SOURCES DATABASE
//
// SOURCES is the folder of the sources (demo/), DATABASE the database folder to make (it must not
// exist; a "/" after its name is ignored). N companies (default: each source company once) are made; more than the sources hold
// are generated from them. The same arguments always give the same bytes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/demo_edition_builder.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: brz_build_demo [--companies N] [--container-bytes B] [--text] SOURCES "
               "DATABASE\n");
  return 2;
}

// A whole decimal number of at least 1.
bool parse_count(const char* text, int64_t* value) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 1) return false;
  *value = v;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  demo_edition_options options;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strcmp(a, "--companies") == 0 && i + 1 < argc) {
      if (!parse_count(argv[++i], &options.companies)) return usage();
    } else if (std::strcmp(a, "--container-bytes") == 0 && i + 1 < argc) {
      if (!parse_count(argv[++i], &options.container_bytes)) return usage();
    } else if (std::strcmp(a, "--text") == 0) {
      options.text_form = true;
    } else if (a[0] == '-' && a[1] != '\0') {
      return usage();
    } else if (positional == 0) {
      options.sources = a;
      ++positional;
    } else if (positional == 1) {
      options.database = a;
      ++positional;
    } else {
      return usage();
    }
  }
  if (positional != 2) return usage();
  demo_edition_summary summary;
  std::string error;
  if (!build_demo_edition(options, &summary, &error)) {
    std::fprintf(stderr, "brz_build_demo: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %lld companies in %d container(s), %d re-registration(s)\n",
              options.database.c_str(), static_cast<long long>(summary.companies),
              static_cast<int>(summary.containers), static_cast<int>(summary.reregistrations));
  return 0;
}
