#pragma once
// Fontconfig's set-up (reading and parsing its configuration files and caches) is most of the
// first font's cost, and it is the same whichever thread does it. Begun on a thread of its own
// as the program starts, it runs while the main thread starts the application; the main thread
// waits for it before it first needs a font, so it never does the work twice.

namespace fontconfigload {

// Starts the set-up on a thread of its own; once per process (later calls do nothing).
void begin();
// Returns once the set-up begun by begin() has finished; at once when none was begun.
void wait();

} // namespace fontconfigload
