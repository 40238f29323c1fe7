// How a program asks for its main window to be shown and placed; also handed over when it
// starts another program.
#pragma once

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_SHOW = 5;

// The position or size the system chooses.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);
