// SPDX-License-Identifier: MIT
#pragma once

namespace HarunamiTest {

// Runs what the program left for later until nothing is left: posted events and calls (the idle-time
// update of control states, close requests), zero timers and deferred deletions, including what they post
// in turn. Timers with a delay are not waited for. Returns the rounds it took; it gives up after a bound, for
// work that posts itself forever, and says so in the test's log.
int RunPendingWork();

} // namespace HarunamiTest
