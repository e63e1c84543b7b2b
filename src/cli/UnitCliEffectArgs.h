#pragma once
// The effect options of the command line: --trim, --crop, --watermark and
// --font, checked for form and range (the same limits the effects editor
// keeps: margins that leave part of the picture, positions 0..100 %).
#include "UnitCliArgs.h"

class QCommandLineParser;

bool ParseEffectOptions(const QCommandLineParser &parser, TCliOptions &options, QString &error);

// "90", "1.5", "01:30", "00:01:30.250" -> microseconds; false when not a time.
bool ParseTimeText(const QString &text, int64_t &microseconds);

// The warning for a --font face that is not installed, naming the face the
// watermark is drawn in instead; empty when the face is there. Needs the
// application object (the font database).
QString FontFallbackWarning(const TCliFont &font);
