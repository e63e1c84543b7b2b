#pragma once
// What giving an item a profile does to the item's values: the profile's
// default video and audio entries' values (an entry that is not found leaves
// those values as they were; a profile without video entries clears the
// video values), volume 100 with an audio entry, the default
// extension and the metadata marker. Plain code over TMediaInfo; the row adds
// its labels and the size estimate.
#include <QString>

class TMediaInfo;
class TProfile;
class TVideoCodc;

// The zoom value an entry of the profile starts with: its own, but for the
// profiles made for a screen or a disc (devices, players, consoles, the web,
// discs), which keep the picture's proportions with bars where the entry
// offers that.
QString EntryZoom(const TProfile *profile, const TVideoCodc *entry);

void AssignProfileValues(TMediaInfo &item, TProfile *profile);
