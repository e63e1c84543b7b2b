#pragma once
// A font dialog that also chooses the text colour: it starts from a font and
// a colour and returns whether the user confirmed.
#include <QColor>
#include <QDialog>
#include <QFont>

class QFontDialog;
class QPushButton;

class TFontColorDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFontColorDialog(QWidget *parent = nullptr);

  QFont Font() const;
  void SetFont(const QFont &font);
  QColor Color() const { return FColor; }
  void SetColor(const QColor &color);
  // Modal; true when the user confirmed.
  bool Execute();

  QFontDialog *FontPicker = nullptr;
  QPushButton *btnColor = nullptr;

 private:
  void PickColor();
  QColor FColor = Qt::black;
};
