#pragma once

// Makes the fonts the windows are designed for ("MS Sans Serif", "Tahoma")
// available where a metric-compatible copy is installed (Debian's fonts-wine
// keeps them outside fontconfig), and names close substitutes for the rest.
// The copy of "MS Sans Serif" holds bitmaps of a few pixel sizes only, which
// a screen scaled above 1x would show at their 1x size: where any screen is
// not at 1x, the scalable substitute ("Tahoma") draws that text instead.
// Called once the application object exists.
void RegisterDesignFonts();

// Whether every screen shows one device pixel per layout pixel.
bool AllScreensAtOneX();
