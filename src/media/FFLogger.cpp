/*
 * Stores a log level as given, without a range check, and turns Qt's opaque thread handle into a
 * plain number for comparing.
 */
#include "FFLogger.h"

#include <QThread>

TFFLogger::TFFLogger(QObject *parent) : QObject(parent) {}
TFFLogger::~TFFLogger() = default;
int TFFLogger::LogLevel() const { return FLevel; }
void TFFLogger::SetLogLevel(int level) { FLevel = level; }
void TFFLogger::Post(int, const QString &) {}
qint64 TFFLogger::CurrentThreadId() { return reinterpret_cast<qint64>(QThread::currentThreadId()); }
void TFFLogger::Deliver(qint64, int, const QString &) {}
