#include "FRMAllParams.h"

TAllParamsFrm::TAllParamsFrm(QWidget *parent) : QFrame(parent) {}
void TAllParamsFrm::ConnectQuickParams(TQuickParamsFrm *) {}
void TAllParamsFrm::ProfileChanged(TProfile *) {}
void TAllParamsFrm::CurrentItemChanged(TMediaInfo *) {}
void TAllParamsFrm::UpdateMetadataPage() {}
void TAllParamsFrm::FillPages() {}
void TAllParamsFrm::ResetPages(bool, bool) {}
void TAllParamsFrm::RefreshVideoPage() {}
void TAllParamsFrm::RefreshAudioPage() {}
TParamCommenFrm *TAllParamsFrm::CommonPage() const { return nullptr; }
TParamVideoFrm *TAllParamsFrm::VideoPage() const { return nullptr; }
TParamAudioFrm *TAllParamsFrm::AudioPage() const { return nullptr; }
TParamMetadataFrm *TAllParamsFrm::MetadataPage() const { return nullptr; }
QWidget *TAllParamsFrm::sfrmbrParamsItems0CreateFrame() { return nullptr; }
QWidget *TAllParamsFrm::sfrmbrParamsItems1CreateFrame() { return nullptr; }
QWidget *TAllParamsFrm::sfrmbrParamsItems2CreateFrame() { return nullptr; }
QWidget *TAllParamsFrm::sfrmbrParamsItems3CreateFrame() { return nullptr; }
