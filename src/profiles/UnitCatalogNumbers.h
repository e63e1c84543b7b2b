#pragma once
// The catalog's values the engine takes as numbers: sample rates and channel
// counts (whole numbers), bitrates ("128K": kilobits per second). A value out
// of range (a negative sample rate, a bitrate of 0K) fails the loading at its
// element, instead of reaching the engine changed or as nonsense. Empty
// texts and "ignore_me" pass; a bitrate text without a leading number too.
#include "UnitCatalogReader.h"

enum class TCatalogNumber { SampleRate, Channels, Bitrate };

// Throws TCatalogError (file:line:column of e) when text is out of range.
void CheckCatalogNumber(const TCatalogFile &file, const QDomElement &e, TCatalogNumber kind, const QString &text);
// The same for every item of a comma list.
void CheckCatalogNumbers(const TCatalogFile &file, const QDomElement &e, TCatalogNumber kind, const QString &list);
