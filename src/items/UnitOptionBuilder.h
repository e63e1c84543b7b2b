#pragma once
// The option builder: turns one item's values and effects into the records
// with which the encoder runs one conversion task, and makes the output file
// name. Reads only the item and what is passed in; never a widget.
#include "FFOptions.h"

#include <QString>
#include <QStringList>
#include <functional>

class TMediaInfo;

struct TOutputBuildContext {
  QString OutputFolder;       // the data hub's output folder
  // Whether a candidate output name is already taken; default: the file exists.
  std::function<bool(const QString &)> NameTaken;
  QStringList *Log = nullptr; // receives why an effect was not applied
};

TOutputOptions BuildOutputOptions(const TMediaInfo &item, const TOutputBuildContext &context);
// sourceFileName: the path the item's decoder opened; forceFormat: the
// format it was opened with (empty: detected).
TInputOptions BuildInputOptions(const TMediaInfo &item, const QString &sourceFileName,
                                const QString &forceFormat = QString());

// Helpers of the builder, public for the tests.
// Digits before the first capital "K" as a number, else fallback.
int BitrateKilo(const QString &value, int fallback);
// 2 x ((dimension x percent / 100, truncated) div 2): truncated, then even.
int CropPixels(int dimension, long double percent);
// W and H of a "WxH" text; false when it is not two decimal numbers.
bool SplitFrameSize(const QString &size, int &width, int &height);
