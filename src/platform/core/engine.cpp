#include "platform/core/engine.h"

#include <algorithm>

#include "platform/audio/simulated_audio_device.h"
#include "platform/core/check.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"

namespace engine {

Engine::Engine(Backend& backend, EngineConfig config)
    : random(config.seed),
      backend_(backend),
      config_(std::move(config)),
      ui_(std::make_unique<UISystem>(*this)),
      audio_(std::make_unique<SimulatedAudioDevice>()) {
  log.SetEcho(config_.logToStderr);
  if (!config_.dataFolder.empty()) {
    std::string error;
    if (storage.SetDataFolder(config_.dataFolder, &error)) {
      // The previous runs' logs are kept beside it, so a crash can still be reported after a restart.
      const std::string logPath = Storage::Join(config_.dataFolder, "merge-duel.log");
      if (!log.OpenFile(logPath)) log.Error("cannot open the log file in " + config_.dataFolder);
    } else {
      log.Error(error);
    }
  }
  ads_ = MakeLocalAdNetwork(*this, config_.services);
  analytics_ = MakeAnalyticsFileSink(*this);
  remoteConfig_ = MakeFileRemoteConfig(*this, config_.services);
}

Engine::~Engine() {
  // Tear down like a scene unload, so OnDisable and OnDestroy run for everything still alive.
  while (!roots_.empty()) {
    GameObject* last = roots_.back().get();
    if (!last->IsDestroyed()) Destroy(last);
    DestroyNow(last);
  }
  routines.StopAll();
}

void Engine::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
  if (!device) return;
  audio_ = std::move(device);
  audio_->SetPaused(away_);
}

void Engine::SetAdNetwork(std::unique_ptr<AdNetwork> network) {
  if (network) ads_ = std::move(network);
}

void Engine::SetAnalytics(std::unique_ptr<AnalyticsClient> client) {
  if (client) analytics_ = std::move(client);
}

void Engine::SetRemoteConfig(std::unique_ptr<RemoteConfigClient> client) {
  if (client) remoteConfig_ = std::move(client);
}

std::string Engine::ContentPath(std::string_view relative) const {
  return Storage::Join(config_.contentFolder, relative);
}

std::vector<std::shared_ptr<GameObject>>& Engine::SiblingsOf(GameObject* parent) {
  if (parent) return parent->children_;
  ++rootsVersion_;  // asked for to change them
  return roots_;
}

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  MD_CHECK(mainThread.IsMainThread(), "objects are made on the main thread");
  auto object = std::make_shared<GameObject>(*this, std::move(name));
  ++objectsCreated_;
  GameObject* raw = object.get();
  raw->parent_ = parent;
  raw->activeInHierarchy_ = raw->ComputeActiveInHierarchy();
  SiblingsOf(parent).push_back(std::move(object));
  return raw;
}

GameObject* Engine::Instantiate(const ObjectTemplate& source, Vector3 position, GameObject* parent) {
  if (!source) return nullptr;
  BuildScope scope(*this);
  GameObject* object = source.build(*this, parent);
  if (!object) return nullptr;
  if (object->parent() != parent) object->SetParent(parent);
  object->transform.SetLocalRotation(0);
  object->transform.SetPosition(position);
  return object;
}

void Engine::Destroy(GameObject* object) {
  MD_CHECK(mainThread.IsMainThread(), "objects are destroyed on the main thread");
  if (!object || object->destroyPending_) return;
  ++objectsDestroyed_;
  // Mark the whole subtree, so that nothing in it updates for the rest of the frame.
  std::vector<GameObject*>& stack = destroyScratch_;
  const size_t base = stack.size();
  stack.push_back(object);
  while (stack.size() > base) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyPending_ = true;
    for (const auto& c : o->components_) routines.StopAllOwnedBy(c.get());
    for (const auto& child : o->children_) stack.push_back(child.get());
  }
  SubtreeChanged(*object);
  destroyQueue_.push_back(object);
}

GameObject* Engine::Find(std::string_view nameOrPath) const {
  // "a/b/c": the first object named "a" (a root or anywhere below) that has the child path "b/c".
  const size_t slash = nameOrPath.find('/');
  const std::string_view first = nameOrPath.substr(0, slash);
  const std::string_view rest =
      slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* object = stack.back();
    stack.pop_back();
    if (object->IsDestroyed()) continue;
    if (object->name == first)
      if (GameObject* found = rest.empty() ? object : object->FindChild(rest)) return found;
    for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it)
      stack.push_back(it->get());
  }
  return nullptr;
}

Camera* Engine::mainCamera() const {
  return mainCameraObject_.Get() ? mainCamera_ : nullptr;
}

void Engine::SetMainCamera(Camera* camera) {
  mainCamera_ = camera;
  mainCameraObject_ = camera ? &camera->gameObject() : nullptr;
}

void Engine::ComponentAttached(Component* component) {
  component->startOrder_ = nextStartOrder_++;
  // The update list has room for every component that could join it, taken as they are made (a
  // frame that creates objects), not when a later steady frame rebuilds the list.
  if (component->hasUpdate_ && ++updatingComponents_ > updateList_.capacity())
    updateList_.reserve(2 * updatingComponents_);
  StartMayBeDue(component);
  if (buildDepth_ > 0) {
    awakeQueue_.push_back(component);
    return;
  }
  component->awoken_ = true;
  component->Awake();
  if (component->IsActiveAndEnabled()) Activate(component);
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  ++buildDepth_;  // components made by Awake below queue up behind
  for (size_t i = 0; i < awakeQueue_.size(); ++i) {
    Component* c = awakeQueue_[i];
    c->awoken_ = true;
    c->Awake();
  }
  for (size_t i = 0; i < awakeQueue_.size(); ++i) {
    Component* c = awakeQueue_[i];
    if (c->IsActiveAndEnabled()) Activate(c);
  }
  awakeQueue_.clear();
  --buildDepth_;
}

void Engine::Activate(Component* component) {
  StartMayBeDue(component);
  if (!component->awoken_ || !component->enabled_ || component->enabledCalled_) return;
  component->enabledCalled_ = true;
  component->OnEnable();
}

void Engine::Deactivate(Component* component, bool stopRoutines) {
  if (stopRoutines) routines.StopAllOwnedBy(component);
  if (!component->enabledCalled_) return;
  component->enabledCalled_ = false;
  component->OnDisable();
}

void Engine::Boot(int sceneIndex) {
  scenes.LoadScene(sceneIndex);
  ApplySceneLoad();
}

void Engine::StartMayBeDue(Component* component) {
  if (component->started_ || component->startCandidate_) return;
  component->startCandidate_ = true;
  // One the running pass has gone by waits for the next frame (as a full scan would leave it).
  if (startsReached_ > 0 && component->startOrder_ < startsReached_) {
    startDeferred_.push_back(component);
    return;
  }
  InsertCandidate(component);
}

void Engine::InsertCandidate(Component* component) {
  // Mostly the newest (attached last): it goes at the end.
  if (startCandidates_.empty() || LaterAttached(component, startCandidates_.back())) {
    startCandidates_.push_back(component);
    return;
  }
  startCandidates_.insert(
      std::upper_bound(startCandidates_.begin(), startCandidates_.end(), component,
                       [](const Component* a, const Component* b) { return LaterAttached(b, a); }),
      component);
}

bool Engine::LaterAttached(const Component* a, const Component* b) {
  return a->startOrder_ > b->startOrder_;
}

void Engine::RunStarts() {
  // One pass in the order components were attached, as if over all that wait: each is judged when
  // the pass reaches it, so a Start may ready a later one for this same pass. Only candidates can
  // be startable (everything that readies a component makes it one), so hidden screens cost nothing.
  // Candidates the pass has gone by, or attached during it, wait for the next frame.
  if (startCandidates_.empty()) return;
  const uint64_t attachedBefore = nextStartOrder_;
  size_t i = 0;
  for (; i < startCandidates_.size(); ++i) {
    Component* c = startCandidates_[i];
    if (c->startOrder_ >= attachedBefore) break;  // sorted: the rest were attached during the pass
    startsReached_ = c->startOrder_ + 1;
    c->startCandidate_ = false;
    if (c->started_ || !c->awoken_ || !c->IsActiveAndEnabled()) continue;  // a candidate again once ready
    c->started_ = true;
    if (c->hasUpdate_) HierarchyChanged();
    c->Start();
  }
  startsReached_ = 0;
  startCandidates_.erase(startCandidates_.begin(), startCandidates_.begin() + static_cast<std::ptrdiff_t>(i));
  for (Component* c : startDeferred_) InsertCandidate(c);
  startDeferred_.clear();
}

void Engine::RunUpdates() {
  // The list is what a walk at the start of this phase would find; changes made by the updates
  // themselves mark it for the next frame, so it never moves under the loop.
  if (updateListDirty_) {
    updateListDirty_ = false;
    updateList_.clear();
    // Depth first over active objects: hierarchy order.
    std::vector<GameObject*>& stack = scratch_;
    stack.clear();
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (!o->activeSelf_ || o->destroyPending_ || o->updatersBelow_ == 0) continue;
      if (o->updaters_ > 0)
        for (const auto& c : o->components_)
          if (c->hasUpdate_ && c->started_ && c->enabled_) updateList_.push_back(c.get());
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
  }
  for (size_t i = 0; i < updateList_.size(); ++i) {
    Component* c = updateList_[i];
    if (c->enabled_ && !c->gameObject_->destroyPending_ && c->gameObject_->activeInHierarchy_) c->Update();
  }
}

void Engine::NotifyDestroy(GameObject& object, bool wasActive) {
  const bool active = wasActive && object.activeSelf_;
  // By index over the components present now: a hook may attach more.
  for (size_t i = 0, count = object.components_.size(); i < count; ++i) {
    Component* c = object.components_[i].get();
    routines.StopAllOwnedBy(c);
    if (active && c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  for (size_t i = 0, count = object.components_.size(); i < count; ++i) {
    Component* c = object.components_[i].get();
    if (c->awoken_) c->OnDestroy();
  }
  // The children present now (a hook may add or move some); nothing is freed during these hooks.
  std::vector<GameObject*>& stack = hookScratch_;
  const size_t base = stack.size();
  for (const auto& child : object.children_) stack.push_back(child.get());
  const size_t end = stack.size();
  for (size_t i = base; i < end; ++i) NotifyDestroy(*stack[i], active);
  stack.resize(base);
}

void Engine::ForgetQueued(GameObject& object) {
  // What is freed with the object is what lies below it once every hook has run.
  size_t candidates = 0, unawoken = 0;
  std::vector<GameObject*>& stack = destroyScratch_;
  const size_t base = stack.size();
  stack.push_back(&object);
  while (stack.size() > base) {
    GameObject* o = stack.back();
    stack.pop_back();
    for (const auto& c : o->components_) {
      if (c->hasUpdate_ && !c->dying_) --updatingComponents_;
      c->dying_ = true;
      if (c->startCandidate_) ++candidates;
      if (!c->awoken_) ++unawoken;
    }
    for (const auto& child : o->children_) stack.push_back(child.get());
  }
  const auto dying = [](const Component* c) { return c->dying_; };
  if (candidates > 0) {
    std::erase_if(startCandidates_, dying);
  }
  if (unawoken > 0) std::erase_if(awakeQueue_, dying);
}

void Engine::DestroyNow(GameObject* object) {
  NotifyDestroy(*object, object->parent_ ? object->parent_->ActiveInHierarchy() : true);
  ForgetQueued(*object);
  SubtreeChanged(*object);
  tweens.Kill(object);
  auto& siblings = SiblingsOf(object->parent_);
  auto it =
      std::find_if(siblings.begin(), siblings.end(), [object](const auto& s) { return s.get() == object; });
  if (it != siblings.end()) {
    std::shared_ptr<GameObject> keep = std::move(*it);
    siblings.erase(it);
    if (object->parent_) object->parent_->CountUpdatersUp(-static_cast<int64_t>(object->updatersBelow_));
  }
}

void Engine::RunDestroys() {
  // OnDestroy may destroy more objects; those go in this same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i) {
    GameObject* object = destroyQueue_[i];
    bool ancestorQueued = false;
    for (GameObject* p = object->parent_; p; p = p->parent_)
      if (std::find(destroyQueue_.begin() + static_cast<std::ptrdiff_t>(i) + 1, destroyQueue_.end(), p) !=
          destroyQueue_.end())
        ancestorQueued = true;
    if (!ancestorQueued) DestroyNow(object);
  }
  destroyQueue_.clear();
}

void Engine::ApplySceneLoad() {
  const auto pending = scenes.pending_;
  if (!pending) return;
  scenes.pending_.reset();
  const auto builder = scenes.builders_.find(*pending);
  if (builder == scenes.builders_.end()) {
    log.Error("no scene with index " + std::to_string(*pending));
    return;
  }
  for (const auto& root : roots_)
    if (!root->surviveLoads_) Destroy(root.get());
  RunDestroys();
  scenes.active_ = *pending;
  ++scenes.loadCount_;
  BuildScope scope(*this);
  builder->second(*this);
}

std::vector<Component*> Engine::LiveComponents() const {
  // A snapshot, so that hooks may create or destroy objects while the others are told.
  std::vector<Component*> live;
  std::vector<GameObject*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyPending_) continue;
    for (const auto& c : o->components_)
      if (c->awoken_) live.push_back(c.get());
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  return live;
}

void Engine::ApplicationPause(bool paused) {
  away_ = paused;
  audio_->SetPaused(paused);
  for (Component* c : LiveComponents())
    if (!c->gameObject_->destroyPending_) c->OnApplicationPause(paused);
}

void Engine::ApplicationQuit() {
  for (Component* c : LiveComponents())
    if (!c->gameObject_->destroyPending_) c->OnApplicationQuit();
}

void Engine::AddAnimationStep(const void* key, std::function<void()> step) {
  // Steps added while the phase runs join after it, so the list never moves under a running step.
  (runningAnimationSteps_ ? addedAnimationSteps_ : animationSteps_).push_back({key, std::move(step)});
  animationStepsDirty_ = true;
}

void Engine::AddActiveAnimationStep(const Component* owner, std::function<void()> step) {
  (runningAnimationSteps_ ? addedAnimationSteps_ : animationSteps_)
      .push_back({owner, std::move(step), owner});
  animationStepsDirty_ = true;
}

void Engine::RemoveAnimationStep(const void* key) {
  for (auto& s : animationSteps_)
    if (s.key == key) {
      s.key = nullptr;  // swept after the phase
      animationStepsRemoved_ = true;
    }
  std::erase_if(addedAnimationSteps_, [key](const AnimationStep& s) { return s.key == key; });
  if (!runningAnimationSteps_) {
    std::erase_if(animationSteps_, [](const AnimationStep& s) { return !s.key; });
    animationStepsRemoved_ = false;
  }
  animationStepsDirty_ = true;
}

void Engine::RunAnimationSteps() {
  const auto runs = [](const AnimationStep& s) {
    return s.key && (!s.onlyWhileActive || s.onlyWhileActive->IsActiveAndEnabled());
  };
  runningAnimationSteps_ = true;
  if (animationStepsDirty_) {
    liveAnimationSteps_.clear();
    for (size_t i = 0; i < animationSteps_.size(); ++i)
      if (runs(animationSteps_[i])) liveAnimationSteps_.push_back(static_cast<uint32_t>(i));
    animationStepsDirty_ = false;
  }
  // The steps judged live run without being asked again while nothing that could change the answer
  // has happened (any such change marks the list); after one, the rest of the list is walked and
  // judged one by one, as it always was.
  size_t next = 0;
  for (size_t k = 0; k < liveAnimationSteps_.size() && !animationStepsDirty_; ++k) {
    const size_t i = liveAnimationSteps_[k];
    next = i + 1;
    animationSteps_[i].step();
  }
  if (animationStepsDirty_)
    for (size_t i = next; i < animationSteps_.size(); ++i)
      if (AnimationStep& s = animationSteps_[i]; runs(s)) s.step();
  runningAnimationSteps_ = false;
  if (animationStepsRemoved_) {
    std::erase_if(animationSteps_, [](const AnimationStep& s) { return !s.key; });
    animationStepsRemoved_ = false;
    animationStepsDirty_ = true;
  }
  if (!addedAnimationSteps_.empty()) {
    for (auto& s : addedAnimationSteps_) animationSteps_.push_back(std::move(s));
    addedAnimationSteps_.clear();
    animationStepsDirty_ = true;
  }
}

void Engine::Frame(double realSeconds) {
  // A full-screen advertisement covers the app, which a phone pauses meanwhile, as it does while
  // the player is away.
  clock.paused = away_ || ads_->IsShowingFullscreenAd();
  clock.BeginFrame(realSeconds);
  audio_->Advance(clock.unscaledDeltaTime);
  mainThread.Drain(clock.unscaledTime);
  pointerEvents_.clear();
  backend_.PollPointer(pointerEvents_);
  keyEvents_.clear();
  backend_.PollKeys(keyEvents_);
  input.BeginFrame(pointerEvents_, keyEvents_);
  ui_->ProcessPointer();
  ui_->ProcessKeys();
  RunStarts();
  RunUpdates();
  routines.ResumeFramePhase();
  RunAnimationSteps();
  tweens.Advance();
  backend_.Render(*this);
  routines.ResumeEndOfFrame();
  RunDestroys();
  ApplySceneLoad();
}

}  // namespace engine
