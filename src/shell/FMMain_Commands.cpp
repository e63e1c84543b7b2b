// The handlers of the main window's commands and its two data-hub listeners.
#include "FMMain.h"

#include <QAction>

void TMainApp::actAddFileExecute() {}
void TMainApp::actAddDicExecute() {}
void TMainApp::actRmvItemExecute() {}
void TMainApp::actClearAllExecute() {}
void TMainApp::actItemPropertyExecute() {}
void TMainApp::actSelectAllExecute() {}
void TMainApp::actUnSelectExecute() {}
void TMainApp::actConvertExecute() {}
void TMainApp::actCvtPauseExecute() {}
void TMainApp::actCvtStopExecute() {}
void TMainApp::actClipExecute() {}
void TMainApp::actEffectExecute() {}
void TMainApp::actPopupCvtWndExecute() {}
void TMainApp::actAboutUsExecute() {}
void TMainApp::actHelpOnlineExecute() {}
void TMainApp::actContactUsExecute() {}
void TMainApp::SetPauseIcon(int index) { FPauseIcon = index; }
void TMainApp::OpenEffectsEditor(int, bool) {}
