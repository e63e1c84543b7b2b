#include "UnitPageBar.h"

#include <QToolButton>
#include <QVBoxLayout>

TPageBar::TPageBar(QWidget *parent) : QWidget(parent) {
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  FLayout->addStretch(1);
}
void TPageBar::SetTitleHeight(int height) { FTitleHeight = height; }
int TPageBar::AddPage(const QString &, TFrameFactory, bool) { return -1; }
void TPageBar::OpenPage(int) {}
void TPageBar::ClosePage(int) {}
void TPageBar::TogglePage(int) {}
bool TPageBar::PageOpen(int) const { return false; }
void TPageBar::SetPageShown(int, bool) {}
bool TPageBar::PageShown(int) const { return false; }
QWidget *TPageBar::PageFrame(int) const { return nullptr; }
QToolButton *TPageBar::PageTitle(int) const { return nullptr; }
void TPageBar::UpdatePage(int) {}
