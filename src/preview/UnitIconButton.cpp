/*
 * Shows pictures from UnitIcons on a flat tool button, chosen by index.
 */
#include "UnitIconButton.h"

#include "UnitIcons.h"

#include <QIcon>

TIconButton::TIconButton(int imageIndex, QWidget *parent) : QToolButton(parent) {
  setAutoRaise(true);
  setIconSize(QSize(16, 16));
  SetImageIndex(imageIndex);
}

void TIconButton::SetImageIndex(int index) {
  // FImageIndex starts at -1, so the constructor's call with 0 or more gets past this test.
  if (index == FImageIndex) return;
  FImageIndex = index;
  setIcon(PlayerIcon(index));
}

QIcon TIconButton::PlayerIcon(int index) { return UnitIcons::Control16Icon(index); }

QIcon TIconButton::BigPlayIcon() { return QIcon(UnitIcons::PlayBig()); }
