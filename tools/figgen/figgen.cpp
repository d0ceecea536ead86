// qlxfiggen: draws the fourteen figure pictures of the sample content and writes them as
// colour JPEG files, sized for the 240-pixel-wide screen.
//
//   qlxfiggen [--png PREVIEWDIR] OUTDIR
//
// writes OUTDIR/images/AF1.jpg ... and, with --png, a PNG copy of each picture into
// PREVIEWDIR for checking by eye. The drawings are schematic teaching pictures of the
// sample content, not clinical diagrams.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <cairo.h>

#include "tools/figgen/shapes.h"
#include "tools/jpeg_write.h"

namespace {

// Used for every full-circle arc, for the rotations and for the sine periods in the traces.
constexpr double kPi = 3.14159265358979323846;
// The drawings are laid out on a 216 x 190 canvas and written scaled down to 205 x 180, so that
// a picture fits the figure window's view (215 x 198 less the 4-pixel page margin and the line
// box around the image) without scroll bars.
constexpr int kWidth = 216;
// Every Draw function receives kWidth and kHeight as w and h and places its shapes in these units;
// main's cairo_scale maps them onto the smaller output surface.
constexpr int kHeight = 190;
// The output surface size. The scale factors are 205/216 ≈ 0.949 across and 180/190 ≈ 0.947 down,
// so they are nearly equal and text is not visibly stretched.
constexpr int kOutWidth = 205;
constexpr int kOutHeight = 180;

// Components run from 0 to 1, as cairo_set_source_rgba takes them, not 0 to 255.
struct Rgb {
  double r, g, b;
};

// Named palette. kTitle is shared by the titles and the step-marker discs so that they match.
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kInk{0.10, 0.12, 0.20};
constexpr Rgb kBlue{0.10, 0.30, 0.70};
constexpr Rgb kRed{0.80, 0.12, 0.12};
constexpr Rgb kGreen{0.10, 0.55, 0.25};
constexpr Rgb kGrey{0.55, 0.55, 0.58};
constexpr Rgb kSkin{0.96, 0.80, 0.66};
constexpr Rgb kSkinEdge{0.70, 0.48, 0.35};
constexpr Rgb kTitle{0.0, 0.29, 0.59};

// Alpha defaults to opaque. Callers pass a lower value for translucent fills, such as 0.15 for the
// loop shading or 0.30 for the heel zone to avoid.
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0) {
  cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Tells Text how to read its x argument.
enum Align { kLeft, kCentre, kRight };

// Draws text with its baseline at y; x is the left edge, centre or right edge.
void Text(cairo_t* cr, double x, double y, const char* s, double size, Rgb c = kInk,
          Align align = kLeft, bool bold = false) {
  // Face and size are set again on every call, so a call never inherits a size or weight left by
  // an earlier label.
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_text_extents_t ext;
  // The text is measured with the font just selected. x_advance is the pen movement, so a label
  // with advance 40 that is centred at x=100 starts at 80.
  cairo_text_extents(cr, s, &ext);
  // Left alignment uses x as given.
  double left = x;
  if (align == kCentre) left = x - ext.x_advance / 2;
  if (align == kRight) left = x - ext.x_advance;
  SetColour(cr, c);
  cairo_move_to(cr, left, y);
  cairo_show_text(cr, s);
}

// Centred on half the canvas width, with its baseline 13 units from the top, bold, in the title
// colour.
void Title(cairo_t* cr, int w, const char* s) {
  Text(cr, w / 2.0, 13, s, 10.5, kTitle, kCentre, true);
}

// The dash pattern stays on cr until Solid is called. Each caller in this file pairs them, or
// every later stroke would also come out dashed.
void Dashed(cairo_t* cr, double on, double off) {
  const double pattern[2] = {on, off};
  cairo_set_dash(cr, pattern, 2, 0);
}

void Solid(cairo_t* cr) { cairo_set_dash(cr, nullptr, 0, 0); }

// Leaves the colour and width set on cr, so later raw cairo strokes that do not set their own
// inherit them.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
  SetColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// Draws the shaft, then a filled triangular head whose length grows with the line width. A width
// of 1.6 gives a head of 3.5+2.4=5.9 units, with its sides 0.45 rad either side of the shaft.
void Arrow(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb c) {
  Line(cr, x0, y0, x1, y1, width, c);
  // atan2 of the segment gives the direction from the start to the end, so the head points at
  // (x1,y1).
  double a = std::atan2(y1 - y0, x1 - x0);
  double len = 3.5 + 1.5 * width;
  SetColour(cr, c);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x1 - len * std::cos(a - 0.45), y1 - len * std::sin(a - 0.45));
  cairo_line_to(cr, x1 - len * std::cos(a + 0.45), y1 - len * std::sin(a + 0.45));
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A filled full circle. cairo_fill consumes the path, so nothing carries over to the next drawing
// call.
void Dot(cairo_t* cr, double x, double y, double r, Rgb c) {
  SetColour(cr, c);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_fill(cr);
}

// Numbered step marker: a filled disc with a white digit.
void StepMarker(cairo_t* cr, double x, double y, const char* digit) {
  // A disc of radius 7. The digit baseline sits 3.5 below the centre so that a 9.5-size digit
  // looks vertically centred.
  Dot(cr, x, y, 7, kTitle);
  Text(cr, x, y + 3.5, digit, 9.5, {1, 1, 1}, kCentre, true);
}

// Maps data coordinates into a pixel box.
struct Plot {
  // The pixel box. Y runs downward, so top is less than bottom.
  double left, top, right, bottom;  // pixels
  double x0, x1, y0, y1;            // data range
  // A linear map from data x0..x1 onto left..right.
  double X(double x) const { return left + (x - x0) / (x1 - x0) * (right - left); }
  // Inverted, because pixel y grows downward: y0 lands on bottom. For the flow plot (top 24,
  // bottom 156, range -9..12), Y(0) = 156 - 9/21·132 ≈ 99.4.
  double Y(double y) const { return bottom - (y - y0) / (y1 - y0) * (bottom - top); }
};

// ---------------------------------------------------------------------------------------
// Flow-volume loops (spirometry).

enum class Limb { kLinear, kScooped, kSmallAirway };

// The parameters that describe one loop. u in 0..1 runs across the volume from start to start+fvc.
struct Loop {
  double start;        // volume at which the forced expiration starts (L)
  double fvc;          // forced vital capacity (L)
  double pef;          // peak expiratory flow (L/s)
  double pif;          // peak inspiratory flow (L/s)
  Limb limb;           // shape of the falling expiratory limb
  // The default of 1e9 never clips. A smaller cap turns that limb into a flat plateau, as in TF6
  // and TF7.
  double expCap = 1e9; // flat top of the expiratory limb (L/s)
  double inspCap = 1e9;// flat bottom of the inspiratory limb (L/s)
};

// Expiratory flow at fraction u of the exhaled volume. It rises as a quarter sine to pef at
// u=0.13, then falls along the chosen limb shape. Every shape reaches 0 at u=1.
double ExpiratoryFlow(const Loop& l, double u) {
  const double peakAt = 0.13;
  double f = 0;
  if (u < peakAt) {
    // At u=0.13 the sine equals 1, so the flow is exactly pef. Each falling branch also starts at
    // pef when t=0, so the curve has no jump.
    f = l.pef * std::sin(kPi / 2 * u / peakAt);
  } else {
    // Rescales the remaining 0.87 of the volume onto t in 0..1.
    double t = (u - peakAt) / (1 - peakAt);
    switch (l.limb) {
      case Limb::kLinear: f = l.pef * (1 - t); break;
      // The exponent 2.4 makes the limb concave. At t=0.5 it gives pef·0.5^2.4 ≈ 0.19·pef, against
      // 0.5·pef for the linear limb.
      case Limb::kScooped: f = l.pef * std::pow(1 - t, 2.4); break;
      case Limb::kSmallAirway:
        // The first branch is linear down to 0.55·pef at t=0.45. The second branch also gives
        // 0.55·pef there, since (0.55/0.55)^2.2 = 1, so the pieces join without a step and then
        // drop faster toward 0.
        f = t < 0.45 ? l.pef * (1 - t) : l.pef * 0.55 * std::pow((1 - t) / 0.55, 2.2);
        break;
    }
  }
  // Clips the top to expCap. With the default cap this has no effect.
  return std::min(f, l.expCap);
}

double InspiratoryFlow(const Loop& l, double u) {
  // A negative half sine with its trough of -pif at u=0.5, clipped at -inspCap. For TF6, with pif
  // 6.5 and cap 3.4, the limb is flat from u ≈ 0.175 to 0.825.
  return std::max(-l.pif * std::sin(kPi * u), -l.inspCap);
}

// Builds one closed outline but neither strokes nor fills it, so the caller chooses how to paint
// it. The outline goes forward along expiration and back along inspiration. Both limbs are 0 at
// u=0 and u=1, so the halves meet on the volume axis.
void TraceLoop(cairo_t* cr, const Plot& p, const Loop& l) {
  // 200 steps give 201 samples on each limb.
  const int steps = 200;
  for (int i = 0; i <= steps; ++i) {
    double u = double(i) / steps;
    double x = p.X(l.start + u * l.fvc), y = p.Y(ExpiratoryFlow(l, u));
    if (i == 0) cairo_move_to(cr, x, y); else cairo_line_to(cr, x, y);
  }
  for (int i = steps; i >= 0; --i) {
    double u = double(i) / steps;
    cairo_line_to(cr, p.X(l.start + u * l.fvc), p.Y(InspiratoryFlow(l, u)));
  }
  cairo_close_path(cr);
}

// Drawn as the TF2 picture itself, and as the dashed reference behind every other pattern: start 0
// L, FVC 5 L, PEF 10 L/s, PIF 6.5 L/s.
const Loop kNormalLoop{0.0, 5.0, 10.0, 6.5, Limb::kLinear};

// The shared layout for TF2 to TF7, drawn in this order: grid, axes and labels, the optional
// dashed reference, the filled loop, then the legend and notes. Because the reference comes before
// the patient loop, the red fill and outline cover it.
void FlowVolumeFigure(cairo_t* cr, int w, int h, const char* title, const Loop& loop,
                      bool withReference, const char* note1, const char* note2) {
  Title(cr, w, title);
  // Volume runs from -0.5 to 7 L and flow from -9 to 12 L/s. The bottom leaves 34 units for the
  // legend and the two note lines. DrawTF2 repeats this Plot to place its labels, so the two must
  // change together.
  Plot p{30, 24, double(w) - 8, double(h) - 34, -0.5, 7.0, -9.0, 12.0};

  // light grid
  for (int v = 0; v <= 7; ++v) Line(cr, p.X(v), p.top, p.X(v), p.bottom, 0.5, {0.88, 0.90, 0.94});
  // Horizontal grid lines at -8, -4, 0, 4, 8 and 12 L/s.
  for (int f = -8; f <= 12; f += 4) Line(cr, p.left, p.Y(f), p.right, p.Y(f), 0.5, {0.88, 0.90, 0.94});

  // axes
  Line(cr, p.left, p.Y(0), p.right, p.Y(0), 1.0, kInk);
  Line(cr, p.left, p.top, p.left, p.bottom, 1.0, kInk);
  // Holds the integer axis labels, which are at most three characters.
  char buf[16];
  for (int f = -8; f <= 12; f += 4) {
    std::snprintf(buf, sizeof buf, "%d", f);
    // Right-aligned 3 units left of the axis, with the baseline 3 units down so that the digits
    // sit centred on their grid line.
    Text(cr, p.left - 3, p.Y(f) + 3, buf, 7.5, kInk, kRight);
  }
  // Only 0, 2 and 4 L are labelled, just under the zero-flow axis.
  for (int v = 0; v <= 4; v += 2) {
    std::snprintf(buf, sizeof buf, "%d", v);
    Text(cr, p.X(v), p.Y(0) + 9, buf, 7, kGrey, kCentre);
  }
  Text(cr, p.right, p.Y(0) + 9, "Volume (L)", 7.5, kInk, kRight);
  // Save, translate and rotate so the label reads upward along the left edge at x=9. The restore
  // puts back the transform before anything else is drawn.
  cairo_save(cr);
  cairo_translate(cr, 9, (p.top + p.bottom) / 2);
  cairo_rotate(cr, -kPi / 2);
  Text(cr, 0, 0, "Flow (L/s)", 7.5, kInk, kCentre);
  cairo_restore(cr);
  Text(cr, p.right, p.top + 8, "Expiration", 7.5, kGreen, kRight);
  Text(cr, p.right, p.bottom - 2, "Inspiration", 7.5, kBlue, kRight);

  // The reference is stroked dashed and grey, and Solid then resets the dash so that the patient
  // outline is solid.
  if (withReference) {
    Dashed(cr, 3, 2);
    TraceLoop(cr, p, kNormalLoop);
    SetColour(cr, kGrey);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    Solid(cr);
  }
  TraceLoop(cr, p, loop);
  // fill_preserve keeps the path, so the same outline is filled with a 0.15-alpha tint and then
  // stroked in red at width 2.
  SetColour(cr, {0.85, 0.30, 0.20}, 0.15);
  cairo_fill_preserve(cr);
  SetColour(cr, kRed);
  cairo_set_line_width(cr, 2.0);
  cairo_stroke(cr);

  // legend and notes under the plot
  double y = h - 22;
  // The legend swatch sits 3 units above the text baseline, close to the middle of the 7.5-size
  // label.
  Line(cr, 8, y - 3, 22, y - 3, 2.0, kRed);
  // Without a reference there is only one loop, so its swatch is labelled as the normal loop.
  Text(cr, 25, y, withReference ? "patient" : "normal loop", 7.5, kInk);
  if (withReference) {
    Dashed(cr, 3, 2);
    Line(cr, 70, y - 3, 84, y - 3, 1.0, kGrey);
    Solid(cr);
    Text(cr, 87, y, "normal", 7.5, kInk);
  }
  // The two caller-supplied note lines have baselines at h-12 and h-3.
  Text(cr, 8, h - 12, note1, 7.5, kInk);
  Text(cr, 8, h - 3, note2, 7.5, kInk);
}

void DrawTF2(cairo_t* cr, int w, int h) {
  FlowVolumeFigure(cr, w, h, "Normal flow-volume loop", kNormalLoop, false,
                   "Sharp peak flow, straight fall to RV;",
                   "rounded inspiratory limb below the axis.");
  // Must match the Plot inside FlowVolumeFigure, or these labels drift off the curve.
  Plot p{30, 24, double(w) - 8, double(h) - 34, -0.5, 7.0, -9.0, 12.0};
  // The normal loop peaks at u=0.13, which is 0.65 L and 10 L/s. The arrow ends at (0.75, 10.1),
  // just beside that peak.
  Arrow(cr, p.X(1.6), p.Y(11.2), p.X(0.75), p.Y(10.1), 1.0, kInk);
  Text(cr, p.X(1.7), p.Y(11.2) + 3, "PEF", 7.5, kInk);
  // The loop meets the volume axis at 0 L and at 5 L (start + fvc), where these two labels sit.
  Text(cr, p.X(0.0), p.Y(0) - 3, "TLC", 7, kInk, kCentre);
  Text(cr, p.X(5.0), p.Y(0) - 3, "RV", 7, kInk, kCentre);
}

void DrawTF3(cairo_t* cr, int w, int h) {
  // Starts at 1.6 L and ends at 4.6 L with a peak of 8.6, so the narrow loop sits inside the right
  // part of the reference.
  Loop l{1.6, 3.0, 8.6, 5.5, Limb::kLinear};
  FlowVolumeFigure(cr, w, h, "Restrictive pattern", l, true,
                   "Narrow, tall loop at low lung volumes:",
                   "FVC reduced, FEV1/FVC normal or high.");
}

void DrawTF4(cairo_t* cr, int w, int h) {
  // A lower peak with the concave scooped limb over a 3.8 L FVC.
  Loop l{0.0, 3.8, 5.6, 5.0, Limb::kScooped};
  FlowVolumeFigure(cr, w, h, "Obstructive pattern", l, true,
                   "Low peak, concave (scooped) expiratory",
                   "limb; FEV1/FVC reduced.");
}

void DrawTF5(cairo_t* cr, int w, int h) {
  // A near-normal peak; the small-airway limb falls away after t=0.45.
  Loop l{0.0, 4.8, 9.4, 6.2, Limb::kSmallAirway};
  FlowVolumeFigure(cr, w, h, "Small airway disease", l, true,
                   "Near-normal peak; flow falls away early",
                   "at low volumes (reduced FEF25-75%).");
}

void DrawTF6(cairo_t* cr, int w, int h) {
  // Both caps are set. Expiration rises past 4 L/s near u ≈ 0.034 and stays capped while 10·(1-t)
  // > 4, that is t < 0.6, so both limbs show plateaus.
  Loop l{0.0, 4.7, 10.0, 6.5, Limb::kLinear, 4.0, 3.4};
  FlowVolumeFigure(cr, w, h, "Fixed upper airway obstruction", l, true,
                   "Both limbs flattened into plateaus:",
                   "the loop looks boxed in.");
}

void DrawTF7(cairo_t* cr, int w, int h) {
  // The expiratory cap of 1e9 leaves expiration unclipped; only inspiration is held at -2.6 L/s.
  Loop l{0.0, 4.9, 9.6, 6.5, Limb::kLinear, 1e9, 2.6};
  FlowVolumeFigure(cr, w, h, "Variable upper airway obstruction", l, true,
                   "Extrathoracic: inspiratory limb flat,",
                   "expiratory limb nearly normal.");
}

// ---------------------------------------------------------------------------------------
// Sleep study trace.

void DrawTF8(cairo_t* cr, int w, int h) {
  // A 60-second strip with one event, shown as three stacked channels sharing the X time map.
  Title(cr, w, "Obstructive sleep apnea");
  // Time 0 to 60 s maps to x from 36 to w-6, leaving a margin for the channel names. With w=216,
  // X(18) = 36 + 18/60·174 ≈ 88.2.
  const double left = 36, right = w - 6;
  const double t0 = 0, t1 = 60;
  auto X = [&](double t) { return left + (t - t0) / (t1 - t0) * (right - left); };
  const double apneaStart = 18, apneaEnd = 40;

  // shaded event
  SetColour(cr, {1.0, 0.85, 0.85});
  // The shaded band runs from y=20 down to h-32, stopping above the time scale drawn at h-26.
  cairo_rectangle(cr, X(apneaStart), 20, X(apneaEnd) - X(apneaStart), h - 52);
  cairo_fill(cr);
  Text(cr, (X(apneaStart) + X(apneaEnd)) / 2, 29, "apnea", 8, kRed, kCentre, true);

  // mid is the baseline y of a channel and amp its swing in units.
  struct Channel {
    const char* name;
    double mid, amp;
    Rgb colour;
  };
  const Channel flow{"Airflow", 52, 12, kBlue};
  const Channel effort{"Chest", 96, 11, kGreen};
  const Channel spo2{"SpO2", 140, 1, {0.55, 0.15, 0.55}};

  // Draws a channel's name and a grey baseline across the strip.
  auto channelFrame = [&](const Channel& c) {
    Text(cr, 3, c.mid + 3, c.name, 8, c.colour, kLeft, true);
    Line(cr, left, c.mid, right, c.mid, 0.4, {0.8, 0.8, 0.8});
  };
  channelFrame(flow);
  channelFrame(effort);
  // Second line of the Chest label, placed under it.
  Text(cr, 3, effort.mid + 12, "effort", 8, kGreen, kLeft, true);
  // The subscript 2 is drawn separately, smaller and 3 units lower than "SpO".
  Text(cr, 3, spo2.mid + 3, "SpO", 8, spo2.colour, kLeft, true);
  Text(cr, 23, spo2.mid + 6, "2", 6, spo2.colour, kLeft, true);

  // A period of 4 s gives 15 breaths across the 60 s strip.
  const double period = 4.0;
  // airflow: normal breaths, almost nothing during the event, big recovery breaths
  cairo_set_line_width(cr, 1.3);
  SetColour(cr, flow.colour);
  // 601 samples across the strip, one every 0.1 s.
  for (int i = 0; i <= 600; ++i) {
    double t = t0 + (t1 - t0) * i / 600.0;
    double a = 1.0;
    // Amplitude is 0.06 inside the event, 1.6 for the 10 s after it, and 1 elsewhere. Exactly at
    // t=18 it stays 1, and at t=40 the recovery branch already applies.
    if (t > apneaStart && t < apneaEnd) a = 0.06;
    else if (t >= apneaEnd && t < apneaEnd + 10) a = 1.6;
    // The minus sign is needed because pixel y grows downward, so positive flow plots upward.
    double y = flow.mid - flow.amp * a * std::sin(2 * kPi * t / period);
    if (i == 0) cairo_move_to(cr, X(t), y); else cairo_line_to(cr, X(t), y);
  }
  cairo_stroke(cr);

  // effort: continues and grows against the closed airway
  SetColour(cr, effort.colour);
  for (int i = 0; i <= 600; ++i) {
    double t = t0 + (t1 - t0) * i / 600.0;
    double a = 0.8;
    // Effort ramps linearly from 0.8 to 1.4 across the event. At the midpoint, t=29, it is 1.1.
    if (t > apneaStart && t < apneaEnd) a = 0.8 + 0.6 * (t - apneaStart) / (apneaEnd - apneaStart);
    else if (t >= apneaEnd && t < apneaEnd + 10) a = 1.3;
    double y = effort.mid - effort.amp * a * std::sin(2 * kPi * t / period);
    if (i == 0) cairo_move_to(cr, X(t), y); else cairo_line_to(cr, X(t), y);
  }
  cairo_stroke(cr);

  // oxygen saturation: falls after a delay, recovers after the event
  auto sat = [&](double t) {
    const double lag = 8;
    double s = 96;
    // Holds at 96 until t=26, then falls 12 points over 22 s, reaching 84 at t=48.
    if (t > apneaStart + lag && t <= apneaEnd + lag) s = 96 - 12 * (t - apneaStart - lag) / (apneaEnd - apneaStart);
    // Recovers at 2 points per second and is capped at 96, which it reaches at t=54.
    if (t > apneaEnd + lag) s = std::min(96.0, 84 + 2.0 * (t - apneaEnd - lag));
    return s;
  };
  // 90% sits 10 units above mid, and each percent is 2.2 units. So 96% lands 13.2 units higher
  // than 90% and 84% lands 13.2 units lower.
  auto satY = [&](double s) { return spo2.mid - 10 - (s - 90) * 2.2; };
  Line(cr, left, satY(90), right, satY(90), 0.4, {0.8, 0.8, 0.8});
  Text(cr, X(1), satY(96) - 3, "96%", 7, kGrey);
  // X(apneaEnd+8) is t=48, where the curve bottoms out at 84%.
  Text(cr, X(apneaEnd + 8) + 4, satY(84) + 5, "84%", 7, kGrey);
  SetColour(cr, spo2.colour);
  cairo_set_line_width(cr, 1.6);
  // 301 samples are enough, because sat is piecewise linear.
  for (int i = 0; i <= 300; ++i) {
    double t = t0 + (t1 - t0) * i / 300.0;
    double y = satY(sat(t));
    if (i == 0) cairo_move_to(cr, X(t), y); else cairo_line_to(cr, X(t), y);
  }
  cairo_stroke(cr);

  // time scale
  Line(cr, X(2), h - 26, X(12), h - 26, 1.5, kInk);
  Text(cr, X(7), h - 17, "10 s", 7.5, kInk, kCentre);
  Text(cr, X(16), h - 22, "No airflow while chest effort", 7.5, kInk);
  Text(cr, X(16), h - 13, "continues; SpO2 dips after a lag.", 7.5, kInk);
  Text(cr, 4, h - 3, "Sample content, not for clinical use", 6.5, kGrey);
}

// ---------------------------------------------------------------------------------------
// Normal ECG on grid paper.

double EcgBeat(double t) {
  // A Gaussian bump of height a (mV), centred at mu with width sigma (s).
  auto g = [](double t, double mu, double sigma, double a) {
    double z = (t - mu) / sigma;
    return a * std::exp(-0.5 * z * z);
  };
  // One beat in seconds from 0 to 0.8. At tb=0.255 the sum is about 1.22 mV, because the Q and S
  // tails pull the R peak down slightly; that is about 49 units at 40 per mV.
  return g(t, 0.10, 0.025, 0.15)      // P
       + g(t, 0.235, 0.008, -0.12)    // Q
       + g(t, 0.255, 0.010, 1.25)     // R
       + g(t, 0.275, 0.009, -0.28)    // S
       + g(t, 0.46, 0.045, 0.32);     // T
}

void DrawEcg(cairo_t* cr, int w, int h) {
  Title(cr, w, "Normal ECG, lead II");
  // The grid and trace area runs from y=20 to h-30, leaving room for the two note lines.
  const double top = 20, bottom = h - 30;
  // grid: 1 mm = 4 px, 5 mm = 20 px
  for (double x = 0; x <= w; x += 4)
    Line(cr, x + 0.5, top, x + 0.5, bottom, 0.5, {0.98, 0.80, 0.80});
  for (double y = top; y <= bottom; y += 4)
    Line(cr, 0, y + 0.5, w, y + 0.5, 0.5, {0.98, 0.80, 0.80});
  // The heavy 5 mm lines are drawn after the fine ones, so they overlay them.
  for (double x = 0; x <= w; x += 20)
    Line(cr, x + 0.5, top, x + 0.5, bottom, 0.9, {0.92, 0.55, 0.55});
  for (double y = top; y <= bottom; y += 20)
    Line(cr, 0, y + 0.5, w, y + 0.5, 0.9, {0.92, 0.55, 0.55});

  // 25 mm/s at 4 units per mm gives 100 units per second.
  const double pxPerSec = 100;  // 25 mm/s
  // 10 mm/mV at 4 units per mm gives 40 units per mV.
  const double pxPerMv = 40;    // 10 mm/mV
  // 100 units is five large squares below top, and the +0.5 matches the grid-line offset, so the
  // baseline lies on a heavy line.
  const double baseline = top + 100.5;
  // 60 / 0.8 s gives 75 beats per minute.
  const double beat = 0.8;      // 75 per minute
  // Starts the trace 0.05 s before a beat, so the first P wave is not cut.
  const double start = -0.05;

  // calibration pulse at the left: 1 mV high, 0.2 s wide
  SetColour(cr, kBlack);
  cairo_set_line_width(cr, 1.4);
  cairo_move_to(cr, 0, baseline);
  cairo_line_to(cr, 4, baseline);
  cairo_line_to(cr, 4, baseline - pxPerMv);
  cairo_line_to(cr, 14, baseline - pxPerMv);
  cairo_line_to(cr, 14, baseline);
  const double x0 = 18;
  // Steps of 0.25 units keep the narrow R wave smooth, since its sigma of 0.008 s is only 0.8
  // units wide.
  for (double x = x0; x <= w; x += 0.25) {
    double t = start + (x - x0) / pxPerSec;
    // Adding 10 beats keeps the fmod argument positive, because fmod of a negative value stays
    // negative. For example, t=-0.05 becomes 7.95 mod 0.8 = 0.75, the end of the previous beat.
    double tb = std::fmod(t + 10 * beat, beat);
    cairo_line_to(cr, x, baseline - pxPerMv * EcgBeat(tb));
  }
  cairo_stroke(cr);

  // labels on the second beat
  auto X = [&](double tb) { return x0 + (beat + tb - start) * pxPerSec; };
  auto Yv = [&](double tb) { return baseline - pxPerMv * EcgBeat(tb); };
  // Each label sits a few units above its wave's peak height, computed by Yv.
  Text(cr, X(0.10), Yv(0.10) - 4, "P", 9, kBlue, kCentre, true);
  Text(cr, X(0.255), Yv(0.255) - 3, "QRS", 9, kBlue, kCentre, true);
  Text(cr, X(0.46), Yv(0.46) - 4, "T", 9, kBlue, kCentre, true);

  // intervals under the trace
  auto bracket = [&](double a, double b, double y, const char* label) {
    // The span line has end ticks 6 units tall, with the label centred just above it.
    Line(cr, X(a), y, X(b), y, 1.2, kInk);
    Line(cr, X(a), y - 3, X(a), y + 3, 1.2, kInk);
    Line(cr, X(b), y - 3, X(b), y + 3, 1.2, kInk);
    Text(cr, (X(a) + X(b)) / 2, y - 3, label, 7.5, kInk, kCentre, true);
  };
  // PR spans 0.17 s and QT spans 0.325 s. The two brackets sit at different depths so they do not
  // overlap.
  bracket(0.055, 0.225, baseline + 18, "PR");
  bracket(0.225, 0.55, baseline + 33, "QT");

  Text(cr, 4, h - 19, "PR 0.12-0.20 s   QRS < 0.12 s", 7.5, kInk);
  Text(cr, 4, h - 9, "Rate 75/min; 25 mm/s, 10 mm/mV", 7.5, kInk);
}

// ---------------------------------------------------------------------------------------
// Spirogram with lung volumes and capacities.

void DrawSpirogram(cairo_t* cr, int w, int h) {
  Title(cr, w, "Lung volumes and capacities");
  // Time 0 to 30 s is drawn across x 26 to 118. Volume reaches 6.6 L so that TLC at 6.0 clears the
  // title. The space right of 118 holds the bracket columns.
  Plot p{26, 24, 118, double(h) - 26, 0, 30, 0, 6.6};
  // Level values in litres, shared by the trace keys, the dashed guides and the brackets.
  const double frc = 2.4, tvTop = 2.9, tlc = 6.0, rv = 1.2;

  Line(cr, p.left, p.top, p.left, p.bottom, 1.0, kInk);
  Line(cr, p.left, p.bottom, p.right, p.bottom, 1.0, kInk);
  char buf[8];
  for (int v = 0; v <= 6; v += 2) {
    std::snprintf(buf, sizeof buf, "%d", v);
    Text(cr, p.left - 3, p.Y(v) + 3, buf, 7.5, kInk, kRight);
  }
  cairo_save(cr);
  cairo_translate(cr, 8, (p.top + p.bottom) / 2);
  cairo_rotate(cr, -kPi / 2);
  Text(cr, 0, 0, "Volume (L)", 7.5, kInk, kCentre);
  cairo_restore(cr);
  Text(cr, (p.left + p.right) / 2, p.bottom + 10, "Time", 7.5, kInk, kCentre);

  // reference levels
  for (double v : {frc, tvTop, tlc, rv}) {
    // The dashed guides run to w-4, so each level reaches every bracket column. Solid is applied
    // once after the loop.
    Dashed(cr, 2, 2);
    Line(cr, p.left, p.Y(v), w - 4, p.Y(v), 0.6, kGrey);
  }
  Solid(cr);

  // trace: tidal breaths, a full inspiration, a full expiration, tidal again
  struct Key { double t, v; };
  // Time and volume keys: tidal breaths between FRC and the tidal top, a full inspiration to TLC
  // at 12 s, a full expiration to RV at 16.5 s, then tidal breathing again.
  const std::vector<Key> keys{{0, frc}, {2, tvTop}, {4, frc}, {6, tvTop}, {8, frc},
                              {12, tlc}, {16.5, rv}, {19.5, frc}, {21.5, tvTop},
                              {23.5, frc}, {25.5, tvTop}, {27.5, frc}, {29.5, tvTop}};
  SetColour(cr, kBlue);
  cairo_set_line_width(cr, 1.8);
  // Each key segment then adds 20 points, ending exactly on the next key.
  cairo_move_to(cr, p.X(keys[0].t), p.Y(keys[0].v));
  for (size_t i = 1; i < keys.size(); ++i) {
    for (int s = 1; s <= 20; ++s) {
      double u = s / 20.0;
      // A cosine ease: 0 at u=0, 0.5 at u=0.5 and 1 at u=1, with zero slope at both ends. Volume
      // eases while time stays linear, which rounds the turns at each key.
      double k = (1 - std::cos(kPi * u)) / 2;
      double t = keys[i - 1].t + u * (keys[i].t - keys[i - 1].t);
      double v = keys[i - 1].v + k * (keys[i].v - keys[i - 1].v);
      cairo_line_to(cr, p.X(t), p.Y(v));
    }
  }
  cairo_stroke(cr);

  // brackets: volumes, then capacities
  auto bracket = [&](double x, double a, double b, const char* label, Rgb c) {
    // Each end is pulled in by 1 unit, so stacked brackets in one column leave a small gap between
    // them.
    double ya = p.Y(a) - 1, yb = p.Y(b) + 1;
    SetColour(cr, c);
    cairo_set_line_width(cr, 1.2);
    cairo_move_to(cr, x + 3, ya);
    cairo_line_to(cr, x, ya);
    cairo_line_to(cr, x, yb);
    cairo_line_to(cr, x + 3, yb);
    cairo_stroke(cr);
    // The label goes 2 units right of the spine, vertically centred on the span.
    Text(cr, x + 2, (ya + yb) / 2 + 3, label, 7, c, kLeft, true);
  };
  // x positions of the four bracket columns.
  const double c1 = 122, c2 = 146, c3 = 170, c4 = 193;
  bracket(c1, tvTop, tlc, "IRV", kGreen);
  // The TV span of 0.5 L is only about 10.6 units tall (140 units over 6.6 L), so its label is
  // drawn separately, smaller.
  bracket(c1, frc, tvTop, "", kGreen);
  Text(cr, c1 + 2, p.Y(tvTop) + 3.5, "TV", 6.5, kGreen, kLeft, true);
  bracket(c1, rv, frc, "ERV", kGreen);
  bracket(c1, 0, rv, "RV", kGreen);
  // Capacities are sums of volumes: IC runs from FRC to TLC and VC from RV to TLC, each drawn in
  // its own column.
  bracket(c2, frc, tlc, "IC", kRed);
  bracket(c2, 0, frc, "FRC", kRed);
  bracket(c3, rv, tlc, "VC", kRed);
  bracket(c4, 0, tlc, "TLC", kRed);

  Text(cr, 4, h - 4, "Volumes green, capacities red", 7.5, kInk);
}

// ---------------------------------------------------------------------------------------
// Patient preparation pictures.

void DrawUrineJug(cairo_t* cr, double x, double y, double w, double h) {
  // ice bath
  SetColour(cr, {0.80, 0.90, 1.0});
  // The ice bath is drawn first, starting 0.45·h down and 8 units wider on each side, so the jug
  // overlaps it.
  RoundRect(cr, x - 8, y + h * 0.45, w + 16, h * 0.6, 4);
  cairo_fill_preserve(cr);
  SetColour(cr, kBlue);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // jug
  SetColour(cr, {0.98, 0.86, 0.45});
  RoundRect(cr, x, y + 8, w, h, 5);
  cairo_fill_preserve(cr);
  SetColour(cr, {0.55, 0.40, 0.10});
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // handle and cap
  cairo_arc(cr, x + w, y + 8 + h * 0.35, h * 0.22, -kPi / 2, kPi / 2);
  cairo_stroke(cr);
  SetColour(cr, {0.25, 0.25, 0.30});
  cairo_rectangle(cr, x + w * 0.3, y, w * 0.4, 8);
  cairo_fill(cr);
  // fill level and scale marks
  SetColour(cr, {0.95, 0.75, 0.15});
  // The liquid fills the lower 45% of the jug, inset 2 units from its sides.
  cairo_rectangle(cr, x + 2, y + 8 + h * 0.55, w - 4, h * 0.45 - 2);
  cairo_fill(cr);
  // Four scale marks at fifths of the jug's height.
  for (int i = 1; i <= 4; ++i)
    Line(cr, x + 3, y + 8 + h * i / 5.0, x + 9, y + 8 + h * i / 5.0, 0.8, {0.55, 0.40, 0.10});
  // ice cubes
  for (int i = 0; i < 3; ++i) {
    SetColour(cr, {1, 1, 1});
    // Cubes spaced (w+6)/2 apart, starting 6 units left of the jug. With w=38 they sit at x-6,
    // x+16 and x+38.
    cairo_rectangle(cr, x - 6 + i * (w + 6) / 2.0, y + h + 2, 6, 6);
    cairo_fill_preserve(cr);
    SetColour(cr, kBlue);
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
}

void DrawAF1(cairo_t* cr, int w, int /*h*/) {
  Title(cr, w, "24-hour urine collection");
  // The timeline is at y=50 and spans x 16 to w-16.
  const double y = 50, x0 = 16, x1 = w - 16;
  // collection bar
  SetColour(cr, {0.98, 0.86, 0.45});
  cairo_rectangle(cr, x0, y - 6, x1 - x0, 12);
  cairo_fill(cr);
  Line(cr, x0, y, x1, y, 1.0, kInk);
  const char* times[] = {"08:00", "14:00", "20:00", "02:00", "08:00"};
  for (int i = 0; i <= 4; ++i) {
    // Five ticks at the quarter points, matched one to one with the times[] labels.
    double x = x0 + (x1 - x0) * i / 4;
    Line(cr, x, y - 8, x, y + 8, 1.0, kInk);
    Text(cr, x, y + 17, times[i], 7, kInk, kCentre);
  }
  Text(cr, x0, y - 11, "Day 1", 7.5, kInk, kCentre, true);
  Text(cr, x1, y - 11, "Day 2", 7.5, kInk, kCentre, true);
  Text(cr, (x0 + x1) / 2, y - 11, "save every voiding", 7.5, {0.55, 0.40, 0.10}, kCentre, true);

  // start: discard; end: keep
  Dot(cr, x0, y + 28, 6, kRed);
  // Two white strokes cross over the red dot to form an X.
  Line(cr, x0 - 3, y + 25, x0 + 3, y + 31, 1.6, {1, 1, 1});
  Line(cr, x0 + 3, y + 25, x0 - 3, y + 31, 1.6, {1, 1, 1});
  Text(cr, x0 - 8, y + 44, "Void, discard,", 7.5, kRed, kLeft);
  Text(cr, x0 - 8, y + 53, "note start time", 7.5, kRed, kLeft);
  Dot(cr, x1, y + 28, 6, kGreen);
  SetColour(cr, {1, 1, 1});
  cairo_set_line_width(cr, 1.6);
  // A white check mark drawn over the green dot.
  cairo_move_to(cr, x1 - 3, y + 28);
  cairo_line_to(cr, x1 - 1, y + 31);
  cairo_line_to(cr, x1 + 3, y + 25);
  cairo_stroke(cr);
  // Right-aligned at x1+8 so that it mirrors the left note, which starts at x0-8.
  Text(cr, x1 + 8, y + 44, "Void and add", 7.5, kGreen, kRight);
  Text(cr, x1 + 8, y + 53, "to container", 7.5, kGreen, kRight);

  // The jug is placed in the lower left, beside the text column that starts at x=92.
  DrawUrineJug(cr, 30, 112, 38, 44);
  Text(cr, 92, 124, "Keep the container", 7.5, kInk);
  Text(cr, 92, 134, "cold (ice or fridge).", 7.5, kInk);
  Text(cr, 92, 147, "A missed voiding means", 7.5, kInk);
  Text(cr, 92, 157, "starting over.", 7.5, kInk);
  Text(cr, 92, 170, "Label: name, start", 7.5, kInk);
  Text(cr, 92, 180, "and end date/time.", 7.5, kInk);
}

// The cup narrows from w at the top to 0.8·w at the base, and liquid fills its lower 45%. With
// lidOff, a red lid is drawn off to the right near the base.
void DrawCup(cairo_t* cr, double cx, double top, double w, double h, bool lidOff) {
  SetColour(cr, {0.92, 0.96, 1.0});
  cairo_move_to(cr, cx - w / 2, top);
  cairo_line_to(cr, cx + w / 2, top);
  cairo_line_to(cr, cx + w * 0.4, top + h);
  cairo_line_to(cr, cx - w * 0.4, top + h);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, kBlue);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  SetColour(cr, {0.98, 0.85, 0.35});
  cairo_rectangle(cr, cx - w * 0.42, top + h * 0.55, w * 0.84, h * 0.45 - 1);
  cairo_fill(cr);
  if (lidOff) {
    SetColour(cr, kRed);
    RoundRect(cr, cx + w / 2 + 2, top + h - 5, 14, 5, 2);
    cairo_fill(cr);
  }
}

void DrawAF2(cairo_t* cr, int w, int /*h*/) {
  Title(cr, w, "Clean-catch midstream urine");
  // Three equal panels across w-8: with w=216 each is about 69.3 units wide.
  const double panel = (w - 8) / 3.0;
  for (int i = 0; i < 3; ++i) {
    SetColour(cr, {0.95, 0.97, 1.0});
    // Each panel is inset by 1 unit per side, leaving a 2-unit gap between neighbours.
    RoundRect(cr, 4 + i * panel + 1, 22, panel - 2, 118, 5);
    cairo_fill_preserve(cr);
    SetColour(cr, {0.75, 0.80, 0.90});
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
  }
  // The panel centres, used for the markers, drawings and captions.
  double c0 = 4 + panel / 2, c1 = c0 + panel, c2 = c1 + panel;
  StepMarker(cr, c0, 34, "1");
  StepMarker(cr, c1, 34, "2");
  StepMarker(cr, c2, 34, "3");

  // 1: cleansing towelette wiped front to back
  SetColour(cr, {1, 1, 1});
  // The towelette and its lines are drawn in a frame rotated by -0.25 rad about (c0,78). The
  // restore brings back the plain frame for the arrow.
  cairo_save(cr);
  cairo_translate(cr, c0, 78);
  cairo_rotate(cr, -0.25);
  RoundRect(cr, -18, -12, 36, 24, 3);
  cairo_fill_preserve(cr);
  SetColour(cr, kBlue);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  for (int k = -1; k <= 1; ++k) Line(cr, -12, k * 6, 12, k * 6, 0.6, {0.6, 0.75, 0.95});
  cairo_restore(cr);
  // Arrow pointing down, from front to back.
  Arrow(cr, c0, 56, c0, 106, 1.6, kGreen);
  Text(cr, c0, 120, "Cleanse", 8, kInk, kCentre, true);
  Text(cr, c0, 131, "front to back", 7, kInk, kCentre);

  // 2: first part of the stream into the toilet
  SetColour(cr, {0.98, 0.85, 0.35});
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, c1 - 12, 50);
  cairo_curve_to(cr, c1 - 4, 56, c1 + 2, 70, c1 + 2, 88);
  cairo_stroke(cr);
  SetColour(cr, {0.90, 0.92, 0.95});
  cairo_move_to(cr, c1 - 20, 88);
  cairo_curve_to(cr, c1 - 18, 112, c1 + 18, 112, c1 + 20, 88);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, kGrey);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  SetColour(cr, {0.65, 0.85, 0.95});
  // The path is fixed in device space as it is added, so filling after the restore still gives a
  // 16 by 3 ellipse.
  cairo_save(cr);
  cairo_translate(cr, c1, 91);
  cairo_scale(cr, 16, 3);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_fill(cr);
  Text(cr, c1, 120, "Start in", 8, kInk, kCentre, true);
  Text(cr, c1, 131, "the toilet", 7, kInk, kCentre);

  // 3: midstream into the sterile cup
  SetColour(cr, {0.98, 0.85, 0.35});
  cairo_set_line_width(cr, 2.5);
  cairo_move_to(cr, c2 - 12, 50);
  cairo_curve_to(cr, c2 - 4, 56, c2, 66, c2, 78);
  cairo_stroke(cr);
  // The cup is centred 4 units left of the stream's end, so the stream falls into its opening.
  DrawCup(cr, c2 - 4, 80, 26, 28, true);
  Text(cr, c2, 120, "Catch the", 8, kInk, kCentre, true);
  Text(cr, c2, 131, "midstream", 7, kInk, kCentre);

  Text(cr, 6, 156, "Do not touch the inside of the cup", 7.5, kInk);
  Text(cr, 6, 166, "or lid. Cap it and send to the lab", 7.5, kInk);
  Text(cr, 6, 176, "within 1 hour or refrigerate.", 7.5, kInk);
}

void DrawAF3(cairo_t* cr, int w, int h) {
  Title(cr, w, "Venipuncture sites (right arm)");
  // arm outline, palm up: upper arm at the top, forearm below
  const double cx = 90;
  SetColour(cr, kSkin);
  // The outline runs from y=20 to the canvas bottom h, widest around y=100 at the elbow.
  cairo_move_to(cr, cx - 30, 20);
  cairo_curve_to(cr, cx - 32, 60, cx - 36, 80, cx - 30, 100);
  cairo_curve_to(cr, cx - 26, 130, cx - 20, 160, cx - 18, h);
  cairo_line_to(cr, cx + 18, h);
  cairo_curve_to(cr, cx + 20, 160, cx + 28, 130, cx + 32, 100);
  cairo_curve_to(cr, cx + 36, 80, cx + 32, 60, cx + 30, 20);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, kSkinEdge);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // elbow crease
  SetColour(cr, kSkinEdge);
  cairo_set_line_width(cr, 0.8);
  cairo_move_to(cr, cx - 20, 92);
  cairo_curve_to(cr, cx - 6, 96, cx + 8, 96, cx + 22, 92);
  cairo_stroke(cr);

  // veins
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  SetColour(cr, {0.25, 0.35, 0.80});
  cairo_set_line_width(cr, 4);
  // cephalic (thumb side, left of the picture)
  cairo_move_to(cr, cx - 22, 22);
  cairo_curve_to(cr, cx - 24, 60, cx - 24, 85, cx - 20, 110);
  cairo_curve_to(cr, cx - 16, 140, cx - 12, 165, cx - 10, h);
  cairo_stroke(cr);
  // basilic (little-finger side)
  cairo_move_to(cr, cx + 20, 40);
  cairo_curve_to(cr, cx + 24, 70, cx + 24, 90, cx + 22, 112);
  cairo_curve_to(cr, cx + 18, 140, cx + 14, 165, cx + 12, h);
  cairo_stroke(cr);
  // median cubital, crossing the fossa
  SetColour(cr, {0.15, 0.25, 0.70});
  cairo_set_line_width(cr, 5);
  // Runs from the cephalic side at y=112 to the basilic side at y=84. It is drawn last and
  // thicker, so it lies over both.
  cairo_move_to(cr, cx - 21, 112);
  cairo_curve_to(cr, cx - 8, 104, cx + 8, 94, cx + 22, 84);
  cairo_stroke(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

  // tourniquet
  SetColour(cr, {0.85, 0.20, 0.25});
  // The tourniquet band crosses the upper arm at y 44 to 51, above the elbow crease.
  cairo_rectangle(cr, cx - 36, 44, 72, 7);
  cairo_fill(cr);

  // site marker
  Dot(cr, cx, 99, 4.5, {1.0, 0.9, 0.1});
  SetColour(cr, kBlack);
  cairo_set_line_width(cr, 1);
  cairo_arc(cr, cx, 99, 4.5, 0, 2 * kPi);
  cairo_stroke(cr);

  // labels
  const double lx = 136;
  // Draws a grey leader from the label column to the point (tx,ty), a bold first line, and a
  // second line only when b is non-null.
  auto label = [&](double y, const char* a, const char* b, double tx, double ty, Rgb c) {
    Line(cr, lx - 2, y - 3, tx, ty, 0.7, kGrey);
    Text(cr, lx, y, a, 7.5, c, kLeft, true);
    if (b) Text(cr, lx, y + 9, b, 7, c);
  };
  label(40, "Tourniquet", "7-10 cm above", cx + 36, 47, kRed);
  label(74, "Basilic", "near nerve/artery", cx + 23, 70, kBlue);
  label(102, "Median cubital", "first choice", cx + 5, 97, kBlue);
  label(140, "Cephalic", "second choice", cx - 16, 140, kBlue);
  Text(cr, 4, 30, "Palm", 7.5, kInk);
  Text(cr, 4, 39, "up", 7.5, kInk);
  Text(cr, 4, h - 14, "Release within", 7.5, kInk);
  Text(cr, 4, h - 5, "1 minute", 7.5, kInk);
}

void DrawAF4(cairo_t* cr, int w, int /*h*/) {
  Title(cr, w, "Position for lumbar puncture");
  Text(cr, w / 2.0, 24, "seen from above the bed", 7.5, kGrey, kCentre);
  // bed, its near edge at the bottom
  SetColour(cr, {0.88, 0.91, 0.95});
  cairo_rectangle(cr, 6, 30, w - 12, 112);
  cairo_fill(cr);
  Line(cr, 6, 142, w - 6, 142, 3, {0.55, 0.60, 0.68});
  Text(cr, w - 8, 152, "bed edge", 7, kGrey, kRight);
  // pillow
  SetColour(cr, {1, 1, 1});
  RoundRect(cr, 12, 44, 30, 56, 8);
  cairo_fill_preserve(cr);
  SetColour(cr, kGrey);
  cairo_set_line_width(cr, 0.8);
  cairo_stroke(cr);

  // curled body: back rounded toward the bed edge, knees drawn up to the chest
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  SetColour(cr, {0.55, 0.70, 0.85});  // gown
  // The body is a stroke 28 units wide along one cubic curve. Its control points are named because
  // the spine loop evaluates the same curve.
  cairo_set_line_width(cr, 28);
  const double bx0 = 62, by0 = 70, bx1 = 72, by1 = 120, bx2 = 128, by2 = 126, bx3 = 150, by3 = 92;
  cairo_move_to(cr, bx0, by0);
  cairo_curve_to(cr, bx1, by1, bx2, by2, bx3, by3);
  cairo_stroke(cr);
  SetColour(cr, kSkin);
  cairo_set_line_width(cr, 17);
  cairo_move_to(cr, 148, 88);  // thigh, hip to knee
  cairo_line_to(cr, 106, 58);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 13);
  cairo_move_to(cr, 106, 58);  // shin, knee to foot
  cairo_line_to(cr, 158, 50);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 9);
  cairo_move_to(cr, 70, 78);   // arm resting over the knees
  cairo_line_to(cr, 96, 74);
  cairo_stroke(cr);
  // head bent forward, chin to chest
  Dot(cr, 48, 66, 13, kSkin);
  SetColour(cr, {0.35, 0.25, 0.18});
  // An arc over part of the head in the hair colour.
  cairo_arc(cr, 46, 68, 13, kPi * 0.55, kPi * 1.35);
  cairo_fill(cr);

  // spine along the back
  for (int i = 0; i <= 11; ++i) {
    // t runs from 0.04 to 0.975 in 12 steps. The cubic Bezier formula uses the same control points
    // as cairo_curve_to, so the dots follow the body curve, shifted 8 units down.
    double t = 0.04 + 0.085 * i;
    double mt = 1 - t;
    double x = mt * mt * mt * bx0 + 3 * mt * mt * t * bx1 + 3 * mt * t * t * bx2 + t * t * t * bx3;
    double y = mt * mt * mt * by0 + 3 * mt * mt * t * by1 + 3 * mt * t * t * by2 + t * t * t * by3;
    Dot(cr, x, y + 8, 2.2, {0.35, 0.25, 0.45});
  }
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);

  // iliac crest line across the hips, needle from the bed side at L3-L4
  Dashed(cr, 3, 2);
  // The dashed red iliac crest line.
  Line(cr, 160, 86, 122, 128, 1.2, kRed);
  Solid(cr);
  // The needle shaft, with its hub square at the lower end.
  Line(cr, 150, 150, 134, 124, 2.0, kGrey);
  SetColour(cr, {0.3, 0.6, 0.9});
  cairo_rectangle(cr, 147, 148, 8, 8);
  cairo_fill(cr);

  Text(cr, 164, 84, "Iliac crest", 7.5, kRed);
  Text(cr, 164, 93, "line = L4", 7.5, kRed);
  Text(cr, 160, 116, "needle at", 7.5, kInk);
  Text(cr, 160, 125, "L3-4 or L4-5", 7.5, kInk);
  Text(cr, 118, 40, "knees to chest", 7.5, kInk);
  Text(cr, 6, 163, "Side-lying, back at the bed edge and", 7.5, kInk);
  Text(cr, 6, 173, "rounded, chin to chest; lie flat after", 7.5, kInk);
  Text(cr, 6, 183, "the test as ordered.", 7.5, kInk);
}

void DrawAF5(cairo_t* cr, int w, int /*h*/) {
  Title(cr, w, "Infant heel stick sites");
  Text(cr, w / 2.0, 24, "sole of the left foot", 7.5, kGrey, kCentre);
  // sole of a right foot, toes at the top
  const double cx = 74;
  SetColour(cr, kSkin);
  // The sole outline. The clip path below repeats its first three curves, so edits must keep the
  // two in step.
  cairo_move_to(cr, cx - 24, 52);
  cairo_curve_to(cr, cx - 30, 80, cx - 18, 110, cx - 22, 140);
  cairo_curve_to(cr, cx - 24, 168, cx + 22, 172, cx + 20, 140);
  cairo_curve_to(cr, cx + 18, 112, cx + 32, 80, cx + 30, 54);
  cairo_curve_to(cr, cx + 26, 36, cx - 20, 34, cx - 24, 52);
  cairo_close_path(cr);
  cairo_fill_preserve(cr);
  SetColour(cr, kSkinEdge);
  cairo_set_line_width(cr, 1.3);
  cairo_stroke(cr);
  // toes
  const double toes[5][3] = {{cx - 18, 36, 7}, {cx - 5, 30, 5.5}, {cx + 7, 30, 5},
                             {cx + 17, 34, 4.5}, {cx + 25, 41, 4}};
  for (auto& t : toes) {
    // Each toe is filled in skin colour, then outlined.
    Dot(cr, t[0], t[1], t[2], kSkin);
    SetColour(cr, kSkinEdge);
    cairo_set_line_width(cr, 1.0);
    cairo_arc(cr, t[0], t[1], t[2], 0, 2 * kPi);
    cairo_stroke(cr);
  }

  // guide lines: from mid great toe and from between 4th and 5th toes to the heel
  Dashed(cr, 3, 2);
  Line(cr, cx - 18, 44, cx - 18, 164, 0.9, kGrey);
  Line(cr, cx + 21, 44, cx + 16, 164, 0.9, kGrey);
  Solid(cr);

  // safe zones on both sides of the heel, centre to avoid
  cairo_save(cr);
  // The clip closes straight across the top instead of along the toe curve. Only the heel region
  // below y=128 is painted through it.
  cairo_move_to(cr, cx - 24, 52);
  cairo_curve_to(cr, cx - 30, 80, cx - 18, 110, cx - 22, 140);
  cairo_curve_to(cr, cx - 24, 168, cx + 22, 172, cx + 20, 140);
  cairo_curve_to(cr, cx + 18, 112, cx + 32, 80, cx + 30, 54);
  cairo_close_path(cr);
  // Limits the zone rectangles to the inside of the sole. The restore removes the clip again.
  cairo_clip(cr);
  SetColour(cr, kGreen, 0.75);
  // Green strips span cx-30 to cx-18 and cx+16 to cx+30, and the red centre spans cx-18 to cx+16,
  // so the three do not overlap. All run from y 128 to 172.
  cairo_rectangle(cr, cx - 30, 128, 12, 44);
  cairo_rectangle(cr, cx + 16, 128, 14, 44);
  cairo_fill(cr);
  SetColour(cr, kRed, 0.30);
  cairo_rectangle(cr, cx - 18, 128, 34, 44);
  cairo_fill(cr);
  cairo_restore(cr);
  Text(cr, cx - 1, 152, "X", 10, kRed, kCentre, true);

  // labels
  const double lx = 120;
  Line(cr, lx - 2, 120, cx + 24, 140, 0.7, kGrey);
  Text(cr, lx, 116, "Lateral edge", 7.5, kGreen, kLeft, true);
  Text(cr, lx, 125, "of the heel", 7.5, kGreen);
  Line(cr, lx - 2, 170, cx - 24, 156, 0.7, kGrey);
  Text(cr, lx, 166, "Medial edge", 7.5, kGreen, kLeft, true);
  Text(cr, lx, 175, "of the heel", 7.5, kGreen);
  Text(cr, lx, 140, "Avoid the", 7.5, kRed, kLeft, true);
  Text(cr, lx, 149, "centre and back", 7.5, kRed);
  Text(cr, lx, 40, "Warm the heel", 7.5, kInk);
  Text(cr, lx, 49, "3-5 minutes.", 7.5, kInk);
  Text(cr, lx, 62, "Lancet depth", 7.5, kInk);
  Text(cr, lx, 71, "no more than", 7.5, kInk);
  Text(cr, lx, 80, "2 mm.", 7.5, kInk);
  Text(cr, lx, 93, "Wipe away the", 7.5, kInk);
  Text(cr, lx, 102, "first drop.", 7.5, kInk);
}

// ---------------------------------------------------------------------------------------
// Output.

struct Figure {
  // file is the output name stem. draw receives the canvas size kWidth by kHeight.
  const char* file;
  void (*draw)(cairo_t*, int, int);
};

// The figures are rendered in this order, and each name is used as given for both the JPEG and the
// PNG.
const Figure kFigures[] = {
    {"AF1", DrawAF1}, {"AF2", DrawAF2}, {"AF3", DrawAF3}, {"AF4", DrawAF4}, {"AF5", DrawAF5},
    {"847F", DrawSpirogram},
    {"TF2", DrawTF2}, {"TF3", DrawTF3}, {"TF4", DrawTF4}, {"TF5", DrawTF5},
    {"TF6", DrawTF6}, {"TF7", DrawTF7}, {"TF8", DrawTF8},
    {"460F", DrawEcg},
};

// The opaque picture's pixels (cairo's native-endian 0xAARRGGBB) as packed RGB rows.
std::vector<uint8_t> RgbOf(const unsigned char* pixels, int width, int height, int stride) {
  // Three bytes per pixel, with rows packed and no padding.
  std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    // The stride can exceed width·4, so each row starts at y·stride. Reading whole uint32 words
    // makes the shifts independent of byte order.
    const uint32_t* src = reinterpret_cast<const uint32_t*>(pixels + size_t(y) * size_t(stride));
    uint8_t* row = rgb.data() + size_t(y) * size_t(width) * 3;
    for (int x = 0; x < width; ++x) {
      // The top byte is ignored. For example, 0xFF336699 gives 0x33, 0x66, 0x99.
      row[3 * x + 0] = (src[x] >> 16) & 0xFF;
      row[3 * x + 1] = (src[x] >> 8) & 0xFF;
      row[3 * x + 2] = src[x] & 0xFF;
    }
  }
  return rgb;
}

bool MakeDir(const std::string& path) {
  // An existing directory counts as success, so reruns into the same OUTDIR work. mkdir is not
  // recursive, so the parent must already exist.
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Returns 2, which main passes on as the exit status for bad arguments.
int Usage() {
  std::fprintf(stderr, "usage: qlxfiggen [--png PREVIEWDIR] OUTDIR\n"
                       "writes OUTDIR/images/<name>.jpg for the fourteen figures\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, previewDir;
  for (int i = 1; i < argc; ++i) {
    // --png consumes the next argument. When --png comes last it falls through and is rejected
    // because it starts with '-'. A second positional argument is also rejected.
    if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) previewDir = argv[++i];
    else if (argv[i][0] == '-' || !outDir.empty()) return Usage();
    else outDir = argv[i];
  }
  // OUTDIR is required.
  if (outDir.empty()) return Usage();
  std::string imageDir = outDir + "/images";
  // OUTDIR is created before images, because mkdir creates only the last path component.
  if (!MakeDir(outDir) || !MakeDir(imageDir) || (!previewDir.empty() && !MakeDir(previewDir))) {
    std::fprintf(stderr, "qlxfiggen: cannot create %s: %s\n", imageDir.c_str(), std::strerror(errno));
    return 1;
  }

  // Counts write failures without stopping, so the remaining figures are still written.
  int failures = 0;
  for (const Figure& f : kFigures) {
    // A fresh RGB24 surface, without alpha, at output size for each figure.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kOutWidth, kOutHeight);
    cairo_t* cr = cairo_create(surface);
    // Painted white before scaling; cairo_paint covers the whole surface either way.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Maps the 216 by 190 drawing units onto the 205 by 180 surface.
    cairo_scale(cr, double(kOutWidth) / kWidth, double(kOutHeight) / kHeight);
    // unhinted metrics keep letter spacing even once the canvas is scaled
    cairo_font_options_t* fonts = cairo_font_options_create();
    // Unhinted metrics and no hinting, with grey antialiasing, applied before any text is drawn.
    cairo_font_options_set_hint_metrics(fonts, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(fonts, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(fonts, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, fonts);
    cairo_font_options_destroy(fonts);
    // The draw function gets the logical canvas size, not the output size.
    f.draw(cr, kWidth, kHeight);
    cairo_destroy(cr);
    // Flushing finishes pending drawing before the pixel data is read directly.
    cairo_surface_flush(surface);

    std::string path = imageDir + "/" + f.file + ".jpg";
    std::vector<uint8_t> rgb = RgbOf(cairo_image_surface_get_data(surface), kOutWidth, kOutHeight,
                                     cairo_image_surface_get_stride(surface));
    // A false return counts as a failure, and the loop goes on.
    if (!WriteJpegRgb(path.c_str(), kOutWidth, kOutHeight, rgb.data(), 90)) {
      std::fprintf(stderr, "qlxfiggen: cannot write %s\n", path.c_str());
      ++failures;
    }
    if (!previewDir.empty()) {
      // The PNG is written from the same surface.
      std::string png = previewDir + "/" + f.file + ".png";
      if (cairo_surface_write_to_png(surface, png.c_str()) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "qlxfiggen: cannot write %s\n", png.c_str());
        ++failures;
      }
    }
    // The surface is destroyed only after both outputs have been written from it.
    cairo_surface_destroy(surface);
  }
  // Exits with 1 if any file failed to write, otherwise 0.
  return failures ? 1 : 0;
}
