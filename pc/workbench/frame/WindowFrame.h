#pragma once
// A window's frame as the workspace and the layouts reach it: its state (0 normal, 1 minimised,
// 2 maximised) and its Top, Left, Height and Width in twips. A child window's Top and Left are
// measured from the main window's client area, the main window's from the screen. The Qt windows
// give frames over their widgets; everything else (the tests' windows) keeps them in memory.
#include "Placement.h"

#include <cstdint>

namespace workbench {

constexpr std::int32_t kStateNormal = 0;
constexpr std::int32_t kStateMinimized = 1;
constexpr std::int32_t kStateMaximized = 2;

class WindowFrame {
 public:
  virtual ~WindowFrame() = default;
  virtual std::int32_t WindowState() const = 0;
  virtual void WindowState(std::int32_t state) = 0;
  // Twips; a window on a screen of another resolution than 96 dpi can give fractions.
  virtual double Top() const = 0;
  virtual double Left() const = 0;
  virtual double Height() const = 0;
  virtual double Width() const = 0;
  virtual void Top(double twips) = 0;
  virtual void Left(double twips) = 0;
  virtual void Height(double twips) = 0;
  virtual void Width(double twips) = 0;
  // False for a free dialog, a window that is no child of the main window.
  virtual bool IsChild() const { return true; }
  // Brought to the front with the focus.
  virtual void Activate() {}
  // Shown (the first time) and brought to the front; a frame held in memory has nothing to show.
  virtual void Show() {}
};

// The main window adds the size of its screen and of its client area (twips).
class MainWindowFrame : public WindowFrame {
 public:
  virtual double ScreenWidth() const = 0;
  virtual double ScreenHeight() const = 0;
  // The area the child windows stand in; 0 when not known.
  virtual double ClientWidth() const = 0;
  virtual double ClientHeight() const = 0;
  // The part of the screen a window may take (without panels and docks); the whole screen unless
  // the frame knows better.
  virtual ScreenArea AvailableArea() const {
    return {0, 0, static_cast<std::int32_t>(ScreenWidth()), static_cast<std::int32_t>(ScreenHeight())};
  }
};

// A frame held in memory.
class MemoryFrame : public WindowFrame {
 public:
  std::int32_t state = kStateNormal;
  double top = 0, left = 0, height = 0, width = 0;
  bool child = true;

  std::int32_t WindowState() const override { return state; }
  void WindowState(std::int32_t s) override { state = s; }
  double Top() const override { return top; }
  double Left() const override { return left; }
  double Height() const override { return height; }
  double Width() const override { return width; }
  void Top(double v) override { top = v; }
  void Left(double v) override { left = v; }
  void Height(double v) override { height = v; }
  void Width(double v) override { width = v; }
  bool IsChild() const override { return child; }
};

// The nearest integer, a half going to the even neighbour; held to the 32-bit range (NaN gives 0).
std::int32_t RoundHalfEven(double value);

}  // namespace workbench
