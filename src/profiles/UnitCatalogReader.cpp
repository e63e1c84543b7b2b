/*
 * Opens catalog files and reads their elements and attributes. The TCatalogFile constructor reads
 * the bytes under the size limit and parses them; the read methods then work on the resulting tree
 * and use ErrorAt to put the file's path and position before their messages. TCatalogFolder turns
 * an href into a path and counts the files that were opened.
 */
#include "UnitCatalogReader.h"

#include "FFRegularFile.h"

#include <QFileInfo>

namespace {

QString NodeKind(const QDomNode &n) {
  switch (n.nodeType()) {
    case QDomNode::ElementNode: return QStringLiteral("element <%1>").arg(n.nodeName());
    case QDomNode::CommentNode: return QStringLiteral("comment");
    case QDomNode::ProcessingInstructionNode: return QStringLiteral("processing instruction <?%1?>").arg(n.nodeName());
    case QDomNode::TextNode:
    case QDomNode::CDATASectionNode: return QStringLiteral("text");
    default: return QStringLiteral("node %1").arg(n.nodeName());
  }
}

bool IsText(const QDomNode &n) {
  return n.nodeType() == QDomNode::TextNode || n.nodeType() == QDomNode::CDATASectionNode;
}

}  // namespace

// Throws on a failed read, a failed parse or a missing root, so a constructed object has a
// non-null Root.
TCatalogFile::TCatalogFile(const QString &path) : Path(path) {
  // The shipped files are a few kilobytes; a huge one is a mistake, and
  // parsing it would take minutes and gigabytes. Bytes, not text: the parser
  // takes the encoding from the XML declaration.
  QByteArray bytes;
  QString error;
  switch (ff::ReadRegularFile(path, MaxCatalogFileBytes, bytes, error)) {
    case ff::TReadOutcome::Read: break;
    case ff::TReadOutcome::TooLarge:
      throw TCatalogError(QStringLiteral("%1: the file is too large for a catalog file (%2 bytes, at most %3)")
                              .arg(path)
                              .arg(QFileInfo(path).size())
                              .arg(MaxCatalogFileBytes));
    // The other outcomes show the text that ReadRegularFile put into error.
    default: throw TCatalogError(error);
  }
  QString message;
  int line = 0, column = 0;
  // The false switches namespace processing off, so element names are compared as written in the
  // file, prefix included.
  if (!Doc.setContent(bytes, false, &message, &line, &column))
    throw TCatalogError(QStringLiteral("%1:%2:%3: %4").arg(path).arg(line).arg(column).arg(message));
  Root = Doc.documentElement();
  if (Root.isNull()) throw TCatalogError(path + QStringLiteral(": no root element"));
}

// A null parent gives a null result, so lookups can be chained and tested once at the end.
QDomElement TCatalogFile::Child(const QDomElement &parent, const QString &name) {
  return parent.isNull() ? QDomElement() : parent.firstChildElement(name);
}

QString TCatalogFile::ErrorAt(const QDomNode &node, const QString &message) const {
  // A null node has no position, for example when RequiredChildText is called with a null parent;
  // the message then carries the path alone.
  if (node.isNull() || node.lineNumber() < 0) return Path + QStringLiteral(": ") + message;
  return QStringLiteral("%1:%2:%3: %4").arg(Path).arg(node.lineNumber()).arg(node.columnNumber()).arg(message);
}

QString TCatalogFile::OptionalText(const QDomElement &e) const {
  if (e.isNull()) return QString();
  QString text;
  // Text and CDATA sections are separate nodes, so their contents are joined in order. A comment
  // inside the element throws, as does a child element.
  for (QDomNode n = e.firstChild(); !n.isNull(); n = n.nextSibling()) {
    if (!IsText(n))
      throw TCatalogError(ErrorAt(n, QStringLiteral("<%1> must hold only text, found %2").arg(e.tagName(), NodeKind(n))));
    text += n.nodeValue();
  }
  return text;
}

QString TCatalogFile::RequiredChildText(const QDomElement &parent, const QString &name) const {
  const QDomElement e = Child(parent, name);
  if (e.isNull())
    throw TCatalogError(ErrorAt(parent, QStringLiteral("required element <%1> is missing").arg(name)));
  const QString text = OptionalText(e);
  // The error points at the empty element itself, while a missing one is reported at its parent.
  if (text.isEmpty()) throw TCatalogError(ErrorAt(e, QStringLiteral("required element <%1> is empty").arg(name)));
  return text;
}

QString TCatalogFile::RequiredAttr(const QDomElement &e, const QString &name) const {
  if (e.isNull() || !e.hasAttribute(name))
    throw TCatalogError(ErrorAt(e, QStringLiteral("required attribute %1 of <%2> is missing")
                                       .arg(name, e.isNull() ? QStringLiteral("?") : e.tagName())));
  const QString text = e.attribute(name);
  if (text.isEmpty())
    throw TCatalogError(ErrorAt(e, QStringLiteral("required attribute %1 of <%2> is empty").arg(name, e.tagName())));
  return text;
}

QString TCatalogFile::ListText(const QDomElement &e, const QString &name, bool required) const {
  if (required) return RequiredAttr(e, name);
  // An absent attribute and an empty one both come back as an empty text here; callers that must
  // tell them apart use hasAttribute first.
  return e.isNull() ? QString() : e.attribute(name);
}

QDomElement TCatalogFile::Entry(const QDomNode &node) const {
  // Comments between entries are refused too, since containers are read by position.
  if (!node.isElement())
    throw TCatalogError(ErrorAt(node, QStringLiteral("<%1> may hold only entry elements, found %2")
                                          .arg(node.parentNode().nodeName(), NodeKind(node))));
  return node.toElement();
}

QString TCatalogFolder::PathOf(const QString &href) const {
  QString relative = href;
  relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // No separator is added, so Folder must already end with a slash: "C:/cat/" and "video\x.xml"
  // give "C:/cat/video/x.xml".
  return Folder + relative;
}

TCatalogFile TCatalogFolder::Open(const QString &href) {
  TCatalogFile file(PathOf(href));
  // Counted after construction, so a file that throws is not included.
  ++FilesParsed;
  return file;
}
