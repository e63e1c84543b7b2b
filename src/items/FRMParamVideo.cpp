#include "FRMParamVideo.h"

#include <QComboBox>

void TStripesBox::PaintStripes(QPainter &, int) {}
void TStripesBox::paintEvent(QPaintEvent *) {}
TParamVideoFrm::TParamVideoFrm(QWidget *parent) : QFrame(parent) {}
void TParamVideoFrm::FillVideo() {}
void TParamVideoFrm::FillVideoSubItems() {}
void TParamVideoFrm::ResetVideo(bool, bool) {}
void TParamVideoFrm::cbbVCdecChange() {}
void TParamVideoFrm::cbbFrmSizeChange() {}
void TParamVideoFrm::cbbBitrateChange() {}
void TParamVideoFrm::cbbFRateChange() {}
void TParamVideoFrm::cbbZoomChange() {}
void TParamVideoFrm::cbbScreenChange() {}
void TParamVideoFrm::resizeEvent(QResizeEvent *) {}
QList<QComboBox *> TParamVideoFrm::ValueLists() const { return {}; }
