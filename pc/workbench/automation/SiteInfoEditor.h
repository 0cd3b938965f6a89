#pragma once
// The site information window on Qt: the fields of SiteInfoPresenter, the stream identity grid on the
// grid's table view (a click, F2 or a key edits an identity; Enter or Tab takes the text over and
// moves on, Escape keeps the cell as it was), "Copy to Clipboard".
#include "ChildWindows.h"
#include "SiteInfoPresenter.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace workbench::automation {

class SiteInfoWidget;

class SiteInfoEditor : public EditorWindow {
 public:
  struct Places {
    const IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    std::function<void(std::int32_t)> helpTopic;  // may be empty
    // A right click in the grid: the window becomes the active editor and the export popup opens.
    std::function<void(EditorWindow&)> popup;
  };
  explicit SiteInfoEditor(Places places);
  ~SiteInfoEditor() override;

  void SetLUI() override;
  std::int32_t GetLUI() override;
  void CopyToClipboard() override;
  void Show() override;

  QWidget* widget() const;
  automation::SiteInfoPresenter& Form() { return form_; }

 private:
  friend class SiteInfoWidget;
  void showControls();
  void readControls();

  Places p_;
  automation::SiteInfoPresenter form_;
  QPointer<SiteInfoWidget> widget_;
};

}  // namespace workbench::automation
