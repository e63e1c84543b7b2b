/*
 * Turns the kernel's text reports into the limits tasks are admitted under, and derives thread
 * counts, pieces and a memory estimate from them. Small parsers take text and return a marker for
 * "no limit"; FreeMemory and UsableCores feed them files found by walking the process's control
 * groups, and Measure joins the results with the process's own resource limits. The markers
 * differ: memory and address-space values use -1, because 0 bytes is a real answer, while core and
 * task counts use 0. The remaining functions are plain arithmetic and keep no state.
 */
#include "FFBudget.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef Q_OS_LINUX
#include <sched.h>
#include <sys/resource.h>
#endif

namespace ffbudget {

namespace {

// A file that cannot be opened reads as empty text, which the parsers turn into "no limit" or 0,
// so an absent report never stops the measurement. At most 1 MiB is read.
QByteArray ReadSmall(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.read(1 << 20);
}

// On failure value is overwritten with 0, not left alone, so a default set by the caller survives
// only if this is not called.
bool ParseInt(const QByteArray &text, int64_t &value) {
  bool ok = false;
  value = text.trimmed().toLongLong(&ok);
  return ok;
}

// Version 1 reports "no limit" as the largest page-aligned 64-bit value.
constexpr int64_t NoLimitFloor = int64_t(1) << 62;

// The folders of a group and of every parent up to the hierarchy's root,
// as far as they can be seen (inside a container the root may be all there is).
QStringList GroupFolders(const QString &mount, const QString &path) {
  QStringList folders;
  if (!QDir(mount).exists()) return folders;
  // Climbs one folder at a time: "/a/b" yields the mount's a/b, then a, then the mount itself. A
  // folder that does not exist is skipped but the climb goes on, since a parent's limit binds the
  // process too.
  QString p = QDir::cleanPath(QStringLiteral("/") + path);
  for (;;) {
    const QString folder = QDir::cleanPath(mount + p);
    if (QDir(folder).exists()) folders << folder;
    if (p == QLatin1String("/")) break;
    p = QDir::cleanPath(p + QStringLiteral("/.."));
  }
  return folders;
}

struct TMemoryFiles {
  const char *Limit, *Usage, *InactiveFile;
};
constexpr TMemoryFiles UnifiedMemory{"memory.max", "memory.current", "inactive_file"};
// Version 1 keeps the group's own cache under the plain name; the "total_" line also covers the
// groups below it, as the usage figure does.
constexpr TMemoryFiles LegacyMemory{"memory.limit_in_bytes", "memory.usage_in_bytes", "total_inactive_file"};

// The least room left under the limits of the given groups; -1 when none has one.
int64_t GroupRoom(const QStringList &folders, const TMemoryFiles &files) {
  int64_t room = -1;
  for (const QString &folder : folders) {
    const int64_t limit = LimitBytes(ReadSmall(folder + '/' + files.Limit));
    if (limit < 0) continue;
    int64_t usage = 0;
    ParseInt(ReadSmall(folder + '/' + files.Usage), usage);
    // Inactive file cache counts as usage but the kernel can reclaim it under pressure. With limit
    // 1000, usage 800 and 300 inactive, 500 are in use and 500 are left. The figures are read at
    // different moments, so both differences are kept from going below 0.
    usage -= StatValue(ReadSmall(folder + QStringLiteral("/memory.stat")), files.InactiveFile);
    const int64_t left = std::max<int64_t>(0, limit - std::max<int64_t>(0, usage));
    room = room < 0 ? left : std::min(room, left);
  }
  return room;
}

// A negative value means unknown and gives way to the other one; a plain minimum would let -1 win
// over a real figure.
int64_t Lower(int64_t a, int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

// The version 2 hierarchy: /sys/fs/cgroup itself, or its "unified" folder
// on machines that mount both versions.
QString UnifiedMount(const QString &root) {
  const QString pure = root + QStringLiteral("/sys/fs/cgroup");
  // The kernel puts cgroup.controllers at the root of a version 2 hierarchy, so its presence tells
  // the two layouts apart.
  if (QFile::exists(pure + QStringLiteral("/cgroup.controllers"))) return pure;
  return pure + QStringLiteral("/unified");
}

}  // namespace

int64_t MemAvailable(const QByteArray &meminfo) {
  for (const QByteArray &line : meminfo.split('\n')) {
    if (!line.startsWith("MemAvailable:")) continue;
    const QList<QByteArray> parts = line.mid(13).simplified().split(' ');
    int64_t value = 0;
    if (parts.isEmpty() || !ParseInt(parts[0], value) || value < 0) return -1;
    // A number without a unit is taken as kilobytes; with a unit other than kB it is returned
    // unscaled.
    const bool kilobytes = parts.size() < 2 || parts[1].toLower() == "kb";
    return kilobytes ? value * 1024 : value;
  }
  return -1;
}

TCgroupPaths SelfCgroups(const QByteArray &procSelfCgroup) {
  TCgroupPaths paths;
  for (const QByteArray &line : procSelfCgroup.split('\n')) {
    // hierarchy-id:controller,controller:path (the path may hold colons)
    const int first = line.indexOf(':');
    // Only the first two colons separate fields: "4:cpu,cpuacct:/a:b" gives the controllers cpu
    // and cpuacct and the path "/a:b". Controllers are compared as whole names, so cpuacct alone
    // does not pass for cpu.
    const int second = first < 0 ? -1 : line.indexOf(':', first + 1);
    if (second < 0) continue;
    const QString path = QString::fromUtf8(line.mid(second + 1)).trimmed();
    const QByteArray id = line.left(first);
    const QList<QByteArray> controllers = line.mid(first + 1, second - first - 1).split(',');
    if (id == "0" && controllers.value(0).isEmpty()) paths.Unified = path;
    if (controllers.contains("memory")) paths.Memory = path;
    if (controllers.contains("cpu")) paths.Cpu = path;
  }
  return paths;
}

int64_t LimitBytes(const QByteArray &text) {
  int64_t value = 0;
  // "max" fails to parse and so means no limit, while a limit of 0 is kept as a real one.
  if (!ParseInt(text, value) || value < 0 || value >= NoLimitFloor) return -1;
  return value;
}

int64_t StatValue(const QByteArray &stat, const QByteArray &name) {
  for (const QByteArray &line : stat.split('\n')) {
    const QList<QByteArray> parts = line.simplified().split(' ');
    int64_t value = 0;
    if (parts.size() == 2 && parts[0] == name && ParseInt(parts[1], value)) return value;
  }
  return 0;
}

int CpuMaxCores(const QByteArray &text) {
  const QList<QByteArray> parts = text.simplified().split(' ');
  int64_t quota = 0, period = 100000;
  if (parts.isEmpty() || !ParseInt(parts[0], quota) || quota <= 0) return 0;
  if (parts.size() > 1 && (!ParseInt(parts[1], period) || period <= 0)) return 0;
  // Rounds up, so part of a core counts as a whole one: "150000 100000" gives 249999 / 100000 = 2.
  return int((quota + period - 1) / period);
}

int CfsCores(const QByteArray &quota, const QByteArray &period) {
  int64_t q = 0, p = 0;
  // Version 1 writes a quota of -1 for no limit, which the sign test catches.
  if (!ParseInt(quota, q) || !ParseInt(period, p) || q <= 0 || p <= 0) return 0;
  return int((q + p - 1) / p);
}

int64_t FreeMemory(const QString &root) {
  const int64_t available = MemAvailable(ReadSmall(root + QStringLiteral("/proc/meminfo")));
  const TCgroupPaths groups = SelfCgroups(ReadSmall(root + QStringLiteral("/proc/self/cgroup")));
  int64_t room = -1;
  // An empty path means the process has no such group; walking it anyway would read the mount's
  // root. Both hierarchies may be present, and then the tighter one counts.
  if (!groups.Unified.isEmpty())
    room = Lower(room, GroupRoom(GroupFolders(UnifiedMount(root), groups.Unified), UnifiedMemory));
  if (!groups.Memory.isEmpty())
    room = Lower(room, GroupRoom(GroupFolders(root + QStringLiteral("/sys/fs/cgroup/memory"), groups.Memory),
                                 LegacyMemory));
  return Lower(available, room);
}

int UsableCores(const QString &root, int onlineCores) {
  int cores = std::max(1, onlineCores);
  const TCgroupPaths groups = SelfCgroups(ReadSmall(root + QStringLiteral("/proc/self/cgroup")));
  auto lower = [&cores](int limit) {
    // A limit of 0 means none and must not reach the minimum, which also keeps the result at 1 or
    // more.
    if (limit > 0) cores = std::min(cores, limit);
  };
  if (!groups.Unified.isEmpty())
    for (const QString &folder : GroupFolders(UnifiedMount(root), groups.Unified))
      lower(CpuMaxCores(ReadSmall(folder + QStringLiteral("/cpu.max"))));
  if (!groups.Cpu.isEmpty())
    for (const QString &folder : GroupFolders(root + QStringLiteral("/sys/fs/cgroup/cpu"), groups.Cpu))
      lower(CfsCores(ReadSmall(folder + QStringLiteral("/cpu.cfs_quota_us")),
                     ReadSmall(folder + QStringLiteral("/cpu.cfs_period_us"))));
  return cores;
}

int OnlineCores() {
#ifdef Q_OS_LINUX
  cpu_set_t set;
  // The affinity mask can be narrower than the machine. The call fails where the kernel's mask is
  // larger than cpu_set_t, and then Qt's count is used.
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, QThread::idealThreadCount());
}

int TasksForFiles(int64_t limit, int openNow) {
  if (limit < 0) return 0;
  // With a limit of 1024 and 20 files open, (1024 - 20 - 16) / 4 = 247 tasks. The floor of 1
  // matters when the difference is zero or negative, as 0 would read as no limit.
  return int(std::max<int64_t>(1, (limit - openNow - FilesKeptBack) / FilesPerTask));
}

int64_t FreeAddressSpace(int64_t limit, const QByteArray &procSelfStatus) {
  if (limit < 0) return -1;
  int64_t used = 0;
  // VmSize is given in kB. Without that line used stays 0 and the whole limit counts as free.
  for (const QByteArray &line : procSelfStatus.split('\n'))
    if (line.startsWith("VmSize:")) used = line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
  return std::max<int64_t>(0, limit - used);
}

namespace {
int64_t SoftLimit(int resource) {
  struct rlimit limit {};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
  // rlim_t is unsigned, so a huge limit is capped before the cast; otherwise it could turn
  // negative and read as no limit.
  return int64_t(std::min<rlim_t>(limit.rlim_cur, rlim_t(std::numeric_limits<int64_t>::max())));
}

int OpenFiles() {
  // QDir::System is needed for sockets and pipes to be counted among the open descriptors.
  return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

QByteArray ProcSelfStatus() {
  QFile file(QStringLiteral("/proc/self/status"));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}  // namespace

TFFBudget Measure(const QString &root) {
  TFFBudget budget;
  int64_t free = FreeMemory(root);
  // root redirects only the memory and control group reports; address space, open files and online
  // cores come from the running process even when root is a sample folder.
  const int64_t addressSpace = FreeAddressSpace(SoftLimit(RLIMIT_AS), ProcSelfStatus());
  if (addressSpace >= 0) free = free < 0 ? addressSpace : std::min(free, addressSpace);
  budget.Tasks = TasksForFiles(SoftLimit(RLIMIT_NOFILE), OpenFiles());
  // Without readable reports memory is not limited (the cores still are).
  if (free >= 0) budget.MemoryBytes = std::max<int64_t>(1, int64_t(double(free) * TaskMemoryShare));
  budget.Cores = UsableCores(root, OnlineCores());
  return budget;
}

int ThreadsPerTask(int cores, int sharing) {
  if (cores <= 0 || sharing <= 1) return 0;
  // This is 1.5 * cores / sharing rounded to the nearest whole number: 8 cores among 5 tasks give
  // 29 / 10 = 2, for an exact 2.4.
  return std::max(1, (3 * cores + sharing) / (2 * sharing));
}

int OverCores(int cores) { return std::max(0, cores / 8); }

int TasksAtOnce(int cores, int tasks) {
  if (cores <= 0) return std::numeric_limits<int>::max();
  // On 15 cores the allowance is 15 / 8 = 1, so 16 tasks all run together but 17 are held to 15.
  // Below eight cores the allowance is 0.
  return tasks > cores && tasks <= cores + OverCores(cores) ? tasks : cores;
}

int PiecesPerTask(int cores, int others, int maxPieces) {
  if (cores <= 0 || maxPieces <= 1) return 1;
  // With 16 cores, 9 others and at most 4 pieces, 7 / 2 = 3. More others than cores clamps to 1;
  // the early return for maxPieces also keeps the clamp's bounds in order.
  return std::clamp((cores - std::max(0, others)) / CoresPerPiece, 1, maxPieces);
}

// Share 0 must pass through unchanged as the libraries' choice, and 1 stays 1. A share of 8 gives
// 2 decoder threads here and 16 in EncoderThreads.
int DecoderThreads(int share) { return share >= 2 ? std::max(1, share / 4) : share; }

int EncoderThreads(int share) { return share >= 2 ? 2 * share : share; }

bool StreamsOnOwnThreads(int share) { return share == 0 || share > 2; }

int LibraryThreads(int cores) { return std::max(1, (3 * std::max(1, cores)) / 2); }

int64_t EstimateTaskBytes(const TFFTaskShape &shape, int decoderThreads, int encoderThreads) {
  // Megabytes per million pixels: a fixed part (reference and lookahead
  // pictures) and a part per thread (the pictures each thread works on).
  struct TCost {
    const char *Prefix;
    double Fixed, PerThread;
  };
  static const TCost encoders[] = {
      {"libx264", 170, 12}, {"libx265", 320, 24}, {"libvpx", 100, 6}, {"libaom", 200, 12}, {"libsvtav1", 250, 12}};
  const double t = std::max(1, decoderThreads);
  const double te = encoderThreads >= 1 ? encoderThreads : t;
  const double inPixels = double(shape.InWidth) * shape.InHeight / 1e6;
  const double outPixels = double(shape.OutWidth) * shape.OutHeight / 1e6;
  // Costs for an encoder that matches no prefix in the table.
  TCost encoder{"", 8, 1};
  for (const TCost &cost : encoders)
    if (shape.Encoder.startsWith(cost.Prefix)) encoder = cost;
  double megabytes = 40;                           // contexts, packets, sound, buffers
  megabytes += inPixels * (15 + 4.5 * t);          // decoder, its frame threads and the filters
  if (!shape.Encoder.isEmpty()) megabytes += outPixels * (encoder.Fixed + encoder.PerThread * te);
  // Pictures queued for the encoder's own thread (TTranscoder::
  // VideoQueueLength, four, at up to 1.5 bytes a pixel), counted even for
  // a task without one: erring high only admits a task a little later.
  if (!shape.Encoder.isEmpty()) megabytes += outPixels * 4 * 1.5;
  // Worked through for one million pixels in and out, libx264, 2 decoder and 8 encoder threads: 40
  // + 24 + 266 + 6 = 336 megabytes. A task without video comes to the flat 40.
  return int64_t(std::ceil(megabytes * 1024 * 1024));
}

}  // namespace ffbudget
