#pragma once
// The record of one finished file: a JSON object for --json, a line for people.
#include <QString>

class TCliJob;

// {"input", "output", "profile", "status", "error", "seconds"} on one line.
QString JobJson(const TCliJob &job, const QString &profileId);
// "finished: INPUT -> OUTPUT (2.5 s)" or "STATUS: INPUT: ERROR".
QString JobLine(const TCliJob &job);
