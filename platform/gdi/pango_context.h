// Pango contexts beside the shared one of the GDI calls, for text kept laid out apart from them
// (the HTML view's words), and bringing a context to a paint's transformation.
#pragma once

#include <pango/pangocairo.h>

namespace qx {

// A pango context of its own for text kept laid out apart from the GDI calls' (the HTML view's
// words): the same fonts and options as theirs, so text looks the same everywhere. The caller
// unrefs it.
PangoContext* NewPangoContext();
// Brings a context to cr's scale and rotation. Updating a context marks it changed, and every
// layout on it lays itself out again, even when nothing differs; so this updates only when the
// transformation's scale or rotation differs from `applied` (the last one applied; start it at
// kNeverApplied so that the first call updates), and records it there. A translation means
// nothing to pango.
constexpr double kNeverApplied = __builtin_nan("");
void FollowTransform(cairo_t* cr, PangoContext* ctx, double applied[4]);

}  // namespace qx
