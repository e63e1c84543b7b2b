#pragma once
// What giving an item a profile does to the item's values: the profile's
// default video and audio entries' values (an entry that is not found leaves
// those values as they were; a profile without video entries clears the
// video values), volume 100 with an audio entry, the default
// extension and the metadata marker. Plain code over TMediaInfo; the row adds
// its labels and the size estimate.
class TMediaInfo;
class TProfile;

void AssignProfileValues(TMediaInfo &item, TProfile *profile);
