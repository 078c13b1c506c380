/*
 * Paces the frame loop when SDL's "offscreen" video driver runs an OpenGL renderer, where no
 * display holds it back. The constructor picks a mode from the GL functions it can look up, and
 * under another driver or renderer it returns before picking one. AfterPresent then runs once per
 * presented frame and waits either for an older frame's fence or for all work so far.
 */
#include "gumdrop/desktop/OffscreenPacing.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <string>

namespace gumdrop::desktop {

namespace {
using FenceSync = GLsync(APIENTRY*)(GLenum, GLbitfield);
using ClientWaitSync = GLenum(APIENTRY*)(GLsync, GLbitfield, GLuint64);
using DeleteSync = void(APIENTRY*)(GLsync);
using Plain = void(APIENTRY*)();
constexpr GLuint64 kWaitNanoseconds = 100'000'000;  // per try; a frame takes far less
}  // namespace

OffscreenPacing::OffscreenPacing(SDL_Renderer* renderer) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "offscreen") return;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string(info.name).rfind("opengl", 0) != 0)
    return;
  if (!SDL_GL_GetCurrentContext()) return;
  finish_ = SDL_GL_GetProcAddress("glFinish");
  flush_ = SDL_GL_GetProcAddress("glFlush");
  // Fences are core from GL 3.2 and GLES 3.0, and an extension before.
  if (SDL_GL_ExtensionSupported("GL_ARB_sync") || SDL_GL_ExtensionSupported("GL_APPLE_sync") ||
      SDL_GL_ExtensionSupported("GL_OES_sync")) {
    // Looked up only once an extension is reported, since a non-null address alone doesn't prove
    // that the driver supports the function.
    fenceSync_ = SDL_GL_GetProcAddress("glFenceSync");
    clientWaitSync_ = SDL_GL_GetProcAddress("glClientWaitSync");
    deleteSync_ = SDL_GL_GetProcAddress("glDeleteSync");
  }
  if (fenceSync_ && clientWaitSync_ && deleteSync_ && flush_)
    mode_ = Mode::Fence;
  else if (finish_)
    mode_ = Mode::Finish;
}

// The fences belong to the GL context, so it must still exist and be current here.
OffscreenPacing::~OffscreenPacing() {
  for (void* fence : pending_)
    if (fence) reinterpret_cast<DeleteSync>(deleteSync_)(static_cast<GLsync>(fence));
}

const char* OffscreenPacing::how() const {
  switch (mode_) {
    case Mode::Fence:
      return "frames queued in the driver held to two: no display";
    case Mode::Finish:
      return "each frame is finished: no display";
    default:
      return "";
  }
}

void OffscreenPacing::AfterPresent() {
  if (mode_ == Mode::Finish) {
    reinterpret_cast<Plain>(finish_)();
    return;
  }
  if (mode_ != Mode::Fence) return;
  auto wait = reinterpret_cast<ClientWaitSync>(clientWaitSync_);
  // The ring slot about to be reused holds the oldest fence. With two slots, the third frame waits
  // for the first.
  void*& slot = pending_[next_];
  next_ = (next_ + 1) % kInFlight;
  if (slot) {
    GLsync oldest = static_cast<GLsync>(slot);
    GLenum r = GL_TIMEOUT_EXPIRED;
    while (r == GL_TIMEOUT_EXPIRED) r = wait(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
    reinterpret_cast<DeleteSync>(deleteSync_)(oldest);
    slot = nullptr;
    if (r == GL_WAIT_FAILED) {
      // A driver whose fences don't work: wait for each frame instead.
      mode_ = Mode::Finish;
      // This frame gets no fence, so it is finished here; fences left in other slots stay until
      // the destructor.
      reinterpret_cast<Plain>(finish_)();
      return;
    }
  }
  slot = reinterpret_cast<FenceSync>(fenceSync_)(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  reinterpret_cast<Plain>(flush_)();
}

}  // namespace gumdrop::desktop
