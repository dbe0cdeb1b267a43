#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/sdl/picture_workers.h"
#include "platform/backend/sdl/sdl_text.h"
#include "platform/backend/sdl/texture_cache.h"
#include "platform/core/log.h"
#include "platform/render/painter.h"
#include "platform/render/pixel_batch.h"
#include "platform/render/pixel_fills.h"
#include "platform/render/shape_layer.h"
#include "platform/render/shape_mesh.h"

namespace engine {

// Draws through SDL_Renderer. With a GPU, shapes (a figure's parts, an effect's pieces, rounded
// rectangles, discs) go as triangles with a one-pixel soft edge, a run of them in one call, and
// glows come from ready-made pictures, tinted and scaled. A software renderer rasterises shapes on
// the CPU instead: straight into the screen's pixels when it is given them, else into a layer that
// reaches the screen as one blended copy. Sprites are SVG or PNG files rasterised at the size they
// are drawn. Every texture sits in one cache bounded in bytes.
class SdlPainter : public Painter {
 public:
  static constexpr size_t kTextureBudget = 24u << 20;
  static constexpr size_t kLargePicture = 4u << 20;  // bytes: pictures that keep one size
  // A picture asked for at one size this many frames in a row has settled there: it gets its own
  // size (before, it is still drifting, and a step of sizes near it serves).
  static constexpr uint64_t kSettleFrames = 30;

  SdlPainter(SDL_Renderer* renderer, std::string contentFolder, Log& log);
  ~SdlPainter() override;
  SdlPainter(const SdlPainter&) = delete;
  SdlPainter& operator=(const SdlPainter&) = delete;

  // The surface a software renderer draws into and where the viewport lies on it: shapes and
  // fills are then drawn straight into its pixels (unless shapes go as triangles). Null: everything
  // goes through the renderer.
  void SetDirectTarget(SDL_Surface* surface, SDL_Rect viewport);
  // The pixel area drawn into this frame.
  void BeginFrame(Vector2 viewportSize);
  void EndFrame();

  void Clear(Color color) override;
  void SetClip(const PixelRect* rect) override;
  void FillRoundedRect(PixelRect rect, float radius, Color color) override;
  void FillCircle(Vector2 center, float radius, Color color) override;
  void FillPolygon(std::span<const Vector2> points, Color color) override;
  void StrokePolyline(std::span<const Vector2> points, float startWidth, float endWidth,
                      Color color) override;
  void DrawSprite(const SpriteDraw& sprite) override;
  void DrawText(const TextDraw& text) override;
  void FillRound(Vector2 centre, Vector2 axisX, Vector2 axisY, RoundFill fill, Color color) override;
  DrawNotes TakeDrawNotes() override;

  const TextureCache& textures() const { return textures_; }
  // Shapes as triangles (GPU renderers, where it is the default) or rasterised on the CPU
  // (software renderers). Tests compare the two on one renderer.
  void SetShapeGeometry(bool on);
  bool shapeGeometry() const { return geometry_; }
  // Bytes handed to the renderer so far for it to upload: pixels (of textures made and of the shape
  // layer's copies) and vertices (as GPU renderers take them from SDL: three a triangle).
  struct Uploads {
    uint64_t pixels = 0, vertices = 0;
  };
  Uploads uploads() const { return {uploadedPixels_ + textures_.bytesMade(), uploadedVertices_}; }
  // Rasterise new pictures on worker threads and draw them once ready (windows), or at once
  // (screenshots, which must show everything).
  void SetAsyncLoads(bool on) { async_ = on; }
  // Every picture at exactly the size drawn, even one that changes size from frame to frame
  // (screenshots).
  void SetExactSizes(bool on) { exactSizes_ = on; }
  // Where errors go from now on (the engine's log once the engine exists).
  void SetLog(Log& log) {
    log_ = &log;
    text_.SetLog(log);
  }
  // Waits for pictures still being rasterised.
  void FinishLoads();
  // Whether a draw of the picture at this size would show it (its own size or a near one), or it
  // can never load; starts nothing.
  bool PictureShows(const std::string& path, int width, int height);
  // Pictures still being rasterised, and those that could not load (benchmarks wait on these).
  size_t pendingPictures() const { return pending_.size() + (upload_.surface ? 1 : 0); }
  size_t missingPictures() const { return missing_.size(); }

 private:
  const CachedTexture* SpriteTexture(const std::string& path, int width, int height);
  const CachedTexture* NearSprite(const std::string& path, int width, int height);
  // Marks a picture at a size asked for in this frame; the frames in a row it has been, this one too.
  uint64_t MarkAsked(const std::string& key);
  // The picture at a step of the sizes a drifting picture is made at; null while it is made.
  const CachedTexture* StepSprite(const std::string& path, int width, int height);
  // Scales the size of a large picture down to at most a few screens' worth of pixels.
  void FitScreens(int& width, int& height) const;
  void DropLargeSizes(const std::string& path);
  // Frees pictures that arrived for sizes no longer drawn (the steps of a tween).
  void DropUnwantedLoads();
  // Queues a picture for the workers; false when it must wait (a large picture already on its way).
  bool StartLoad(const std::string& key, const std::string& path, bool svg, int width, int height);
  void ReturnFreedMemory();
  // Makes room in the tables of loads once, for as many names at once as a fight asks for and names as
  // long as a part of an SVG makes: keys then come and go without allocating.
  void MakeRoomForLoads();
  // A worker's job: rasterises a request (touches nothing shared).
  static SDL_Surface* MakePicture(const PictureRequest& request);
  // What rasterising `path` at a size takes, written into request_ (its strings keep their room).
  const PictureRequest& Request(const std::string& path, bool svg, int width, int height);
  // Where the build's raster of a picture would be (empty without one), written into `out`.
  void PrerenderedPath(const std::string& path, std::string& out);
  const CachedTexture* MakeTexture(const std::string& key, const std::string& path, SDL_Surface* surface);
  // Names a made texture and caches it.
  const CachedTexture* KeepTexture(const std::string& key, const std::string& path, CachedTexture made);
  // A size of `path` is being rasterised or put on the screen.
  bool Loading(const std::string& path) const;
  // Frees a surface, a large one on a worker.
  void FreeSurface(SDL_Surface* surface);
  // Large opaque pictures reach the screen a band a frame (sdl_painter_bands.cpp); the size they
  // replace keeps showing meanwhile.
  void StartUpload(const std::string& key, const std::string& path, SDL_Surface* surface, int rows);
  const CachedTexture* ContinueUpload(const std::string& path, int width, int height);
  const CachedTexture* FinishUpload();
  void DropUpload();
  bool MakeBands(SDL_Surface* surface, int rows, int from, int to, CachedTexture& made);
  void DrawBands(const CachedTexture& cached, const SpriteDraw& sprite, const PixelRect& rect);
  const CachedTexture* RoundTexture(RoundFill fill, int radius, int level);
  const CachedTexture* RoundedRectTexture(int radius);
  // Draws shapes into a new texture as white coverage (no blending): the painter's own look,
  // kept to be tinted later.
  SDL_Texture* BeginPicture(int width, int height);
  void EndPicture();
  // The layer at the viewport's size; false when it cannot be had (shapes then go as triangles).
  bool EnsureLayer();
  void ReleaseLayer();
  // Attaches the layer for a run of shapes; false when shapes go as triangles instead.
  bool LayerReady();
  // Every call into the renderer takes it from one of these three, so that nothing the renderer
  // draws overtakes the shapes still waiting in the batch, the mesh or the layer.
  // A call that draws (or switches the target): the waiting shapes are drawn first.
  SDL_Renderer* Draws();
  // A call that changes how the renderer draws (clip, blend mode, colour): what the renderer itself
  // will draw of the waiting shapes (the mesh, the layer's copy) is drawn first, as it was meant; the
  // batch keeps each draw's own clip and blends by itself.
  SDL_Renderer* Sets();
  // A call that makes textures or asks about the renderer: it draws nothing.
  SDL_Renderer* Makes() const { return gate_; }
  // Draws what the mesh, the layer or (on the software screen) the batch holds: at the frame's end
  // and before they change hands (a new target, a new way of drawing shapes, a new layer).
  void FlushShapes();
  void FlushLayer();
  // Shapes and fills go straight into the software renderer's screen.
  bool Direct() const { return direct_ && !picture_ && !geometry_; }
  // Shapes into the mesh, drawn at the next flush.
  bool Meshed() const { return geometry_ && !picture_; }
  void FlushMesh();
  PixelBox DirectClip() const { return clipped_ ? Intersection(directSize_, clip_) : directSize_; }
  void FillRoundedRectShapes(PixelRect rect, float radius, Color color);
  // A tinted copy of a readable texture at its own size, blended by the band drawers; false when
  // it must go through the renderer.
  bool BlendDirect(const CachedTexture& cached, SDL_Color tint, const SDL_Rect& at);
  void RoundedRectDirect(PixelRect rect, float radius, Color color);
  void Flush(SDL_Texture* texture);

  SDL_Renderer* gate_;  // only through Draws, Sets and Makes (and the flushes themselves)
  std::string contentFolder_;
  std::string prerenderedFolder_;  // the build's rasters of the first screen's pictures
  Log* log_;
  TextureCache textures_;
  SdlText text_;
  Vector2 viewport_;
  PictureSizes sizes_;
  PictureSizes::Sizes largeSizes_;  // DropLargeSizes' list, kept from call to call
  struct Asked {
    uint64_t last = 0;   // the last frame it was asked for
    uint64_t since = 0;  // the first of the frames in a row up to then
  };
  NameTable<Asked> asked_;  // by picture at a size
  std::unordered_map<std::string, bool> missing_;
  NameTable<int> pending_;          // picture at a size: its workers' slot
  NameTable<bool> hasPrerendered_;  // the pictures the build made a raster of
  bool prerenderedListed_ = false;
  PictureRequest request_;
  struct BandUpload {
    std::string key, path;  // room kept
    SDL_Surface* surface = nullptr;
    CachedTexture made;
    int rows = 0, count = 0, done = 0;
    uint64_t frame = 0;  // of the last band made
  };
  BandUpload upload_;  // one at a time
  PictureWorkers workers_{2, &MakePicture};
  // Lookup keys built in place, so a cached picture costs no allocation to find.
  std::string spriteKey_, nearKey_, stepKey_, roundKey_;
  std::vector<float> fanAngles_;       // a radial fill's angles
  pixel_fills::RoundProfile profile_;  // a round fill's opacity by distance
  bool async_ = false;
  bool exactSizes_ = false;
  bool trimDue_ = false;  // a large picture was freed this frame
  bool picture_ = false;  // drawing into a picture: overwrite, do not blend
  ShapeLayer layer_;
  std::vector<uint32_t> layerPixels_;
  SDL_Texture* layerTexture_ = nullptr;
  int layerWidth_ = 0, layerHeight_ = 0;
  bool layerInTexture_ = false;  // drawn straight into the texture's memory (software renderer)
  bool layerLocked_ = false;
  PixelBox cleared_;  // the last run's pixels, to clear before the next
  bool clipped_ = false;
  PixelBox clip_;
  uint32_t* direct_ = nullptr;  // the viewport's first pixel on the software renderer's surface
  int directPitch_ = 0;
  bool directRgb_ = false;  // the screen is RGB888, as BlendPicture writes
  PixelBox directSize_;
  PixelBatch batch_{PixelBatch::ThreadsForThisMachine()};  // shapes and fills for the screen, drawn together
  DrawNotes notes_;
  bool geometry_ = false;
  ShapeMesh mesh_;
  uint64_t uploadedPixels_ = 0, uploadedVertices_ = 0;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::vector<Vector2> outline_;
  std::vector<Vector2> normals_;
  uint64_t frame_ = 0;
};

}  // namespace engine
