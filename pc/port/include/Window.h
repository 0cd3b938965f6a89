#pragma once
// The window a caller names to a blocking helper: the helper disables it while it waits, shows the
// wait cursor and puts everything back afterwards. The Qt program gives its own; tests use
// ManualWindow.
namespace pcport {

class Window {
 public:
  virtual ~Window() = default;
  virtual void setEnabled(bool enabled) = 0;
  virtual bool isEnabled() const = 0;
  // Shows the wait cursor; the first call after restoreCursor() remembers the cursor it replaces.
  virtual void showWaitCursor() = 0;
  // Puts back the cursor that was shown before the wait cursor.
  virtual void restoreCursor() = 0;
};

// Records what a helper did to its window.
class ManualWindow : public Window {
 public:
  void setEnabled(bool enabled) override;
  bool isEnabled() const override { return enabled_; }
  void showWaitCursor() override;
  void restoreCursor() override;

  bool waitCursorShown() const { return waitCursor_; }
  int waitCursorCalls() const { return waitCursorCalls_; }
  int restoreCalls() const { return restoreCalls_; }
  int disableCalls() const { return disableCalls_; }

 private:
  bool enabled_ = true;
  bool waitCursor_ = false;
  int waitCursorCalls_ = 0;
  int restoreCalls_ = 0;
  int disableCalls_ = 0;
};

}  // namespace pcport
