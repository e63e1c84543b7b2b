// The effects editor: its window, opening, loading the item's effects,
// "完成", "清除所有特效" and closing. The pages and the player controls are
// in FMEffects_Trim/_Crop/_WaterMark/_Player.cpp.
#include "FMEffects.h"

#include "FFPlayer.h"
#include "UnitCropBox.h"
#include "UnitFontDialog.h"
#include "UnitIconButton.h"
#include "UnitPfDataAdapter.h"
#include "UnitTools.h"
#include "UnitTrackBar.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>

namespace {
QWidget *BlackPanel(QWidget *parent, const char *name, const QRect &bounds) {
  auto *panel = new QLabel(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setGeometry(bounds);
  panel->setAutoFillBackground(true);
  QPalette pal = panel->palette();
  pal.setColor(QPalette::Window, Qt::black);
  pal.setColor(QPalette::WindowText, QColor(192, 192, 192));
  panel->setPalette(pal);
  return panel;
}

QWidget *MaskPanel(QWidget *parent, const char *name, const QColor &color) {
  auto *mask = new QWidget(parent);
  mask->setObjectName(QString::fromLatin1(name));
  mask->setAutoFillBackground(true);
  QPalette pal = mask->palette();
  pal.setColor(QPalette::Window, color);
  mask->setPalette(pal);
  mask->setGeometry(0, 0, 0, 0);
  return mask;
}
}  // namespace

TEffectForm::TEffectForm(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("EffectForm"));
  setWindowTitle(tr("编辑影片效果"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(740, 573);
  setModal(true);
  BuildWindow();
  FFPlayer = new TFFPlayer(this);
  ConnectPlayer();
  FPageIndex = 0;
  // Ticking the box runs its click handling: text box and font button on,
  // the sample label shown at the area's top-left corner.
  chkAlowWM->setChecked(true);
}

TEffectForm::~TEffectForm() {
  // The player goes before the panel it draws into; its destructor waits.
  delete FFPlayer;
  FFPlayer = nullptr;
}

bool TEffectForm::Execute(TMediaInfo *item, QWidget *parent, int pageIndex) {
  TEffectForm form(parent);
  form.FPageIndex = pageIndex;
  form.SetShowItem(item);
  if (parent) {
    const QRect outer = parent->window()->frameGeometry();
    form.move(outer.center() - form.rect().center());
  }
  form.exec();
  return form.Finished();
}

void TEffectForm::BuildWindow() {
  lblOVdo = new QLabel(tr("视频预览区"), this);
  lblOVdo->setObjectName(QStringLiteral("lblOVdo"));
  lblOVdo->setGeometry(12, 8, 200, 18);
  spnlOriginalVdo = BlackPanel(this, "spnlOriginalVdo", QRect(12, 28, PW, PH));
  // The masks lie over the picture, which the player may letterbox.
  FMaskArea = new QWidget(spnlOriginalVdo);
  FMaskArea->setObjectName(QStringLiteral("FMaskArea"));
  FMaskArea->setAttribute(Qt::WA_TransparentForMouseEvents);
  FMaskArea->setGeometry(0, 0, PW, PH);
  spnlhideTop = MaskPanel(FMaskArea, "spnlhideTop", QColor(58, 58, 58));
  spnlhideLeft = MaskPanel(FMaskArea, "spnlhideLeft", QColor(58, 58, 58));
  spnlhideRight = MaskPanel(FMaskArea, "spnlhideRight", Qt::black);
  spnlhideBtm = MaskPanel(FMaskArea, "spnlhideBtm", QColor(58, 58, 58));
  sbtbtnCanPlay = new QToolButton(spnlOriginalVdo);
  sbtbtnCanPlay->setObjectName(QStringLiteral("sbtbtnCanPlay"));
  sbtbtnCanPlay->setToolTip(tr("开始播放"));
  sbtbtnCanPlay->setCursor(Qt::PointingHandCursor);
  sbtbtnCanPlay->setAutoRaise(true);
  sbtbtnCanPlay->setIcon(TIconButton::BigPlayIcon());
  sbtbtnCanPlay->setIconSize(QSize(70, 70));
  sbtbtnCanPlay->setGeometry((PW - 70) / 2, (PH - 70) / 2, 70, 70);
  sbtbtnCanPlay->hide();

  lblEVdo = new QLabel(tr("视频编辑区"), this);
  lblEVdo->setObjectName(QStringLiteral("lblEVdo"));
  lblEVdo->setGeometry(383, 8, 200, 18);
  spnlOpparea = static_cast<QLabel *>(BlackPanel(this, "spnlOpparea", QRect(383, 28, PW, PH)));
  spnlOpparea->setText(tr("实际影片效果根据不同分辨率而定"));
  spnlOpparea->setAlignment(Qt::AlignCenter);
  // The box works on the picture's place in the panel (FCropArea), the same
  // rectangle the player shows the picture in on the video panel.
  FCropArea = new QWidget(spnlOpparea);
  FCropArea->setObjectName(QStringLiteral("FCropArea"));
  FCropArea->setGeometry(0, 0, PW, PH);
  // Bottom to top: the sample watermark, the band, the box.
  lblWMInfo = new QLabel(FCropArea);
  Shape1 = new TRubberBand(FCropArea);
  Shape1->hide();
  pbPreview = new TCropBox(FCropArea);
  pbPreview->setGeometry(0, 0, PW, PH);
  connect(pbPreview, &TCropBox::MouseDown, this, &TEffectForm::pbPreviewMouseDown);
  connect(pbPreview, &TCropBox::MouseMove, this, &TEffectForm::pbPreviewMouseMove);
  connect(pbPreview, &TCropBox::MouseUp, this, &TEffectForm::pbPreviewMouseUp);

  BuildPlayerRow();

  lTSPageEffect = new QTabWidget(this);
  lTSPageEffect->setObjectName(QStringLiteral("lTSPageEffect"));
  lTSPageEffect->setGeometry(15, 372, 710, 121);
  tsDuration = new QWidget;
  tsDuration->setObjectName(QStringLiteral("tsDuration"));
  tsMargin = new QWidget;
  tsMargin->setObjectName(QStringLiteral("tsMargin"));
  tsWarterM = new QWidget;
  tsWarterM->setObjectName(QStringLiteral("tsWarterM"));
  lTSPageEffect->addTab(tsDuration, tr("  时长编辑  "));
  lTSPageEffect->addTab(tsMargin, tr("  图像剪辑  "));
  lTSPageEffect->addTab(tsWarterM, tr("  水印效果  "));
  BuildTrimPage();
  BuildCropPage();
  BuildWaterMarkPage();

  btnAllEffect = new QPushButton(tr("完成"), this);
  btnAllEffect->setObjectName(QStringLiteral("btnAllEffect"));
  btnAllEffect->setGeometry(515, 520, 95, 30);
  btnAllEffect->setAutoDefault(false);
  btnClearall = new QPushButton(tr("清除所有特效"), this);
  btnClearall->setObjectName(QStringLiteral("btnClearall"));
  btnClearall->setGeometry(620, 520, 105, 30);
  btnClearall->setAutoDefault(false);
  connect(btnAllEffect, &QPushButton::clicked, this, &TEffectForm::btnAllEffectClick);
  connect(btnClearall, &QPushButton::clicked, this, &TEffectForm::btnClearallClick);
}

void TEffectForm::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (FShown) return;
  FShown = true;
  FormShow();
}

void TEffectForm::FormShow() {
  TMediaInfo *item = FShowItem ? FShowItem : (PfDataAdapter ? PfDataAdapter->CurrentMedia : nullptr);
  if (!item) return;
  FItem = item;
  if (FFPlayer->OpenAndPlay(FItem->FilePath, spnlOriginalVdo, false))
    EnablePlayControls(true);
  else if (PfDataAdapter)
    PfDataAdapter->AddLog(FFPlayer->LastErrorText());
  LoadEffects();
}

// Every stored effect shows, applied or not: the conversion uses each one
// the item holds.
void TEffectForm::LoadEffects() {
  lTSPageEffect->setCurrentIndex(FPageIndex);
  if (!FItem) return;
  if (FItem->DurationEft) LoadTrim();
  if (FItem->CropEft) LoadCrop();
  LoadWaterMark();
}

void TEffectForm::EnablePlayControls(bool enabled) {
  for (QWidget *w : {static_cast<QWidget *>(strckbrProcess), static_cast<QWidget *>(btnPlayPause),
                     static_cast<QWidget *>(btnStop), static_cast<QWidget *>(strckbrVolumn),
                     static_cast<QWidget *>(btnSilent), static_cast<QWidget *>(btnSetEnd),
                     static_cast<QWidget *>(btnSetBegin)})
    w->setEnabled(enabled);
}

void TEffectForm::btnAllEffectClick() {
  if (sbtbtnDuraOK->isEnabled()) ApplyDuration();
  if (sbtbtnMarOK->isEnabled()) ApplyCrop();
  if (sbtbtnWMOK->isEnabled()) ApplyWaterMark();
  FFinished = true;
  accept();
}

void TEffectForm::btnClearallClick() {
  ResetDuration();
  ResetCrop();
  ResetWaterMark();
}

bool TEffectForm::FormCloseQuery() {
  if (FFPlayer) {
    FFPlayer->StopPlayback(true);
    // Forgotten, not freed: it stays a child of the window and goes with it.
    FFPlayer->OnFileOpen = nullptr;
    FFPlayer->OnPosition = nullptr;
  }
  return true;
}

void TEffectForm::done(int result) {
  if (FClosing) return;  // the stop below handles events; a second close waits for it
  FClosing = true;
  FormCloseQuery();
  FClosing = false;
  QDialog::done(result);
}
