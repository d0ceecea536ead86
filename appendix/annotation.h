// The annotation window of the standard precautions appendix: a small bordered pop-up over the
// appendix that shows one annotation of "QLXAnt.pdb" on a light yellow ground, or the biohazard
// symbol on white, and closes itself as soon as it loses the focus.
#pragma once

#include <cstddef>

#include "platform/win.h"

constexpr int kIdAnnotationText = 109;

// Opens the pop-up for a tapped link of the appendix window `parent`: "IDBM_F1" shows the symbol
// (nothing is read); any other target is read as the decimal number of an annotation record, and
// a target that names no record opens nothing.
void OpenAnnotationFromLink(HWND parent, const wchar_t* target);

// Closes the pop-up if it is open (the appendix window closes it when it goes).
void CloseAnnotationWindow();

// The pop-up's height for an annotation of `length` characters, the terminator included, in a
// parent whose client area is `clientHeight` high.
int AnnotationWindowHeight(size_t length, int clientHeight);

// The pop-up now open, or null.
HWND AnnotationWindow();
