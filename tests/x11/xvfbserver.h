// A private X server for one test program: started once, shared by its tests, stopped at
// exit. Tests skip when Xvfb is not installed.
#pragma once

#include <string>

// Starts Xvfb (1920 x 1080) on a free display and points DISPLAY at it; false when it
// cannot be started (then why says so). Later calls answer the first call's result.
bool startXvfb(std::string& why);
