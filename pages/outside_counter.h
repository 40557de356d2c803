// The outside site-statistics counter: a script that reports the visit to a counter service, and a
// 1 by 1 image link to the same service for browsers without scripts. The service's address is a
// setting; nothing is written without one.
#ifndef BRZ_PAGES_OUTSIDE_COUNTER_H_
#define BRZ_PAGES_OUTSIDE_COUNTER_H_

class OutputSream;

// Writes the counter for the service address (an http or https address; anything else writes
// nothing). The address is escaped for the script string and the attributes it goes into.
void write_outside_counter(OutputSream* out, const char* address);

#endif  // BRZ_PAGES_OUTSIDE_COUNTER_H_
