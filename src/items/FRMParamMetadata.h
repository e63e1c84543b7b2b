#pragma once
// Page " 标签数据设置": shown only for profiles that declare metadata. Nothing
// in the program reads or writes metadata values, so the page is empty.
#include <QFrame>

class TParamMetadataFrm : public QFrame {
  Q_OBJECT
 public:
  static constexpr int DesignWidth = 216;
  static constexpr int DesignHeight = 240;
  explicit TParamMetadataFrm(QWidget *parent = nullptr);
};
