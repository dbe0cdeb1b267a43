#include "platform/backend/sdl/sdl_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "platform/backend/sdl/png_file.h"
#include "platform/backend/sdl/viewport.h"
#ifdef __EMSCRIPTEN__
#include "platform/backend/web/browser.h"
#endif
#include "platform/core/engine.h"
#include "platform/ui/graphic.h"

namespace engine {
namespace {

// The keys the game answers (engine::Key), by SDL's key codes.
// clang-format off
constexpr struct { SDL_Keycode code; Key key; } kKeys[] = {
    {SDLK_ESCAPE, Key::Escape}, {SDLK_AC_BACK, Key::Back}, {SDLK_RETURN, Key::Return},
    {SDLK_KP_ENTER, Key::KeypadEnter}, {SDLK_SPACE, Key::Space},
    {SDLK_0, Key::Digit0}, {SDLK_1, Key::Digit1}, {SDLK_2, Key::Digit2}, {SDLK_3, Key::Digit3},
    {SDLK_4, Key::Digit4}, {SDLK_5, Key::Digit5}, {SDLK_6, Key::Digit6}, {SDLK_7, Key::Digit7},
    {SDLK_8, Key::Digit8}, {SDLK_9, Key::Digit9}, {SDLK_MINUS, Key::Minus}, {SDLK_EQUALS, Key::Equals},
    {SDLK_F11, Key::F11},
};
// clang-format on

bool OnSomeDisplay(int x, int y) {
  const SDL_Point point{x, y};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i)
    if (SDL_Rect bounds{}; SDL_GetDisplayBounds(i, &bounds) == 0 && SDL_PointInRect(&point, &bounds))
      return true;
  return false;
}

std::optional<KeyEvent> KeyPress(const SDL_KeyboardEvent& e) {
  if (e.repeat) return std::nullopt;  // a held key presses once
  for (const auto& k : kKeys)
    if (k.code == e.keysym.sym) {
      KeyEvent press;
      press.key = k.key;
      press.alt = (e.keysym.mod & KMOD_ALT) != 0;
      return press;
    }
  return std::nullopt;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlBackendOptions& options, Log& log,
                                               std::string* error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (options.offscreen) {
    // Straight into memory: no display, no video driver, nothing presented. Opaque pixels, like a
    // window's surface: SDL blends and scales onto a surface with alpha by other paths, so frames
    // drawn here would differ from the window's by a shade at every soft edge.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer) {
      if (error) *error = std::string("cannot draw offscreen: ") + SDL_GetError();
      SDL_FreeSurface(surface);
      return nullptr;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log.Error(std::string("images: ") + IMG_GetError());
    return std::unique_ptr<SdlBackend>(new SdlBackend(nullptr, surface, renderer, options, log));
  }
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
  // A display with a scale factor gives the window more pixels than points (SDL_WINDOW_ALLOW_HIGHDPI
  // below); on Windows only when the program says it minds the scale, else Windows stretches it.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
#if defined(__linux__) && !defined(__ANDROID__)
  // A desktop session names its display; without one, say so instead of probing every driver.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    if (error) *error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  // Without a display SDL may settle for a driver that shows nothing; that is no window either.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver.empty() || driver == "offscreen" || driver == "dummy") {
    if (error) *error = "no display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  const Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                       (options.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  // A remembered place counts only where a display still shows the window's middle.
  SdlBackendOptions placed = options;
  if (!placed.x || !placed.y || !OnSomeDisplay(*placed.x + placed.width / 2, *placed.y + placed.height / 2))
    placed.x = placed.y = std::nullopt;
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), placed.x.value_or(SDL_WINDOWPOS_CENTERED),
                       placed.y.value_or(SDL_WINDOWPOS_CENTERED), options.width, options.height, flags);
  if (!window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 180, 320);
  SDL_Renderer* renderer = nullptr;
  if (!options.software) {
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer)
      log.Info(std::string("no hardware renderer (") + SDL_GetError() + "); drawing in software");
  }
  if (!renderer) {
    // Else X11 presents the software renderer's frames through GL, for several times the CPU.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    if (error) *error = std::string("cannot draw: ") + SDL_GetError();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) log.Error(std::string("images: ") + IMG_GetError());
  return std::unique_ptr<SdlBackend>(new SdlBackend(window, nullptr, renderer, placed, log));
}

SdlBackend::SdlBackend(SDL_Window* window, SDL_Surface* surface, SDL_Renderer* renderer,
                       const SdlBackendOptions& options, Log& log)
    : window_(window), surface_(surface), renderer_(renderer), options_(options), log_(&log) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_, &info) == 0) rendererName_ = info.name;
  painter_ = std::make_unique<SdlPainter>(renderer_, options_.contentFolder, log);
  painter_->SetAsyncLoads(options_.asyncLoads);
  software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (options_.shapeGeometry) painter_->SetShapeGeometry(*options_.shapeGeometry);
  if (options_.keepPixels && software_ && !painter_->shapeGeometry())
    retained_ = std::make_unique<RetainedPainter>(*painter_);
  UpdateViewport();
  // A window that opens full screen comes back to the size asked for, where it was, or centred.
  windowed_.width = options_.width;
  windowed_.height = options_.height;
  if (options_.x && options_.y) {
    windowed_.x = *options_.x;
    windowed_.y = *options_.y;
  } else if (SDL_Rect display{};
             window_ &&
             SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) == 0) {
    windowed_.x = display.x + (display.w - options_.width) / 2;
    windowed_.y = display.y + (display.h - options_.height) / 2;
  }
  NoteWindowed();
  if (window_) {
    const Placement at = placement();
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    const bool scaled = !at.fullScreen && (pw != at.width || ph != at.height);
    log.Info("window " + std::to_string(at.width) + "x" + std::to_string(at.height) + " at (" +
             std::to_string(at.x) + ", " + std::to_string(at.y) + ")" +
             (at.fullScreen ? ", full screen" : "") +
             (scaled ? ", drawn at " + std::to_string(pw) + "x" + std::to_string(ph) + " pixels" : ""));
  }
  // The renderer is made waiting for the display; a caller that paces frames itself turns that off.
  vsync_ = window_ && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  if (window_) SetVSync(options_.vsync);
  if (window_) {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(renderer_, &pw, &ph);
    log.Info("renderer " + rendererName_ + ", drawable " + std::to_string(pw) + "x" + std::to_string(ph) +
             ", vsync " + (vsync_ ? "on" : "off") +
             (painter_->shapeGeometry() ? ", shapes as triangles" : ", shapes rasterised"));
  }
#ifdef __EMSCRIPTEN__
  // A hidden tab runs no frames, so leaving is heard at once, and the save it writes is copied into
  // the browser's storage before the page may go.
  if (window_)
    browser::WatchVisibility([this](bool hidden) {
      paused_ = hidden;
      UpdateAway();
      if (hidden) browser::PersistData();
    });
#endif
}

// Order matters: the painter's textures belong to the renderer, and the renderer draws into the
// window or surface, so each goes before what it depends on.
SdlBackend::~SdlBackend() {
  painter_.reset();
  SDL_DestroyRenderer(renderer_);
  IMG_Quit();
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
  SDL_FreeSurface(surface_);
}

// The counter's starting point is arbitrary, so only the difference between two readings means
// anything.
double SdlBackend::Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlBackend::SleepUntil(double deadline) {
  // A sleep may end early (a signal) or a little late; the clock decides when it is over.
  for (double left = deadline - Now(); left > 0; left = deadline - Now())
    std::this_thread::sleep_for(std::chrono::duration<double>(left));
}

int SdlBackend::RefreshRate() const {
  SDL_DisplayMode mode{};
  if (!window_ || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
  return std::max(0, mode.refresh_rate);
}

void SdlBackend::SetLog(Log& log) {
  log_ = &log;
  painter_->SetLog(log);
}

void SdlBackend::SetVSync(bool on) {
#ifdef __EMSCRIPTEN__
  // Every frame steps the game by the same 1/60 s, so only the display may pace a page's frames:
  // vertical sync off (the battle asks for it) would make SDL switch the page's loop to a zero
  // timeout, stepping the game as fast as the machine allows.
  on = true;
#endif
  if (on == vsync_ || !window_) return;
  if (SDL_RenderSetVSync(renderer_, on ? 1 : 0) == 0)
    vsync_ = on;
  else
    log_->Error(std::string("cannot turn vertical sync ") + (on ? "on: " : "off: ") + SDL_GetError());
}

bool SdlBackend::fullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlBackend::ToggleFullScreen() {
  if (!window_) return;
  const bool on = !fullScreen();
  if (on) NoteWindowed();  // the window to come back to
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log_->Error(std::string("cannot ") + (on ? "go full screen: " : "leave full screen: ") + SDL_GetError());
    return;
  }
  if (!on) {
    // Back to the window it was, which not every window manager restores by itself.
    SDL_SetWindowSize(window_, windowed_.width, windowed_.height);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  log_->Info(on ? "full screen" : "windowed");
  UpdateViewport();
}

void SdlBackend::NoteWindowed() {
  if (!window_ || fullScreen()) return;
  SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
  SDL_GetWindowSize(window_, &windowed_.width, &windowed_.height);
}

SdlBackend::Placement SdlBackend::placement() const {
  Placement at = windowed_;
  at.fullScreen = fullScreen();
  if (window_ && !at.fullScreen) {
    SDL_GetWindowPosition(window_, &at.x, &at.y);
    SDL_GetWindowSize(window_, &at.width, &at.height);
  }
  return at;
}

// The largest 9:16 area of the output's pixels (the drawable, not the window's points).
void SdlBackend::UpdateViewport() {
  int w = 1, h = 1;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PixelArea area = LetterboxedViewport(w, h);
  viewport_ = {area.x, area.y, area.w, area.h};
}

Vector2 SdlBackend::ToViewport(float windowX, float windowY) const {
  int pw = 1, ph = 1;
  SDL_GetRendererOutputSize(renderer_, &pw, &ph);
  int ww = pw, wh = ph;  // offscreen, points are pixels
  if (window_) SDL_GetWindowSize(window_, &ww, &wh);
  const Vector2 output{static_cast<float>(pw), static_cast<float>(ph)};
  return WindowPointToViewport({windowX, windowY}, {static_cast<float>(ww), static_cast<float>(wh)}, output,
                               {viewport_.x, viewport_.y, viewport_.w, viewport_.h});
}

bool SdlBackend::PumpEvents() {
  if (!window_) return true;
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        paused_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        paused_ = false;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) paused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
          paused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateViewport();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pending_.push_back({PointerEvent::Kind::Down,
                              ToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          pending_.push_back({PointerEvent::Kind::Up,
                              ToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          pending_.push_back({PointerEvent::Kind::Move,
                              ToViewport(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
        break;
      case SDL_KEYDOWN:
        if (const std::optional<KeyEvent> press = KeyPress(e.key)) pendingKeys_.push_back(*press);
        break;
      case SDL_MOUSEWHEEL: {
        // A touchpad's two-finger scroll arrives as a wheel too, in fractions of a notch.
        float notches = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        KeyEvent turn;
        turn.kind = KeyEvent::Kind::Wheel;
        turn.wheel = notches;
        pendingKeys_.push_back(turn);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Only the first finger is the pointer.
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
        } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
          break;
        }
        // SDL's renderer gives a finger's position as a fraction of its viewport (the game area the
        // last frame set), not of the window as the mouse's.
        SDL_Rect area{};
        SDL_RenderGetViewport(renderer_, &area);
        const float px = static_cast<float>(area.x) + e.tfinger.x * static_cast<float>(area.w);
        const float py = static_cast<float>(area.y) + e.tfinger.y * static_cast<float>(area.h);
        const Vector2 p{px - static_cast<float>(viewport_.x),
                        static_cast<float>(viewport_.y + viewport_.h) - py};
        const auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                          : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                                   : PointerEvent::Kind::Move;
        if (e.type == SDL_FINGERUP) fingerDown_ = false;
        pending_.push_back({kind, p});
        break;
      }
      default:
        break;
    }
    UpdateAway();
  }
  return open;
}

void SdlBackend::UpdateAway() {
  if (const bool away = paused_ || !focused_; away != away_) {
    away_ = away;
    if (awayHandler_) awayHandler_(away);
  }
}

void SdlBackend::PollDevicePointer(std::vector<PointerEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

void SdlBackend::PollDeviceKeys(std::vector<KeyEvent>& out) {
  out.insert(out.end(), pendingKeys_.begin(), pendingKeys_.end());
  pendingKeys_.clear();
}

void SdlBackend::Render(Engine& engine) {
  if ((!options_.drawEveryFrame || !drawing_) && screenshots_.empty()) return;
  UpdateViewport();
  int outputW = 0, outputH = 0;
  SDL_GetRendererOutputSize(renderer_, &outputW, &outputH);
  // The surface a software renderer draws into (a window's may be made anew, with other pixels).
  SDL_Surface* target = software_ ? (window_ ? SDL_GetWindowSurface(window_) : surface_) : nullptr;
  const void* targetPixels = target ? target->pixels : nullptr;
  const bool resized = outputW != drawnOutputW_ || outputH != drawnOutputH_ ||
                       viewport_.x != drawnViewport_.x || viewport_.y != drawnViewport_.y ||
                       viewport_.w != drawnViewport_.w || viewport_.h != drawnViewport_.h ||
                       targetPixels != drawnPixels_;
  drawnOutputW_ = outputW;
  drawnOutputH_ = outputH;
  drawnViewport_ = viewport_;
  drawnPixels_ = targetPixels;
  // Black bars around the game (kept, like the rest, when the pixels are).
  if ((viewport_.w != outputW || viewport_.h != outputH) && (!retained_ || resized)) {
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetViewport(renderer_, &viewport_);
  // A screenshot shows every picture: finish loading them on the spot.
  const bool complete = !screenshots_.empty();
  if (complete) painter_->SetAsyncLoads(false);
  if (complete) painter_->FinishLoads();
  DrawScene(engine, target, resized, complete);
  // So does a window's first frame: the pass above asked for its pictures, which the workers made
  // side by side while it drew the rest, and the frame is drawn again with them. The lobby never
  // shows without its background, and no frames are drawn waiting for it.
  if (window_ && !completeDrawn_ && painter_->pendingPictures() > 0) {
    painter_->FinishLoads();
    DrawScene(engine, target, false, complete);
  }
  for (const std::string& path : screenshots_) {
    std::string error;
    if (SaveViewport(path, error)) {
      screenshotErrors_.erase(path);
      engine.log.Info("screenshot " + path);
    } else {
      screenshotErrors_[path] = error;  // the caller reports it: a script line or the run fails
    }
  }
  screenshots_.clear();
  if (complete) painter_->SetAsyncLoads(options_.asyncLoads);
  if (painter_->pendingPictures() == 0) completeDrawn_ = true;
  if (window_) SDL_RenderPresent(renderer_);
}

void SdlBackend::DrawScene(Engine& engine, SDL_Surface* target, bool resized, bool exact) {
  const Vector2 size = ScreenSize();
  painter_->SetExactSizes(exact);
  if (software_) painter_->SetDirectTarget(target, viewport_);
  painter_->BeginFrame(size);
  if (retained_) {
    // Exact sizes draw differently from the frames either side of them: those are drawn whole.
    retained_->BeginFrame(size, resized || exact || exactFrame_);
    sceneRenderer_.Render(engine, *retained_, size);
    retained_->EndFrame();
  } else {
    sceneRenderer_.Render(engine, *painter_, size);
  }
  exactFrame_ = exact;
  painter_->EndFrame();
}

bool SdlBackend::PicturesShown(Engine& engine, const GameObject& root) {
  if (!root.activeSelf() || root.IsDestroyed()) return true;
  // A clear picture is not drawn, so never made: nothing to wait for.
  if (const auto* image = root.GetComponent<Image>();
      image && image->enabled() && !image->sprite.empty() && image->color.a > 0) {
    PixelRect rect;
    if (SceneRenderer::ElementRect(engine, root, ScreenSize(), rect)) {
      const PixelRect whole = WholePixels(rect);
      if (whole.width >= 1 && whole.height >= 1 &&
          !painter_->PictureShows(image->sprite, static_cast<int>(whole.width),
                                  static_cast<int>(whole.height)))
        return false;
    }
  }
  for (const auto& child : root.children())
    if (!PicturesShown(engine, *child)) return false;
  return true;
}

// Success means queued, not written. The file is made by the next Render, and ScreenshotError then
// tells how it went.
bool SdlBackend::RequestScreenshot(const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "no file name";
    return false;
  }
  screenshots_.push_back(path);
  return true;
}

std::string SdlBackend::ScreenshotError(const std::string& path) const {
  // A queued request comes before the result of an earlier attempt at the same path.
  if (std::find(screenshots_.begin(), screenshots_.end(), path) != screenshots_.end()) return "not drawn yet";
  const auto it = screenshotErrors_.find(path);
  return it == screenshotErrors_.end() ? std::string() : it->second;
}

bool SdlBackend::SaveViewport(const std::string& path, std::string& error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, viewport_.w, viewport_.h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  const SDL_Rect area{0, 0, viewport_.w, viewport_.h};  // relative to the viewport set above
  const bool read =
      SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  if (!read) error = SDL_GetError();
  const bool ok = read && WritePngFile(surface, path, error);
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace engine
