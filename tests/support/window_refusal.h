// Makes the creation of markup windows fail on the calling thread, the way a display driver
// that cannot make a window does: the window exists, has had WM_NCCREATE, and is destroyed
// again inside CreateWindowEx because its WM_CREATE fails.
#pragma once

class WindowCreationRefusal {
 public:
  // Refuses every "LaminaMarkupWindow" created on this thread while the object lives.
  WindowCreationRefusal();
  ~WindowCreationRefusal();
  WindowCreationRefusal(const WindowCreationRefusal&) = delete;
  WindowCreationRefusal& operator=(const WindowCreationRefusal&) = delete;

  // True when the hook is in place.
  bool Active() const { return hook_ != nullptr; }
  // How many windows were refused, and how many of those had their WM_NCCREATE and
  // WM_NCDESTROY (so the window's own procedure saw both).
  int Refused() const;
  int Destroyed() const;

 private:
  void* hook_ = nullptr;
};
