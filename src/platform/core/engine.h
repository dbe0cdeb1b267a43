#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/core/asset_cache.h"
#include "platform/core/backend.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/object_template.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/scene_manager.h"
#include "platform/core/tween.h"
#include "platform/physics/collider_registry.h"
#include "platform/services/local_services.h"
#include "platform/storage/storage.h"

namespace engine {

class Camera;
class UISystem;

struct EngineConfig {
  uint64_t seed = 1;
  std::string dataFolder;     // the private save folder
  std::string contentFolder;  // authored data shipped with the game
  bool logToStderr = true;
  // No frame of the run is ever drawn (headless, no screenshot): work that only feeds the picture
  // may be left out, never anything the game reads.
  bool drawsNothing = false;
  LocalServiceSettings services;  // the local stand-ins for ads, analytics and remote configuration
};

// The runtime: owns the object tree and every engine service, and runs frames in a fixed order:
// main-thread queue, input with UI clicks and key shortcuts, Start, Update, routines, animation, tweens,
// render, end-of-frame routines, deferred destroys, pending scene load.
class Engine {
 public:
  Engine(Backend& backend, EngineConfig config);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Clock clock;
  Random random;
  Log log;
  MainThreadQueue mainThread;
  Input input;
  RoutineScheduler routines{clock};
  TweenManager tweens{clock};
  SceneManager scenes;
  Storage storage;
  AssetCache assets;
  ColliderRegistry colliders;

  Backend& backend() const { return backend_; }
  AudioDevice& audio() const { return *audio_; }
  // Replaces the sound device (the desktop mixer); the default is a silent simulated one.
  void SetAudioDevice(std::unique_ptr<AudioDevice> device);
  UISystem& ui() const { return *ui_; }
  // The outside services (local stand-ins unless a test replaces them before they are used).
  AdNetwork& ads() const { return *ads_; }
  AnalyticsClient& analytics() const { return *analytics_; }
  RemoteConfigClient& remoteConfig() const { return *remoteConfig_; }
  void SetAdNetwork(std::unique_ptr<AdNetwork> network);
  void SetAnalytics(std::unique_ptr<AnalyticsClient> client);
  void SetRemoteConfig(std::unique_ptr<RemoteConfigClient> client);
  const EngineConfig& config() const { return config_; }
  std::string ContentPath(std::string_view relative) const;

  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // A copy of `source` at `position` (world), without rotation, under `parent` when given.
  GameObject* Instantiate(const ObjectTemplate& source, Vector3 position, GameObject* parent = nullptr);
  // Deferred to the end of the frame; the object stops updating at once.
  void Destroy(GameObject* object);
  // Object by name, or by a slash-separated path whose first name may be a root or any object;
  // the first match in hierarchy order.
  GameObject* Find(std::string_view nameOrPath) const;
  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  // Changes whenever a root may have come or gone or been given a component: what was found by
  // looking over the roots holds while it stays the same.
  uint64_t rootsVersion() const { return rootsVersion_; }
  // Objects made and destroy calls so far: benchmarks tell the frames that spawn from steady ones.
  uint64_t objectsCreated() const { return objectsCreated_; }
  uint64_t objectsDestroyed() const { return objectsDestroyed_; }

  Camera* mainCamera() const;
  void SetMainCamera(Camera* camera);

  // Builds scene `index` at once (start-up); later loads go through scenes.LoadScene.
  void Boot(int sceneIndex);
  void Frame(double realSeconds);

  // Application lifecycle, reported by the main loop: every live component hears of it at once.
  // While away, as on a phone, game time and sound stand still.
  void ApplicationPause(bool paused);
  bool away() const { return away_; }
  void ApplicationQuit();

  // Awake and OnEnable of components added while a build scope is open run when the outermost
  // scope closes, so that every component of a freshly built subtree exists by then.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  struct BuildScope {
    explicit BuildScope(Engine& e) : engine(e) { engine.BeginBuild(); }
    ~BuildScope() { engine.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
    Engine& engine;
  };

  // Steps run in the animation phase (animators and skeletons register here).
  void AddAnimationStep(const void* key, std::function<void()> step);
  // A step of `owner` (its key) that is passed over while the owner is not active and enabled, for
  // steps that would do nothing then; it must be removed before the owner goes (OnDestroy).
  void AddActiveAnimationStep(const Component* owner, std::function<void()> step);
  void RemoveAnimationStep(const void* key);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void ComponentAttached(Component* component);
  // The update list is rebuilt before the next Update phase (activity, order, enabled or started changed).
  void HierarchyChanged() {
    updateListDirty_ = true;
    animationStepsDirty_ = true;
  }
  // An enabled flag changed: the animation steps that run are judged again.
  void EnabledChanged() { animationStepsDirty_ = true; }
  // The subtree of `object` was (de)activated, moved or destroyed: without a component that
  // updates in it, the update list stays as it is.
  void SubtreeChanged(const GameObject& object) {
    if (object.updatersBelow_ > 0)
      HierarchyChanged();
    else
      EnabledChanged();
  }
  // A component that has not started may have become startable: the next Start phase judges it.
  void StartMayBeDue(Component* component);
  void InsertCandidate(Component* component);
  static bool LaterAttached(const Component* a, const Component* b);
  void Activate(Component* component);
  void Deactivate(Component* component, bool stopRoutines = true);
  void RunStarts();
  void RunUpdates();
  void RunDestroys();
  void RunAnimationSteps();
  void ApplySceneLoad();
  std::vector<Component*> LiveComponents() const;
  void DestroyNow(GameObject* object);
  void NotifyDestroy(GameObject& object, bool wasActive);
  // Drops the subtree's components that never started or woke from those queues.
  void ForgetQueued(GameObject& object);
  std::vector<std::shared_ptr<GameObject>>& SiblingsOf(GameObject* parent);

  Backend& backend_;
  EngineConfig config_;
  std::unique_ptr<UISystem> ui_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<AdNetwork> ads_;
  std::unique_ptr<AnalyticsClient> analytics_;
  std::unique_ptr<RemoteConfigClient> remoteConfig_;
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<Component*> awakeQueue_;
  // Components not yet started that may be startable, sorted by the order they were attached.
  std::vector<Component*> startCandidates_;
  std::vector<Component*> startDeferred_;
  uint64_t startsReached_ = 0;  // during a Start pass: orders below this have been judged
  uint64_t nextStartOrder_ = 0;
  std::vector<Component*> updateList_;  // hierarchy order; rebuilt only when marked dirty
  size_t updatingComponents_ = 0;       // alive components that override Update
  bool updateListDirty_ = true;
  std::vector<GameObject*> destroyQueue_;
  std::vector<GameObject*> scratch_;
  // A stack shared by nested hook walks (activation, destruction): each walk pushes the children it
  // will visit and pops them when done, so no walk allocates once it has grown.
  std::vector<GameObject*> hookScratch_;
  std::vector<GameObject*> destroyScratch_;
  std::vector<PointerEvent> pointerEvents_;
  std::vector<KeyEvent> keyEvents_;
  struct AnimationStep {
    const void* key;
    std::function<void()> step;
    const Component* onlyWhileActive = nullptr;
  };
  std::vector<AnimationStep> animationSteps_;
  std::vector<AnimationStep> addedAnimationSteps_;
  // Which of animationSteps_ would run, judged again only after something that can change the
  // answer (activity, enabled flags, the list itself); most of the steps belong to hidden screens.
  std::vector<uint32_t> liveAnimationSteps_;
  bool animationStepsDirty_ = true;
  bool animationStepsRemoved_ = false;  // during the phase: some were marked for the sweep
  bool runningAnimationSteps_ = false;
  bool away_ = false;
  WeakObject mainCameraObject_;
  Camera* mainCamera_ = nullptr;
  int buildDepth_ = 0;
  uint64_t objectsCreated_ = 0;
  uint64_t objectsDestroyed_ = 0;
  uint64_t transformStamp_ = 0;  // counts local matrices made; a world matrix older than one is stale
  uint64_t rootsVersion_ = 0;
};

}  // namespace engine
