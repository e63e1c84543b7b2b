#pragma once
// A small file system of its own (a tmpfs) for tests of a full disk. It can
// be mounted only with the rights to do so (root); Available() tells, and
// SkipReason() is the message for QSKIP otherwise.
#include <QString>

namespace TestEnv {

class TSmallDisk {
 public:
  explicit TSmallDisk(int kilobytes);
  ~TSmallDisk();   // unmounts
  TSmallDisk(const TSmallDisk &) = delete;
  TSmallDisk &operator=(const TSmallDisk &) = delete;

  bool Available() const { return FMounted; }
  QString SkipReason() const { return FReason; }
  QString Folder() const { return FFolder; }

 private:
  QString FFolder;
  QString FReason;
  bool FMounted = false;
};

}  // namespace TestEnv
