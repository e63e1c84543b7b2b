#pragma once
// The catalog as the command line shows it: the --list texts and finding a
// profile by its unique id or its short name.
#include <QString>

class TGeneral;
class TProfile;

// Categories with their view names, each profile's unique id, full name,
// default extension and its video and audio entries.
QString CatalogListing(const TGeneral &catalog);

// Everything one profile offers: extensions, and for each entry its lists.
QString ProfileListing(const TProfile &profile);

// The profile whose unique id is key (exact, then ignoring case), else the one
// whose short name is key. nullptr with an error text when none or several
// different profiles match.
TProfile *FindProfile(const TGeneral &catalog, const QString &key, QString &error);
