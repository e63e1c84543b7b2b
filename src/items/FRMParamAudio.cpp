#include "FRMParamAudio.h"

TParamAudioFrm::TParamAudioFrm(QWidget *parent) : QFrame(parent) {}
void TParamAudioFrm::FillAudio() {}
void TParamAudioFrm::FillAudioSubItemData() {}
void TParamAudioFrm::ResetAudio(bool, bool) {}
void TParamAudioFrm::cbbACdcChange() {}
void TParamAudioFrm::cbbSRateChange() {}
void TParamAudioFrm::cbbABitrateChange() {}
void TParamAudioFrm::cbbAChanelChange() {}
void TParamAudioFrm::cbbVolumnChange() {}
void TParamAudioFrm::resizeEvent(QResizeEvent *) {}
