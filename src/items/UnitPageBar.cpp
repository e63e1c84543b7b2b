/*
 * Stacks collapsible pages in a column, each a box holding a title button and, once opened, a
 * frame. A click on a title toggles its page, and the open and close calls end in one refresh that
 * brings the widgets in line with the stored flags. Being open and being shown are separate flags,
 * so a hidden page keeps its open state. Pages are addressed by the index they got when added, and
 * calls with an invalid index do nothing.
 */
#include "UnitPageBar.h"

#include <QToolButton>
#include <QVBoxLayout>

TPageBar::TPageBar(QWidget *parent) : QWidget(parent) {
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(1);
  FLayout->addStretch(1);
}

// The height is also stored, so pages added later get it too.
void TPageBar::SetTitleHeight(int height) {
  FTitleHeight = height;
  for (TPage &page : FPages) page.Title->setFixedHeight(height);
}

int TPageBar::AddPage(const QString &title, TFrameFactory createFrame, bool shown) {
  const int index = PageCount();
  TPage page;
  page.Box = new QWidget(this);
  auto *boxLayout = new QVBoxLayout(page.Box);
  boxLayout->setContentsMargins(0, 0, 0, 0);
  boxLayout->setSpacing(0);
  page.Title = new QToolButton(page.Box);
  page.Title->setObjectName(QStringLiteral("PageTitle%1").arg(index));
  page.Title->setText(title);
  page.Title->setFixedHeight(FTitleHeight);
  page.Title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  page.Title->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  page.Title->setAutoRaise(false);
  boxLayout->addWidget(page.Title);
  page.Create = std::move(createFrame);
  page.Shown = shown;
  // Captures the index, not the page: the vector may move its elements as it grows, while an index
  // stays valid because pages are only appended.
  connect(page.Title, &QToolButton::clicked, this, [this, index] { TogglePage(index); });
  // The stretch stays last so the pages stack from the top.
  FLayout->insertWidget(FLayout->count() - 1, page.Box);
  FPages.push_back(std::move(page));
  UpdatePage(index);
  return index;
}

void TPageBar::OpenPage(int index) {
  if (!Valid(index)) return;
  TPage &page = FPages[index];
  // A factory that returns nullptr leaves the page open without a frame, and the next OpenPage
  // asks it again.
  if (!page.Frame && page.Create) {
    page.Frame = page.Create();
    if (page.Frame) {
      page.Frame->setParent(page.Box);
      page.Box->layout()->addWidget(page.Frame);
    }
  }
  const bool changed = !page.Open;
  page.Open = true;
  UpdatePage(index);
  // Sent after the refresh, and only on a real change, so a handler sees the new state and
  // reopening an open page stays silent.
  if (changed) emit PageToggled(index, true);
}

void TPageBar::ClosePage(int index) {
  if (!Valid(index) || !FPages[index].Open) return;
  // The frame is only hidden, so its contents are still there when the page opens again.
  FPages[index].Open = false;
  UpdatePage(index);
  emit PageToggled(index, false);
}

void TPageBar::TogglePage(int index) {
  if (PageOpen(index)) ClosePage(index);
  else OpenPage(index);
}

bool TPageBar::PageOpen(int index) const { return Valid(index) && FPages[index].Open; }

void TPageBar::SetPageShown(int index, bool shown) {
  if (!Valid(index)) return;
  FPages[index].Shown = shown;
  UpdatePage(index);
}

bool TPageBar::PageShown(int index) const { return Valid(index) && FPages[index].Shown; }
QWidget *TPageBar::PageFrame(int index) const { return Valid(index) ? FPages[index].Frame : nullptr; }
QToolButton *TPageBar::PageTitle(int index) const { return Valid(index) ? FPages[index].Title : nullptr; }

// Expects a valid index; the callers check it.
void TPageBar::UpdatePage(int index) {
  TPage &page = FPages[index];
  page.Title->setArrowType(page.Open ? Qt::DownArrow : Qt::RightArrow);
  if (page.Frame) page.Frame->setVisible(page.Open);
  page.Box->setVisible(page.Shown);
  adjustSize();
}
