#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_painter.h"
#include "platform/core/backend.h"
#include "platform/core/log.h"
#include "platform/render/retained_painter.h"
#include "platform/render/scene_renderer.h"

namespace engine {

struct SdlBackendOptions {
  int width = 540, height = 960;  // window size in screen points
  std::optional<int> x, y;        // its place on the desktop (kept only where a display shows it)
  bool fullScreen = false;        // on the whole display (the size above is for leaving it)
  bool offscreen = false;         // no window: SDL's software renderer draws into memory
  bool drawEveryFrame = true;     // false: draw only frames that a screenshot asks for
  bool software = false;          // force the software renderer
  bool asyncLoads = true;         // rasterise pictures in the background (never for screenshots)
  bool keepPixels = true;         // software drawing: redraw only what changed since the last frame
  bool vsync = true;              // presenting waits for the display (off: the caller paces frames)
  // Shapes as triangles (a GPU's way) or rasterised on the CPU; unset: as the renderer suits.
  std::optional<bool> shapeGeometry;
  std::string title = "Merge Duel";
  std::string contentFolder;
};

// The desktop runtime: a resizable portrait window letterboxed to 9:16, SDL_Renderer drawing,
// the mouse or first touch as the pointer, and app lifecycle pauses.
class SdlBackend : public Backend {
 public:
  // Null with the reason when no window can be made (no display, for example).
  // `log` takes what goes wrong until SetLog names the engine's log.
  static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options, Log& log, std::string* error);
  ~SdlBackend() override;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;

  Vector2 ScreenSize() const override {
    return {static_cast<float>(viewport_.w), static_cast<float>(viewport_.h)};
  }
  void Render(Engine& engine) override;
  bool PicturesShown(Engine& engine, const GameObject& root) override;
  bool RequestScreenshot(const std::string& path, std::string* error) override;

  // Handles window and input events; false once the player has closed the window.
  bool PumpEvents();
  // In the background (phone) or minimised: the main loop stops running frames.
  bool paused() const { return paused_; }
  // Called with true when the player leaves the game (focus lost, minimised, backgrounded) and with
  // false on return; only on changes. A phone would pause the app here.
  void SetAwayHandler(std::function<void(bool away)> handler) { awayHandler_ = std::move(handler); }
  void SetVSync(bool on);
  // Whether presenting was asked to wait for the display (and the renderer took it).
  bool vsync() const { return vsync_; }
  // The display's refresh rate in frames a second, or 0 when the display does not say.
  int RefreshRate() const;
  // Full screen on the display, or back to the window it was (F11, Alt+Enter).
  void ToggleFullScreen();
  bool fullScreen() const;
  // The window out of full screen (its size and place, which the window manager may have changed)
  // and whether it is full screen now: what the next run opens.
  struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    bool fullScreen = false;
  };
  Placement placement() const;
  // Where errors go from now on: the run's log, once the engine exists.
  void SetLog(Log& log);
  // Off: frames run without drawing (steps between displayed frames); a screenshot still draws.
  void SetDrawing(bool on) { drawing_ = on; }
  // Empty when the last attempt to write `path` succeeded (or none was made); else the reason.
  std::string ScreenshotError(const std::string& path) const;
  const char* rendererName() const { return rendererName_.c_str(); }
  // Pictures drawn as missing so far: still loading, or failed to load.
  size_t pendingPictures() const { return painter_->pendingPictures(); }
  size_t missingPictures() const { return painter_->missingPictures(); }
  // Bytes handed to the renderer to upload so far (pixels of textures and shapes, vertices).
  SdlPainter::Uploads uploads() const { return painter_->uploads(); }
  // Seconds from a steady clock, for frame pacing.
  static double Now();
  // Sleeps until Now() reaches `deadline` (to the microsecond, not to the truncated millisecond).
  static void SleepUntil(double deadline);

 protected:
  void PollDevicePointer(std::vector<PointerEvent>& out) override;
  void PollDeviceKeys(std::vector<KeyEvent>& out) override;

 private:
  SdlBackend(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer,
             const SdlBackendOptions& options, Log& log);
  void UpdateViewport();
  // One pass of the scene into the viewport; `exact`: every picture at its exact size (screenshots).
  void DrawScene(Engine& engine, SDL_Surface* target, bool resized, bool exact);
  // Remembers the window's size and place while it is not full screen.
  void NoteWindowed();
  // Tells the away handler when the player has left (or come back) since it last heard.
  void UpdateAway();
  Vector2 ToViewport(float windowX, float windowY) const;
  bool SaveViewport(const std::string& path, std::string& error);

  SDL_Window* window_;    // null when drawing offscreen
  SDL_Surface* surface_;  // the offscreen target
  SDL_Renderer* renderer_;
  SdlBackendOptions options_;
  Log* log_;
  std::unique_ptr<SdlPainter> painter_;
  std::unique_ptr<RetainedPainter> retained_;  // software drawing, whose pixels stay between frames
  SceneRenderer sceneRenderer_;
  SDL_Rect viewport_{0, 0, 1, 1};
  SDL_Rect drawnViewport_{0, 0, 0, 0};  // and the output's size: what the kept pixels were drawn for
  int drawnOutputW_ = 0, drawnOutputH_ = 0;
  const void* drawnPixels_ = nullptr;
  bool exactFrame_ = false;
  bool software_ = false;  // SDL's software renderer, drawing into a surface we can reach  // the last frame
                           // drew every picture at its exact size (a screenshot)
  std::vector<PointerEvent> pending_;
  std::vector<KeyEvent> pendingKeys_;
  std::vector<std::string> screenshots_;
  std::map<std::string, std::string> screenshotErrors_;
  std::string rendererName_;
  SDL_FingerID finger_ = 0;
  bool fingerDown_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool away_ = false;
  std::function<void(bool)> awayHandler_;
  bool vsync_ = true;
  bool drawing_ = true;
  bool completeDrawn_ = false;  // a frame with every picture has been drawn
  Placement windowed_;
};

}  // namespace engine
