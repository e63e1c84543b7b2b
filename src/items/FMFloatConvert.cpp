#include "FMFloatConvert.h"

#include <QFont>

QString TFloatConvertForm::LastCategoryText;
QString TFloatConvertForm::LastProfileText;

TFloatConvertForm::TFloatConvertForm(QWidget *parent) : QWidget(parent) {}
void TFloatConvertForm::PopupAt(const QPoint &) {}
void TFloatConvertForm::ShowCategory(const QString &) {}
void TFloatConvertForm::lstProfilesClick() {}
QString TFloatConvertForm::GbkPrefix(const QString &text, int) { return text; }
QString TFloatConvertForm::DescriptionLine(const QString &desc, const QFont &) { return desc; }
QFont TFloatConvertForm::WindowFont() { return QFont(); }
QFont TFloatConvertForm::ListFont() { return QFont(); }
TProfile *TFloatConvertForm::ProfileOf(const QListWidgetItem *) { return nullptr; }
bool TFloatConvertForm::eventFilter(QObject *w, QEvent *e) { return QWidget::eventFilter(w, e); }
void TFloatConvertForm::showEvent(QShowEvent *e) { QWidget::showEvent(e); }
void TFloatConvertForm::keyPressEvent(QKeyEvent *e) { QWidget::keyPressEvent(e); }
void TFloatConvertForm::CreateControls() {}
void TFloatConvertForm::FormShow() {}
void TFloatConvertForm::lstCatelogMouseMove(const QPoint &) {}
void TFloatConvertForm::lstProfilesMouseMove(const QPoint &) {}
void TFloatConvertForm::tmrScrollUPTimer() {}
void TFloatConvertForm::tmrSrollDownTimer() {}
void TFloatConvertForm::UpdateScrollButtons() {}
