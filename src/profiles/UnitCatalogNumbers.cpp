/*
 * Checks catalog numbers during loading, so that a bad one is reported at its element.
 * CheckCatalogNumbers splits a list and hands each item to CheckCatalogNumber, which lets a few
 * special texts through, parses the rest with ReadNumber and compares the result with the bounds
 * from RangeOf.
 */
#include "UnitCatalogNumbers.h"

#include "UnitCommaText.h"

namespace {

struct TRange {
  const char *What;
  qint64 Low, High;
  const char *Unit;
};

TRange RangeOf(TCatalogNumber kind) {
  switch (kind) {
    case TCatalogNumber::SampleRate: return {"sample rate", 1, 768000, "hertz"};
    case TCatalogNumber::Channels: return {"channel count", 1, 64, "channels"};
    case TCatalogNumber::Bitrate: break;
  }
  return {"bitrate", 1, 1000000, "kilobits per second (\"128K\")"};
}

// The whole text for a count; for a bitrate the number before its "K".
bool ReadNumber(TCatalogNumber kind, const QString &text, qint64 &number, bool &hasNumber) {
  QString digits = text.trimmed();
  if (kind == TCatalogNumber::Bitrate) {
    // A bitrate such as "default" starts with neither digit nor sign and passes as no number;
    // "-5K" counts as a number and so reaches the range check.
    hasNumber = !digits.isEmpty() && (digits[0].isDigit() || digits[0] == QLatin1Char('-') || digits[0] == QLatin1Char('+'));
    if (!hasNumber) return true;
    const int k = digits.indexOf(QLatin1Char('K'), 0, Qt::CaseInsensitive);
    // "128K" and "128kbps" both leave "128"; "1.5M" has no K, stays whole and fails to parse.
    if (k >= 0) digits.truncate(k);
  } else {
    hasNumber = true;
  }
  bool ok = false;
  number = digits.toLongLong(&ok, 10);
  // toLongLong takes a leading plus, so "+128K" has to be refused here.
  return ok && !digits.startsWith(QLatin1Char('+'));
}

}  // namespace

// The source-rate exception compares the catalog's own text, so the check must run before the
// texts are translated.
void CheckCatalogNumber(const TCatalogFile &file, const QDomElement &e, TCatalogNumber kind, const QString &text) {
  if (text.isEmpty() || text == QLatin1String("ignore_me")) return;
  // The source's own rate, offered by lossless profiles.
  if (kind == TCatalogNumber::SampleRate && text == QString::fromUtf8("原始采样率")) return;
  const TRange range = RangeOf(kind);
  qint64 number = 0;
  bool hasNumber = false;
  const bool read = ReadNumber(kind, text, number, hasNumber);
  if (!hasNumber) return;
  if (read && number >= range.Low && number <= range.High) return;
  throw TCatalogError(file.ErrorAt(e, QStringLiteral("%1 \"%2\" of <%3> is out of range: %4 to %5 %6")
                                          .arg(QLatin1String(range.What), text, e.tagName())
                                          .arg(range.Low)
                                          .arg(range.High)
                                          .arg(QLatin1String(range.Unit))));
}

void CheckCatalogNumbers(const TCatalogFile &file, const QDomElement &e, TCatalogNumber kind, const QString &list) {
  for (const QString &item : ParseCommaText(list)) CheckCatalogNumber(file, e, kind, item);
}
