/*
 * Finds an encoder preset by name and turns its text into option pairs. FindPreset tries the
 * built-in text first and then the files in PresetFolders, in that order. Both kinds go through
 * ParsePresetText, which appends to the caller's list and does not clear it.
 */
#include "FFPresets.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace ff {

namespace {

// FFmpeg's published "libx264-default" preset, with each option under the
// name the x264 wrapper of this FFmpeg version reads (the old "flags2"
// switches became their own options; "subq" moved into x264-params).
const char *const kLibx264Default =
    "coder=1\n"
    "partitions=i8x8,i4x4,p8x8,b8x8\n"
    "motion-est=hex\n"
    "x264-params=subme=7\n"
    "me_range=16\n"
    "g=250\n"
    "keyint_min=25\n"
    "sc_threshold=40\n"
    "i_qfactor=0.71\n"
    "b_strategy=1\n"
    "qcomp=0.6\n"
    "qmin=10\n"
    "qmax=51\n"
    "qdiff=4\n"
    "bf=3\n"
    "refs=3\n"
    "direct-pred=1\n"
    "trellis=1\n"
    "mixed-refs=1\n"
    "weightb=1\n"
    "8x8dct=1\n"
    "fast-pskip=1\n"
    "weightp=2\n";

QStringList PresetFolders() {
  QStringList folders{QDir::currentPath() + "/LibAV"};
  const QByteArray home = qgetenv("HOME");
  if (!home.isEmpty()) folders << QString::fromLocal8Bit(home) + "/.ffmpeg";
  folders << "/usr/local/share/ffmpeg" << "/usr/share/ffmpeg";
  return folders;
}

}  // namespace

bool ParsePresetText(const QString &text, TOptionList &options, QString &errorText) {
  for (QString line : text.split('\n')) {
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#')) continue;
    const int eq = line.indexOf('=');
    // Refuses a line without '=' (-1) and one with an empty name (0). Options from the lines
    // before it stay in the list.
    if (eq <= 0) {
      errorText = QStringLiteral("Invalid preset line '%1'.").arg(line);
      return false;
    }
    // Split at the first '=' only, so "x264-params=subme=7" becomes the name "x264-params" with
    // the value "subme=7".
    options.emplace_back(line.left(eq).trimmed().toUtf8(), line.mid(eq + 1).trimmed().toUtf8());
  }
  return true;
}

bool FindPreset(const QString &name, const QString &codecName, TOptionList &options, QString &errorText) {
  // Checked before the folders, so a file of the same name cannot replace the built-in preset.
  if (name == QLatin1String("libx264-default") || (codecName == QLatin1String("libx264") && name == QLatin1String("default")))
    return ParsePresetText(QString::fromLatin1(kLibx264Default), options, errorText);
  // The name becomes part of a file path, where a separator or ".." could lead out of the preset
  // folders.
  if (name.contains('/') || name.contains('\\') || name.contains("..")) {
    errorText = QStringLiteral("Invalid preset name '%1'.").arg(name);
    return false;
  }
  QStringList candidates{name + ".ffpreset"};
  if (!codecName.isEmpty()) candidates << codecName + "-" + name + ".ffpreset";
  // The folder outranks the form of the name: both candidates are tried in one folder before the
  // next. The first file that opens decides, even if its text turns out to be bad.
  for (const QString &folder : PresetFolders()) {
    for (const QString &candidate : candidates) {
      QFile file(folder + "/" + candidate);
      if (!file.open(QIODevice::ReadOnly)) continue;
      return ParsePresetText(QString::fromUtf8(file.readAll()), options, errorText);
    }
  }
  errorText = QStringLiteral("Preset '%1' not found.").arg(name);
  return false;
}

}  // namespace ff
