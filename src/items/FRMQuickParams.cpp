#include "FRMQuickParams.h"

TQuickParamsFrm::TQuickParamsFrm(QWidget *parent) : QFrame(parent) {}
void TQuickParamsFrm::ProfileChanged(TProfile *) {}
void TQuickParamsFrm::CurrentItemChanged(TMediaInfo *) {}
void TQuickParamsFrm::ResetControlsState(bool, bool) {}
void TQuickParamsFrm::FillControlData() {}
int TQuickParamsFrm::QualityIndex(const std::optional<QStringList> &, const QString &, const QString &) { return -1; }
void TQuickParamsFrm::cbbScreenChange() {}
void TQuickParamsFrm::cbbFrmSizeChange() {}
void TQuickParamsFrm::cbbVQualityChange() {}
void TQuickParamsFrm::cbbAQualityChange() {}
