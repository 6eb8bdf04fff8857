#pragma once

// Returns after at least `seconds` have passed, running window events
// meanwhile and sleeping in between. 0 or less returns at once.
void WaitSeconds(double seconds);
