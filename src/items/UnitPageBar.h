#pragma once
// A column of collapsible pages: each page has a title bar that opens and
// closes it, independently of the others (any number may be open at once).
// A page's frame is made by its factory the first time the page is opened,
// so a page that is never opened costs nothing. The bar owns the frames.
#include <QWidget>

#include <functional>
#include <vector>

class QToolButton;
class QVBoxLayout;

class TPageBar : public QWidget {
  Q_OBJECT
 public:
  using TFrameFactory = std::function<QWidget *()>;

  explicit TPageBar(QWidget *parent = nullptr);

  int TitleHeight() const { return FTitleHeight; }
  void SetTitleHeight(int height);

  // Appends a page; shown says whether the page is on the bar at all.
  int AddPage(const QString &title, TFrameFactory createFrame, bool shown = true);
  int PageCount() const { return int(FPages.size()); }

  void OpenPage(int index);    // creates the frame on first use
  void ClosePage(int index);
  void TogglePage(int index);
  bool PageOpen(int index) const;

  // Shows or hides the whole page (title and, while open, its frame).
  void SetPageShown(int index, bool shown);
  bool PageShown(int index) const;

  QWidget *PageFrame(int index) const;       // nullptr until first opened
  QToolButton *PageTitle(int index) const;

 signals:
  void PageToggled(int index, bool open);

 private:
  struct TPage {
    QWidget *Box = nullptr;      // title and frame
    QToolButton *Title = nullptr;
    QWidget *Frame = nullptr;
    TFrameFactory Create;
    bool Open = false;
    bool Shown = true;
  };
  bool Valid(int index) const { return index >= 0 && index < PageCount(); }
  void UpdatePage(int index);

  std::vector<TPage> FPages;
  QVBoxLayout *FLayout = nullptr;
  int FTitleHeight = 26;
};
