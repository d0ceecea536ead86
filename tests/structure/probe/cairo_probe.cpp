// An application file that reaches for the drawing library directly, past the platform. Built
// with the flags of an application file it must fail (cairo.h is not on its include path); with
// the flags of the platform's drawing code it builds.
#include <cairo.h>

int ProbeSurfaceWidth(cairo_surface_t* surface) { return cairo_image_surface_get_width(surface); }
