#pragma once
// Where a task writes its output: under a temporary name beside the final
// one ("<final name>.part") until the file is complete, then moved to the
// final name without ever replacing a file. So a file under a final name is
// always a finished one (or one the user stopped, closed properly); after a
// crash only a ".part" file can be left.
//
// Threads: used by the task's worker thread only.
#include <QString>

namespace ff {

class TOutputFile {
 public:
  // temporary false: the muxer writes the final name itself (a numbered
  // picture sequence), nothing is moved or removed.
  TOutputFile(const QString &finalName, bool temporary);

  QString WriteName() const { return FWriteName; }
  QString FinalName() const { return FFinalName; }

  // Moves the written file to its final name. When another file took that
  // name meanwhile, the output gets another name by the same rule
  // (FinalName() then tells it). False with errorText.
  bool Commit(QString &errorText);
  // Removes what was written under the temporary name; true when a file was
  // removed (FinalName() is then empty).
  bool Discard();

 private:
  QString FFinalName;
  QString FWriteName;
};

// "<name>.part", shortened at the end when the name would be too long for
// the file system.
QString TemporaryNameOf(const QString &finalName);
// The name rule's way to another name: new letters after the last
// "_(new)_", or "_(new)_" and four letters put before the extension.
QString AnotherOutputName(const QString &fileName);
// Renames from to to, failing with EEXIST (errno) when to exists: never
// replaces a file, also when one appears while this runs.
bool RenameWithoutReplacing(const QString &from, const QString &to, int &errorCode);

}  // namespace ff
