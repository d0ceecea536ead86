// The handheld shell's services: the on-screen input panel and full-screen control.
#pragma once
#include "platform/win.h"

enum SIPSTATE { SIP_UP = 0, SIP_DOWN = 1, SIP_FORCEUP = 2, SIP_FORCEDOWN = 3, SIP_UNCHANGED = 4 };
// Raises (SIP_UP) or lowers the 240 × 80 input panel over the screen from y 214 to 294.
BOOL SHSipPreference(HWND hwnd, SIPSTATE state);

#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020
BOOL SHFullScreen(HWND hwnd, DWORD state);
