#include "FRMParamCommen.h"

TParamCommenFrm::TParamCommenFrm(QWidget *parent) : QFrame(parent) {}
void TParamCommenFrm::FillCommon() {}
void TParamCommenFrm::ResetCommon(bool, bool) {}
void TParamCommenFrm::cbbExtNameChange() {}
