#pragma once
// The log window: the whole session's log (UnitLogHistory), kept up to date
// while it is open; its text can be selected and copied. One per main
// window, made on first use; closing it only hides it.
#include <QWidget>

class QMenu;
class QPlainTextEdit;

class TLogWindowFM : public QWidget {
  Q_OBJECT
 public:
  explicit TLogWindowFM(QWidget *owner);
  ~TLogWindowFM() override;

  // The owner's log window (made when missing), filled and brought up.
  static TLogWindowFM *ShowFor(QWidget *owner);
  // Adds the menu item that opens the log window of owner.
  static void AddMenuItem(QMenu *menu, QWidget *owner);

  QPlainTextEdit *mmoLogHistory = nullptr;

 private:
  void Append(const QString &line);
  bool FPlaced = false;
};
