// Work an answer leaves for after it is handed over: housekeeping that the page does not wait for
// and that needs nothing of the request but what it was given, such as sweeping a session's older
// lists. The window and the driver do it once the page is named; the engine does what is left
// before it takes the next request and when it stops, so that it is never lost and never runs
// after the request that follows.
#ifndef BRZ_PLATFORM_AFTER_ANSWER_H_
#define BRZ_PLATFORM_AFTER_ANSWER_H_

#include <functional>
#include <string>

namespace brz {

// Keeps the work for DoWorkLeftAfterAnswer. Work left under the key of work still waiting takes
// its place: the later work does all that the earlier would have done.
void LeaveForAfterAnswer(const std::string& key, std::function<void()> work);

// Does the work left so far, in the order it was left (also what that work leaves in turn).
void DoWorkLeftAfterAnswer();

}  // namespace brz

#endif  // BRZ_PLATFORM_AFTER_ANSWER_H_
