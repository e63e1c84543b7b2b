/*
 * Gives the empty page its name, starting size and minimum height.
 */
#include "FRMParamMetadata.h"

TParamMetadataFrm::TParamMetadataFrm(QWidget *parent) : QFrame(parent) {
  setObjectName(QStringLiteral("ParamMetadataFrm"));
  resize(DesignWidth, DesignHeight);
  setMinimumHeight(DesignHeight);
}
