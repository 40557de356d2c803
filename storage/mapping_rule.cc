// The process's rule for reading files it only reads.
#include "storage/mapping_rule.h"

namespace {

bool g_reads_without_mapping = false;

}  // namespace

void SetReadsWithoutMapping(bool on) { g_reads_without_mapping = on; }
bool ReadsWithoutMapping() { return g_reads_without_mapping; }
