// How this process reads the files it only reads (the file sets opened read-shared, the company map
// and the containers): through read-only mappings (the default: the pages brought in stay mapped for
// the requests that follow) or, once a process that answers one request and ends has asked for it,
// through positioned reads of the few bytes asked for (there a fault on a mapped file, which maps
// its neighbours as well and is undone at the exit, costs several such reads). Set before the first
// file is opened.
#ifndef BRZ_STORAGE_MAPPING_RULE_H_
#define BRZ_STORAGE_MAPPING_RULE_H_

void SetReadsWithoutMapping(bool on);
bool ReadsWithoutMapping();

#endif  // BRZ_STORAGE_MAPPING_RULE_H_
