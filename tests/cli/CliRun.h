#pragma once
// vconv-cli run as a program by the tests: its exit code and output, the
// files it wrote, and an installation folder with the test catalog.
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

struct TRun {
  int Exit = -1;
  QString Out, Err;
};

QString Program();
// environment: "NAME=value" entries over the test's own environment.
TRun RunCli(const QStringList &args, int timeoutMs = 300000, const QStringList &environment = {});
QList<QJsonObject> JsonLines(const QString &out);
QStringList OutputFiles(const QString &folder);
// From the plain progress lines ("name: 40%  ETA ..." while a file runs,
// "finished: path -> output" when it ends): how many files ran at once.
int MostAtOnce(const QString &out);
bool DecodesToTheEnd(const QString &file);
// A new installation folder holding tests/cli/catalog as its Profile/;
// empty when it cannot be made.
QString MakeCliApp();
