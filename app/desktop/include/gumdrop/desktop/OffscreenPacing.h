// Keeps a GL renderer without a display from running ahead of its driver.
//
// With SDL's offscreen video driver a GL renderer draws into a buffer that presenting never
// swaps, so nothing ever waits for the driver to finish a frame: it keeps queuing frames, and the
// memory they hold, as long as the run lasts (about 2 MB a frame on the software GL driver, to
// over 1.5 GB). A display's swap would hold the program back; here, after each present, the
// pacer waits until the frame kInFlight frames back is finished (a GL fence), so the driver
// works on a few frames while the next are prepared and never more. Without fences it waits for
// each frame itself (glFinish).
//
// On a display, or with a renderer that doesn't draw through GL, it does nothing.
#pragma once

struct SDL_Renderer;

namespace gumdrop::desktop {

class OffscreenPacing {
 public:
  /// Call after the renderer is made, on the thread that draws.
  explicit OffscreenPacing(SDL_Renderer* renderer);
  ~OffscreenPacing();
  OffscreenPacing(const OffscreenPacing&) = delete;
  OffscreenPacing& operator=(const OffscreenPacing&) = delete;

  /// Whether it paces at all, and how (for the log).
  bool active() const { return mode_ != Mode::Off; }
  const char* how() const;

  static constexpr int kInFlight = 2;

  /// After presenting a frame.
  void AfterPresent();

 private:
  enum class Mode { Off, Fence, Finish };
  using Fn = void*;
  Mode mode_ = Mode::Off;
  Fn fenceSync_ = nullptr, clientWaitSync_ = nullptr, deleteSync_ = nullptr, flush_ = nullptr,
     finish_ = nullptr;
  void* pending_[kInFlight] = {};  // the fences of the last frames, oldest at next_
  int next_ = 0;
};

}  // namespace gumdrop::desktop
