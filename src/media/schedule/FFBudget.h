#pragma once
// What the encoder's tasks may use where the program runs: memory and cores,
// measured from the kernel's own reports (/proc/meminfo, the process's
// control group under /sys/fs/cgroup, version 1 or 2), and what one task is
// expected to hold. Plain functions over the files' texts, so that any
// machine or container can be described by sample texts.
#include <QByteArray>
#include <QString>

#include <cstdint>

struct TFFBudget {
  int64_t MemoryBytes = 0;  // what the running tasks may hold together; 0: no limit
  int Cores = 0;            // cores the running tasks share; 0: no limit, every task at once
  int Tasks = 0;            // tasks the open-file limit lets run at once; 0: no limit
};

// The size of one task, for its memory estimate.
struct TFFTaskShape {
  int InWidth = 0, InHeight = 0;    // decoded picture, 0 for a task without video
  int OutWidth = 0, OutHeight = 0;  // encoded picture
  QByteArray Encoder;               // video encoder's name ("libx264"), empty without video
};

namespace ffbudget {

// Share of the measured free memory that tasks may take: the rest stays for
// the program itself, other programs and the estimate's error.
constexpr double TaskMemoryShare = 0.6;

// "MemAvailable:" of /proc/meminfo in bytes; -1 when the text has none.
int64_t MemAvailable(const QByteArray &meminfo);

// The process's groups from /proc/self/cgroup: the version 2 path ("0::")
// and the version 1 paths of the memory and cpu controllers; empty where absent.
struct TCgroupPaths {
  QString Unified, Memory, Cpu;
};
TCgroupPaths SelfCgroups(const QByteArray &procSelfCgroup);

// memory.max (version 2) or memory.limit_in_bytes (version 1) in bytes; -1
// for no limit ("max", the version 1 "unlimited" near 2^63, unreadable text).
int64_t LimitBytes(const QByteArray &text);
// The value of one "name value" line of memory.stat; 0 when absent.
int64_t StatValue(const QByteArray &stat, const QByteArray &name);
// cpu.max ("quota period" or "max period") in cores, rounded up; 0 for no limit.
int CpuMaxCores(const QByteArray &text);
// cpu.cfs_quota_us and cpu.cfs_period_us of version 1 in cores, rounded up; 0 for no limit.
int CfsCores(const QByteArray &quota, const QByteArray &period);

// Memory the process may still take: the lower of the machine's available
// memory and, for every group from the process's up to the hierarchy's
// root, its limit less what the group uses (without its inactive file
// cache). root is "/" on a real machine, a folder of sample files in tests.
// -1 when nothing can be read.
int64_t FreeMemory(const QString &root);
// Cores the process may use: onlineCores, less where a group's cpu quota is lower.
int UsableCores(const QString &root, int onlineCores);
// Files one running task holds open at its peak: its input, its output, and
// room for what the libraries open beside them.
constexpr int FilesPerTask = 4;
// Files the process keeps for itself beyond what is open now (the probe's
// files ahead of the tasks, the catalog, sockets).
constexpr int FilesKeptBack = 16;
// Tasks that fit under an open-file limit: (limit - open now - kept back)
// / FilesPerTask, at least one; 0 without a limit (limit < 0).
int TasksForFiles(int64_t limit, int openNow);
// What the address-space limit (RLIMIT_AS) leaves the process beyond its
// current size ("VmSize:" of /proc/self/status); -1 without a limit.
int64_t FreeAddressSpace(int64_t limit, const QByteArray &procSelfStatus);

// The budget for the encoder's tasks: TaskMemoryShare of FreeMemory (and of
// the free address space under a limit), UsableCores, and TasksForFiles.
TFFBudget Measure(const QString &root = QStringLiteral("/"));
int OnlineCores();  // the cores this process may be scheduled on

// A task's share of the threads when `sharing` tasks run together on
// `cores`: 0 (the libraries' own choice) for a task alone or without a core
// limit, else about one and a half per core among them, as the libraries
// choose for one task.
int ThreadsPerTask(int cores, int sharing);
// Tasks that may run at once on `cores` when `tasks` are to run in all: one
// a core, or every one of them when they are only a few more than the cores
// (OverCores, one for every eight cores): sixteen files on fifteen cores
// run together rather than as fifteen and then one alone. On fewer cores
// the last one takes the cores as the batch's tail. 0 cores: no limit.
int OverCores(int cores);
int TasksAtOnce(int cores, int tasks);
// Pieces a task's picture is cut into when `others` tasks run beside it on
// `cores`: one per CoresPerPiece of the cores the others leave idle, at most
// maxPieces, 1 when no more than one piece's cores are idle.
constexpr int CoresPerPiece = 2;
int PiecesPerTask(int cores, int others, int maxPieces);
// How a share (0: the libraries' choice) is split. Among other tasks the
// decoder, a small part of the work, gets few threads (each frame thread
// costs some CPU and memory), and the encoder twice the share: its threads
// often wait on each other, and as the first tasks of a batch end, the
// ones still running take up the cores they leave.
int DecoderThreads(int share);
int EncoderThreads(int share);
// Whether a task with this share works its picture's encoding and its sound
// on threads of their own (TStreamWorker): alone or with cores to spare.
// With a share of two or less the tasks take every core, and handing each
// picture to another thread only costs the switching.
bool StreamsOnOwnThreads(int share);
// The threads the libraries choose themselves on `cores` cores.
int LibraryThreads(int cores);
// Bytes one task is expected to hold at its peak, from measured runs of
// the encoders at several frame sizes and thread counts (threads >= 1;
// encoderThreads below 1: as many as the decoder's).
int64_t EstimateTaskBytes(const TFFTaskShape &shape, int decoderThreads, int encoderThreads = 0);

}  // namespace ffbudget
