#pragma once
// The primitive reads of the catalog files, each with its strength:
// required text (absent or empty fails), optional text (absent reads as
// empty), lists from comma-text attributes, and container entries read by
// position. Every failure throws TCatalogError carrying the text the user
// is shown.
#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>
#include <exception>

class TCatalogError : public std::exception {
 public:
  explicit TCatalogError(QString text) : Text(std::move(text)), FUtf8(Text.toUtf8()) {}
  const char *what() const noexcept override { return FUtf8.constData(); }
  QString Text;

 private:
  QByteArray FUtf8;
};

// Larger catalog files are refused before they are parsed.
constexpr qint64 MaxCatalogFileBytes = 1024 * 1024;

// One parsed catalog file. The reads take the element they look into, which
// must belong to this file (the file's path goes into the error texts).
class TCatalogFile {
 public:
  // Opens and parses the file; the encoding is the one its XML declaration
  // names. Throws when the file cannot be read or is not well-formed.
  explicit TCatalogFile(const QString &path);

  QString Path;
  QDomDocument Doc;
  QDomElement Root;

  // First direct child element of that name; null when there is none.
  static QDomElement Child(const QDomElement &parent, const QString &name);
  static bool Has(const QDomElement &parent, const QString &name) { return !Child(parent, name).isNull(); }

  // Text of an element that must hold nothing but text (or nothing).
  QString OptionalText(const QDomElement &e) const;
  // Required text of the child element `name` of parent.
  QString RequiredChildText(const QDomElement &parent, const QString &name) const;
  // Required text of an attribute.
  QString RequiredAttr(const QDomElement &e, const QString &name) const;
  // Comma list from an attribute: a required one must be present and not
  // empty; an optional one gives an empty list when absent.
  QString ListText(const QDomElement &e, const QString &name, bool required) const;
  // A child node of a container: every one must be an element.
  QDomElement Entry(const QDomNode &node) const;

  // The text shown for a failure at node (file, line, column, message).
  QString ErrorAt(const QDomNode &node, const QString &message) const;
};

// The catalog folder: opens the files that hrefs name. An href is relative
// to this folder whatever file holds it and may use backslashes.
class TCatalogFolder {
 public:
  explicit TCatalogFolder(QString folder) : Folder(std::move(folder)) {}
  QString Folder;       // ends with "/"
  int FilesParsed = 0;  // documents opened and parsed so far

  QString PathOf(const QString &href) const;
  TCatalogFile Open(const QString &href);
};
