#include "scenes/effect_templates.h"

#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "audio/play_audio_controller.h"
#include "audio/sfx_prefab_manager.h"
#include "combat/pool_object.h"
#include "combat/prefabs_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/world_drawable.h"

namespace md::scenes {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr int kEffectSortingOrder = 20;  // above the fighters and their shields
constexpr float kOwnSoundVolume = 0.5f;  // the volume the handlers give their impact sounds

enum class Shape { Disc, Diamond, Spokes, Beam, Bolt };

// The shape in the middle of the glow, in the object's space (so it mirrors with the fighter).
class EffectShape : public engine::WorldDrawable {
 public:
  Shape shape = Shape::Disc;
  float size = 0.5f;  // radius; length for a beam (along x) or a bolt (down to the origin)
  Color color = Color::White();

  void Draw(engine::Painter& painter, const engine::WorldView& view) override {
    if (color.a <= 0) return;
    auto at = [&](float x, float y) { return view.ToPixels(transform().TransformPoint({x, y, 0})); };
    const Vector2 centre = at(0, 0);
    auto width = [&](float w) { return (at(0, w) - centre).Length(); };
    switch (shape) {
      case Shape::Disc:
        painter.FillCircle(centre, width(size), color);
        break;
      case Shape::Diamond: {
        const Vector2 points[] = {at(0, size), at(size * 0.6f, 0), at(0, -size), at(-size * 0.6f, 0)};
        painter.FillPolygon(points, color);
        break;
      }
      case Shape::Spokes:
        for (int i = 0; i < 8; ++i) {
          const float angle = static_cast<float>(i) * engine::kPi / 4 + 0.2f;
          const float cx = std::cos(angle), cy = std::sin(angle);
          const Vector2 spoke[] = {at(cx * size * 0.35f, cy * size * 0.35f), at(cx * size, cy * size)};
          painter.StrokePolyline(spoke, width(size * 0.14f), 0, color);
        }
        break;
      case Shape::Beam: {
        const Vector2 beam[] = {centre, at(size, 0)};
        painter.StrokePolyline(beam, width(0.5f), width(0.3f), color);
        break;
      }
      case Shape::Bolt: {
        const Vector2 bolt[] = {at(0, size), at(0.3f, size * 0.7f), at(-0.2f, size * 0.45f),
                                at(0.25f, size * 0.2f), centre};
        painter.StrokePolyline(bolt, width(0.08f), width(0.25f), color);
        break;
      }
    }
  }
};

// Grows (or shrinks) and fades the look each time the copy is shown; a copy that is not pooled
// then removes itself, since nothing else does.
class EffectFade : public engine::Component {
 public:
  engine::Transform* look = nullptr;
  engine::SpriteRenderer* glow = nullptr;
  EffectShape* shape = nullptr;
  Color glowColor, shapeColor;
  float lifetime = 0.6f;
  float fromScale = 0.5f, toScale = 1.2f;
  bool endsItself = true;

  void OnEnable() override {
    engine().tweens.Kill(this);
    Apply(0);
    engine().tweens.Create(&gameObject(), this, lifetime, [this](float t) { Apply(t); }).OnComplete([this] {
      if (endsItself) engine().Destroy(&gameObject());
    });
  }
  void OnDisable() override { engine().tweens.Kill(this); }

 private:
  void Apply(float t) {
    const float scale = engine::Lerp(fromScale, toScale, t);
    look->localScale = {scale, scale, 1};
    const float fade = 1 - t * t;  // holds its colour a while, then goes quickly
    glow->color = {glowColor.r, glowColor.g, glowColor.b, glowColor.a * fade};
    shape->color = {shapeColor.r, shapeColor.g, shapeColor.b, shapeColor.a * fade};
  }
};

struct Look {
  engine::ObjectTemplate PrefabsManager::*field;
  const char* name;
  Color color;
  float glowSize;  // world units across
  Shape shape;
  float shapeSize;
  float lifetime;  // seconds
  float fromScale, toScale;
  const char* clip = nullptr;  // its own sound, for effects that no handler sounds
};

#define MD_LOOK(field, ...)                     \
  Look {                                        \
    &PrefabsManager::field, #field, __VA_ARGS__ \
  }

// Warm colours for fire, blue and violet for energy and lightning, pale for light and ice.
// Projectiles hold still at full size for now; their flight comes with their own component.
const Look kLooks[] = {
    MD_LOOK(fx_handPunch, {1, 0.6f, 0.2f, 1}, 1.6f, Shape::Spokes, 0.8f, 0.5f, 0.5f, 1.3f),
    MD_LOOK(hit_impactV7, {1, 0.95f, 0.6f, 1}, 1.8f, Shape::Spokes, 0.9f, 0.45f, 0.4f, 1.4f),
    MD_LOOK(star_flash_v1, {0.8f, 0.95f, 1, 1}, 2.4f, Shape::Diamond, 0.9f, 0.6f, 0.3f, 1.2f),
    MD_LOOK(Projectile_Fire_Ball_Lv2, {1, 0.45f, 0.1f, 1}, 1.2f, Shape::Disc, 0.35f, 1.2f, 1, 1),
    MD_LOOK(Explosion_Bomb_V3, {1, 0.55f, 0.15f, 1}, 3.0f, Shape::Disc, 0.9f, 0.8f, 0.3f, 1.6f),
    MD_LOOK(Aura_V24, {1, 0.85f, 0.3f, 0.8f}, 3.4f, Shape::Spokes, 1.4f, 1.2f, 0.8f, 1.2f),
    MD_LOOK(Projectile_Lightning_Ball_Lv3, {0.7f, 0.6f, 1, 1}, 1.3f, Shape::Diamond, 0.4f, 1.2f, 1, 1),
    MD_LOOK(Explosion_Lightning, {0.75f, 0.7f, 1, 1}, 2.6f, Shape::Spokes, 1.2f, 0.6f, 0.4f, 1.4f),
    MD_LOOK(Laserbeam3, {0.5f, 0.9f, 1, 1}, 1.5f, Shape::Beam, 10, 1.0f, 1, 1),
    MD_LOOK(Projectile_Energy_Star, {1, 0.95f, 0.4f, 1}, 1.0f, Shape::Diamond, 0.35f, 1.5f, 1, 1),
    MD_LOOK(Projectile_Spinning_Blade, {0.85f, 0.9f, 0.95f, 1}, 1.0f, Shape::Spokes, 0.45f, 1.5f, 1, 1),
    MD_LOOK(Flamethrower_001, {1, 0.4f, 0.05f, 1}, 1.6f, Shape::Beam, 4, 1.0f, 0.6f, 1.2f),
    MD_LOOK(Explosion_Fire, {1, 0.35f, 0.1f, 1}, 2.6f, Shape::Disc, 0.8f, 0.7f, 0.3f, 1.5f, "explosion"),
    MD_LOOK(ShockWaveShield5x6_0, {0.4f, 0.8f, 1, 0.7f}, 3.0f, Shape::Diamond, 1.2f, 1.0f, 0.6f, 1.1f,
            "shield"),
    MD_LOOK(Projectile_Light_Ball_Lv1, {1, 1, 0.85f, 1}, 0.9f, Shape::Disc, 0.3f, 1.5f, 1, 1),
    MD_LOOK(Projectile_Ice_Ball_Lv1, {0.6f, 0.9f, 1, 1}, 1.0f, Shape::Diamond, 0.35f, 1.5f, 1, 1),
    MD_LOOK(Projectile_Ice_Ball_Lv1_Demo, {0.7f, 0.95f, 1, 1}, 1.3f, Shape::Disc, 0.35f, 0.8f, 0.4f, 1),
    MD_LOOK(BestBlueEnergyBall_0, {0.25f, 0.5f, 1, 1}, 1.4f, Shape::Disc, 0.45f, 1.5f, 1, 1),
    MD_LOOK(BlueBallDemo, {0.35f, 0.6f, 1, 1}, 1.8f, Shape::Spokes, 0.7f, 1.0f, 0.3f, 1.1f),
    MD_LOOK(Charge_Fire, {1, 0.5f, 0.1f, 1}, 2.0f, Shape::Spokes, 0.9f, 1.2f, 1.2f, 0.4f),  // gathers inwards
    MD_LOOK(Impact_Fire_Lv3, {1, 0.3f, 0, 1}, 2.8f, Shape::Spokes, 1.2f, 0.7f, 0.4f, 1.5f, "fire"),
    MD_LOOK(kinhKhiDemo, {0.5f, 1, 0.7f, 1}, 2.0f, Shape::Diamond, 0.6f, 1.2f, 0.4f, 1.2f),
    MD_LOOK(KinhKhiProjectile, {0.45f, 1, 0.65f, 1}, 1.4f, Shape::Disc, 0.45f, 1.5f, 1, 1),
    MD_LOOK(ThunderFx, {1, 1, 0.45f, 1}, 1.4f, Shape::Bolt, 5, 0.6f, 1, 1),
};

#undef MD_LOOK

const Look kMeleeFxLook{nullptr, "MeleeFx", {1, 0.85f, 0.55f, 1}, 1.6f, Shape::Spokes, 0.7f, 0.35f,
                        0.5f,    1.3f};

GameObject* BuildLook(engine::Engine& engine, GameObject* parent, const Look& look, bool endsItself) {
  GameObject* root = engine.CreateObject(look.name, parent);
  // The look sits on a child, so that the handlers' mirroring of the copy and the fade's scaling
  // do not overwrite each other.
  GameObject* body = engine.CreateObject("look", root);
  auto* glow = body->AddComponent<engine::SpriteRenderer>();
  glow->sprite = "art/battle/unlock_burst.svg";
  glow->size = {look.glowSize, look.glowSize};
  glow->sortingOrder = kEffectSortingOrder;
  auto* shape = body->AddComponent<EffectShape>();
  shape->shape = look.shape;
  shape->size = look.shapeSize;
  shape->sortingOrder = kEffectSortingOrder + 1;

  auto* fade = root->AddComponent<EffectFade>();
  fade->look = &body->transform;
  fade->glow = glow;
  fade->shape = shape;
  fade->glowColor = look.color;
  fade->shapeColor = {engine::Lerp(look.color.r, 1, 0.5f), engine::Lerp(look.color.g, 1, 0.5f),
                      engine::Lerp(look.color.b, 1, 0.5f), look.color.a};  // a paler core
  fade->lifetime = look.lifetime;
  fade->fromScale = look.fromScale;
  fade->toScale = look.toScale;
  fade->endsItself = endsItself;
  return root;
}

engine::AudioSource* AddSound(GameObject* object, engine::ClipHandle clip) {
  auto* source = object->AddComponent<engine::AudioSource>();
  source->clip = std::move(clip);
  source->volume = kOwnSoundVolume;
  return source;
}

}  // namespace

void FillEffectTemplates(PrefabsManager& prefabs, const engine::ClipLibrary* clips) {
  for (const Look& look : kLooks) {
    engine::ClipHandle clip = look.clip && clips ? clips->Get(look.clip) : nullptr;
    prefabs.*look.field = {look.name, [&look, clip](engine::Engine& engine, GameObject* parent) {
                             GameObject* root = BuildLook(engine, parent, look, true);
                             if (clip) {
                               AddSound(root, clip);
                               root->AddComponent<PlayAudioController>();
                             }
                             return root;
                           }};
  }
}

engine::ObjectTemplate MeleeFxTemplate(AudioManager* audio) {
  return {kMeleeFxLook.name,
          [audio = engine::Weak<AudioManager>(audio)](engine::Engine& engine, GameObject* parent) {
            GameObject* root = BuildLook(engine, parent, kMeleeFxLook, false);
            AddSound(root, audio ? audio->clips().Get("punch") : nullptr);
            auto* pooled = root->AddComponent<PoolObject>();
            pooled->poolType = PoolType::MeleeFx;
            pooled->deactivationDelay = 1;
            return root;
          }};
}

engine::ObjectTemplate OneShotSoundTemplate() {
  return {"SFXPrefab", [](engine::Engine& engine, GameObject* parent) {
            GameObject* root = engine.CreateObject("SFXPrefab", parent);
            root->AddComponent<engine::AudioSource>();
            root->AddComponent<SFXPrefabManager>();
            return root;
          }};
}

}  // namespace md::scenes
