/*
 * Drives a ScriptRunner, which plays small text scripts, against the real game or a tiny
 * four-button screen and checks what the scripts did. A script is loaded first, then RunScript
 * steps the runner and engine together until the runner reports it is finished. Tests then read
 * the exit code, the failure text, the log, the dump files or the recorded clicks and pointer
 * samples. Failure cases sit in tables, and each row gets a fresh game or screen, so no state
 * leaks from one script into the next.
 */
#include "app/automation/script_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "harness/game_harness.h"
#include "harness/game_run.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace md::testing {
namespace {

::testing::AssertionResult StartsWith(const std::string& text, const std::string& prefix) {
  // Comparing a prefix lets a table row leave out the tail of a message, such as a system error or
  // the full usage text. On a mismatch both strings are printed.
  if (text.starts_with(prefix)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << text << "\" does not start with \"" << prefix << '"';
}

// The main loop's order; returns the frames the script took (`maxFrames` if it never ends).
long RunScript(ScriptRunner& runner, engine::Engine& engine, long maxFrames = 60 * 60) {
  long frames = 0;
  // The cap keeps a script that never finishes from hanging the test. At 60 frames to a second of
  // waiting, the default 3600 frames give a script one minute of game time.
  while (!runner.finished() && frames < maxFrames) {
    // BeforeFrame and AfterFrame must bracket the engine's frame: the runner acts on both sides of
    // it, so swapping or dropping a call changes which frame a command lands in.
    runner.BeforeFrame();
    engine.Frame(GameHarness::kStep);
    runner.AfterFrame();
    ++frames;
  }
  return frames;
}

// The real game, booted, with a runner on it.
struct ScriptedGame {
  // Declaration order matters here, because the runner is built from the game's engine and
  // backend. Boot runs in the constructor body, after both members exist.
  GameHarness game{3};
  ScriptRunner runner{game.engine(), game.backend()};
  ScriptedGame() { game.Boot(); }

  bool Load(std::string_view script) {
    std::string error;
    const bool loaded = runner.LoadText(script, &error);
    // A non-fatal check, so that Load can still return false and Play can skip the run.
    EXPECT_TRUE(loaded) << error;
    return loaded;
  }
  // A script that does not load gives 0 frames, with the failure already recorded by Load.
  long Play(std::string_view script) { return Load(script) ? RunScript(runner, game.engine()) : 0; }
};

// Dump lines by object path.
std::map<std::string, nlohmann::json> ReadDump(const std::string& path, std::vector<std::string>* order) {
  std::map<std::string, nlohmann::json> objects;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    // A malformed line is reported above and then skipped, because parse would throw and lose the
    // rest of the dump.
    if (!nlohmann::json::accept(line)) continue;
    const nlohmann::json object = nlohmann::json::parse(line);
    const std::string objectPath = object.at("path");
    // Two objects with the same path collapse into the later one here, while `order` keeps both.
    // Counts of dumped objects must therefore come from `order`, not from the map.
    objects[objectPath] = object;
    if (order) order->push_back(objectPath);
  }
  return objects;
}

// Counts the object itself plus all its descendants, so a leaf gives 1 and a parent with two
// leaves gives 3.
long CountObjects(const engine::GameObject& object) {
  long count = 1;
  for (const auto& child : object.children()) count += CountObjects(*child);
  return count;
}

// Ends in a slash, so that a child's name can be appended directly to make a full dump path.
constexpr const char* kPanel = "lobbyCanvas/lobby_UIManager/lobby_PanelContainer/";

TEST(ScriptRunner, PlaysFromTheLobbyIntoTheBattle) {
  ScriptedGame s;
  s.Play(
      "# the lobby, then the battle\n"
      "wait 2.5\n"
      "\n"
      "expect playGameButton visible\n"
      "tap playGameButton\n"
      "expect scene 1\n"
      "expect GameManager visible\n");
  EXPECT_TRUE(s.runner.finished());
  EXPECT_EQ(s.runner.exitCode(), 0);
  EXPECT_EQ(s.runner.failure(), "");
  EXPECT_EQ(s.game.engine().scenes.activeScene(), 1);
  EXPECT_GE(s.game.LogIndex("script: line 5: tap playGameButton"), 0);
}

// The button's caption belongs to its child "label", so expecting text on playGameButton exercises
// the fallback. loadingText is looked up both by bare name and by full path, and both must find
// it.
TEST(ScriptRunner, ReadsTextOnTheObjectOrItsFirstLabel) {
  ScriptedGame s;
  s.Play(
      "wait 2.5\n"
      "expect loadingText text=100%\n"
      "expect lobbyCanvas/lobby_UIManager/lobby_PanelContainer/loadingPanel/loadingText text=100%\n"
      "expect playGameButton text=开始战斗\n");
  EXPECT_EQ(s.runner.exitCode(), 0) << s.runner.failure();
}

TEST(ScriptRunner, AFailureEndsTheRunAndNamesTheLine) {
  TempFolder folder;
  const std::string fifo = folder.File("pipe");
  // Opening a FIFO for writing normally blocks until someone reads it, so the dump has to refuse
  // this path up front or the test would hang.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // clang-format off
  const struct {
    // Owned strings rather than pointers, because the last row is put together at run time from
    // the temporary path.
    std::string script;
    std::string failure;
  } cases[] = {
      {"# at boot\n\nexpect playGameButton visible\ntap playGameButton", "line 3: expect playGameButton visible: it is hidden"},
      {"tap nobody", "line 1: tap nobody: no such object"},
      {"tap playGameButton", "line 1: tap playGameButton: it is hidden"},
      {"wait 0.1\ndrag loadingText nobody", "line 2: drag loadingText nobody: nobody: no such object"},
      {"expect lobbyCanvas hidden", "line 1: expect lobbyCanvas hidden: it is visible"},
      {"expect scene 1", "line 1: expect scene 1: the active scene is 0"},
      {"expect loadingText text=50 %", "line 1: expect loadingText text=50 %: it is \"0%\""},
      {"expect DatabaseControler text=x", "line 1: expect DatabaseControler text=x: it has no text"},
      {"expect nobody text=x", "line 1: expect nobody text=x: no such object"},
      {"screenshot shot.png", "line 1: screenshot shot.png: this backend draws nothing"},
      {"dump /no/such/folder/d.jsonl", "line 1: dump /no/such/folder/d.jsonl: cannot create"},
      {"dump " + fifo, "line 1: dump " + fifo + ": " + fifo + " is a FIFO, not a regular file"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ScriptedGame s;
    s.Play(c.script);
    EXPECT_TRUE(s.runner.finished());
    EXPECT_EQ(s.runner.exitCode(), 1);
    EXPECT_TRUE(StartsWith(s.runner.failure(), c.failure));
    EXPECT_GE(s.game.LogIndex("script: " + c.failure), 0);
    // The first row has a tap after its failing line. Had the run gone on, that tap could have
    // started the battle and changed the scene from 0.
    EXPECT_EQ(s.game.engine().scenes.activeScene(), 0) << "nothing after the failure runs";
  }
  EXPECT_FALSE(std::filesystem::exists("shot.png"));
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "a dump replaces only a file";
}

// The first row puts two good commands ahead of a bad one, which proves that the whole text is
// checked before its first command runs. The error names the first bad line, counting comment
// lines as well.
TEST(ScriptRunner, RejectsABadScriptBeforeRunningAnything) {
  const struct {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 2.5\ntap playGameButton\njump 3", "line 3: unknown command \"jump\""},
      {"tap", "line 1: wrong number of arguments; usage: tap NAME"},
      {"drag playGameButton", "line 1: wrong number of arguments; usage: drag NAME NAME"},
      {"tap-at 10", "line 1: wrong number of arguments; usage: tap-at X Y"},
      {"wait", "line 1: wrong number of arguments; usage: wait SECONDS"},
      {"expect playGameButton", "line 1: wrong number of arguments; usage: expect"},
      {"wait soon", "line 1: bad number of seconds \"soon\""},
      {"wait 1s", "line 1: bad number of seconds \"1s\""},
      {"wait -1", "line 1: bad number of seconds \"-1\""},
      {"tap-at 10 x", "line 1: bad coordinate \"x\""},
      {"tap-at 1081 10", "line 1: point 1081 10 is outside the 1080 x 1920 canvas"},
      {"  # fine\ntap \"play button", "line 2: unterminated quote"},
      {"tap \"play\"button", "line 1: a closing quote must end the argument"},
      {"screenshot \"\"", "line 1: empty argument"},
      {"expect playGameButton shown", "line 1: unknown condition \"shown\""},
      {"expect scene one", "line 1: bad scene index \"one\""},
      {"expect handObject over", "line 1: wrong number of arguments; usage: expect"},
      {"expect handObject over a b", "line 1: wrong number of arguments; usage: expect"},
      {"expect save =3", "line 1: bad save path \"\""},
      {"expect save TutorialData..step=3", "line 1: bad save path \"TutorialData..step\""},
      {"expect save TutorialData.=3", "line 1: bad save path \"TutorialData.\""},
      {"expect save .step=3", "line 1: bad save path \".step\""},
      {"key", "line 1: wrong number of arguments; usage: key KEY"},
      {"key Q", "line 1: unknown key \"Q\" (Escape, AC Back, Return"},
      {"key AC Back", "line 1: wrong number of arguments; usage: key KEY"},
      {"key Ctrl+Return", "line 1: unknown key \"Ctrl+Return\""},
      {"wheel", "line 1: wrong number of arguments; usage: wheel NOTCHES"},
      {"wheel up", "line 1: bad number of notches \"up\""},
      {"wheel 0", "line 1: bad number of notches \"0\""},
      {"wheel 101", "line 1: bad number of notches \"101\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    GameHarness game;
    game.Boot();
    // Built by hand instead of through ScriptedGame, whose Load records a test failure when a
    // script is rejected.
    ScriptRunner runner(game.engine(), game.backend());
    std::string error;
    EXPECT_FALSE(runner.LoadText(c.script, &error));
    EXPECT_TRUE(StartsWith(error, c.error));
    // A rejected script leaves the runner already finished with exit code 1, so a main loop stops
    // at once without a special case for load errors.
    EXPECT_TRUE(runner.finished());
    EXPECT_EQ(runner.exitCode(), 1);
    EXPECT_EQ(runner.failure(), error);
    // With the runner finished this takes no frames. The cap of 5 keeps the test short if that
    // ever stops being true.
    RunScript(runner, game.engine(), 5);
    const int logged = game.LogIndex("script: " + error);
    EXPECT_GE(logged, 0);
    // Command log entries and the load error both begin with "script: line". The first match must
    // be the error itself, and the search from the next entry on must find nothing.
    EXPECT_EQ(game.LogIndex("script: line"), logged) << "no command ran";
    EXPECT_EQ(game.LogIndex("script: line", logged + 1), -1) << "no command ran";
  }
}

TEST(ScriptRunner, FileErrorsNameTheFileAndLine) {
  TempFolder folder;
  const std::string path = folder.File("smoke.script");
  // Windows line endings: the carriage return must be dropped, or it would turn up inside the
  // quoted word of the error below.
  ASSERT_TRUE(engine::Storage::WriteAtomic(path, "wait 1\r\nwait later\r\n"));
  GameHarness game;
  ScriptRunner runner(game.engine(), game.backend());
  std::string error;
  EXPECT_FALSE(runner.LoadFile(path, &error));
  EXPECT_EQ(error, path + ":2: bad number of seconds \"later\"");
  EXPECT_FALSE(runner.LoadFile(folder.File("missing.script"), &error));
  EXPECT_NE(error.find("missing.script"), std::string::npos) << error;
  // The three leading bytes are a UTF-8 byte order mark. Unless it is skipped, it would stick to
  // the first word and make "wait" an unknown command.
  ASSERT_TRUE(engine::Storage::WriteAtomic(path, "\xEF\xBB\xBFwait 1\r\n"));
  EXPECT_TRUE(runner.LoadFile(path, &error)) << error;
  // The same runner failed to load twice above, so this also shows that a good load clears the
  // finished state.
  EXPECT_FALSE(runner.finished());
}

// Where the layout puts an element on a 1080 x 1920 frame (top-left origin), from its rectangle.
nlohmann::json ExpectedScreen(GameHarness& game, const char* name) {
  const engine::GameObject* object = game.engine().Find(name);
  const auto* rect = object->GetComponent<engine::RectTransform>();
  const engine::Vector3 centre = object->transform.Position() * 100.0f;  // 100 canvas units per world unit
  // Canvas x runs from the centre, so 540, half of 1080, moves it to the left edge. An element 200
  // wide at x 0 with pivot 0.5 starts at 540 + 0 - 100 = 440.
  const float left = 540 + centre.x - rect->size.x * rect->pivot.x;
  // The y axis flips from up to down, and the part of the element above its pivot is 1 - pivot.y
  // of its height. At y 0, a height of 200 with pivot 0.25 gives 960 - 0 - 150 = 810.
  const float top = 960 - centre.y - rect->size.y * (1 - rect->pivot.y);
  return nlohmann::json({left, top, rect->size.x, rect->size.y});
}

TEST(ScriptRunner, DumpWritesEveryObjectAsAJsonLine) {
  ScriptedGame s;
  TempFolder folder;
  const std::string early = folder.File("early.jsonl"), late = folder.File("late.jsonl");
  // One path is bare and the other quoted, so both ways of writing an argument are covered. The
  // second dump comes 2 seconds after the first, when loading has reached 100%.
  s.Play("wait 0.5\ndump " + early + "\nwait 2\ndump \"" + late + "\"\n");
  ASSERT_EQ(s.runner.exitCode(), 0) << s.runner.failure();

  // The last dump sees what is alive at the end (start-up fills the effect pool after the first one).
  std::vector<std::string> order;
  ReadDump(late, &order);
  long total = 0;
  for (const auto& root : s.game.engine().roots()) total += CountObjects(*root);
  EXPECT_EQ(static_cast<long>(order.size()), total);
  // ReadDump appends to the list, so the paths of the late dump must go before the early one is
  // read.
  order.clear();
  auto objects = ReadDump(early, &order);
  std::set<std::string> seen;
  for (const std::string& path : order) {
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      // A reader can rebuild the tree in one pass only if parents come first. The parent's path is
      // everything before the last slash, and a root has no slash, so it is exempt.
      EXPECT_TRUE(seen.count(path.substr(0, slash))) << "parent before " << path;
    }
    seen.insert(path);
  }
  const nlohmann::json& play = objects[std::string(kPanel) + "playGameButton"];
  EXPECT_EQ(play["active"], false);
  // The button is hidden at this moment yet still reports itself interactable: the two fields are
  // independent.
  EXPECT_EQ(play["interactable"], true);
  // The expected rectangle is worked out from the game as it stands after the script, while the
  // dump dates from 0.5 seconds in. This suits elements that keep their place in between.
  EXPECT_EQ(play["screen"], ExpectedScreen(s.game, "playGameButton"));
  const nlohmann::json& label = objects[std::string(kPanel) + "playGameButton/label"];
  EXPECT_EQ(label["active"], false);
  EXPECT_EQ(label["text"], "开始战斗");
  EXPECT_FALSE(label.contains("interactable"));
  // World rectangles are left, bottom, width and height. At 100 canvas units to a world unit, 1080
  // x 1920 becomes 10.8 x 19.2, centred on the origin.
  EXPECT_EQ(objects["lobbyCanvas"]["world"], nlohmann::json({-5.4, -9.6, 10.8, 19.2}));
  const nlohmann::json& hub = objects["DatabaseControler"];
  // An object without a rectangle keeps both keys with null values, whereas "text" and
  // "interactable" are left out where they do not apply.
  EXPECT_TRUE(hub["world"].is_null());
  EXPECT_TRUE(hub["screen"].is_null());
  EXPECT_FALSE(hub.contains("text"));

  // This replaces the map's contents, so the references `play`, `label` and `hub` must not be used
  // from here on.
  objects = ReadDump(late, nullptr);
  const nlohmann::json& percent = objects[std::string(kPanel) + "loadingPanel/loadingText"];
  EXPECT_EQ(percent["active"], true);
  EXPECT_EQ(percent["text"], "100%");
  EXPECT_EQ(percent["screen"], ExpectedScreen(s.game, "loadingText"));
}

TEST(ScriptRunner, TapAtHitsWhatTheDumpShows) {
  ScriptedGame s;
  TempFolder folder;
  s.Play("wait 2.5\ndump " + folder.File("lobby.jsonl"));
  const auto objects = ReadDump(folder.File("lobby.jsonl"), nullptr);
  const nlohmann::json screen = objects.at(std::string(kPanel) + "playGameButton").at("screen");
  // The dump gives left, top, width and height, so the centre is the left edge plus half the
  // width. The result goes to tap-at unchanged, which works only if both use the same canvas
  // coordinates.
  const double x = screen[0].get<double>() + screen[2].get<double>() / 2;
  const double y = screen[1].get<double>() + screen[3].get<double>() / 2;

  // The tap's coordinates are known only after the first script has written its dump, so a second
  // runner takes over the same running game.
  ScriptRunner tapper(s.game.engine(), s.game.backend());
  std::string error;
  ASSERT_TRUE(
      tapper.LoadText("tap-at " + std::to_string(x) + " " + std::to_string(y) + "\nexpect scene 1", &error))
      << error;
  RunScript(tapper, s.game.engine());
  EXPECT_EQ(tapper.exitCode(), 0) << tapper.failure();
}

// A screenshot-capable backend with a half-size viewport, so canvas units and pixels differ.
class ShotBackend : public engine::HeadlessBackend {
 public:
  ShotBackend() : HeadlessBackend({540, 960}) {}
  // A request is only queued here and moves to `written` when a frame is rendered. Tests can thus
  // tell a screenshot that was asked for from one that was drawn.
  bool RequestScreenshot(const std::string& path, std::string*) override {
    pending.push_back(path);
    return true;
  }
  void Render(engine::Engine& engine) override {
    HeadlessBackend::Render(engine);
    written.insert(written.end(), pending.begin(), pending.end());
    pending.clear();
  }
  std::vector<std::string> pending, written;
};

// The pointer as components see it in each frame.
class PointerLog : public engine::Component {
 public:
  struct Sample {
    bool down, held, up;
    engine::Vector2 position;
  };
  std::vector<Sample> samples;
  // Adds one sample per frame, so the number of samples is also the number of frames a command
  // took.
  void Update() override {
    const engine::Input& input = engine().input;
    samples.push_back({input.GetMouseButtonDown(), input.GetMouseButton(), input.GetMouseButtonUp(),
                       input.mousePosition()});
  }
};

// Canvas layout (centre origin, y up): "offset button" has its pivot at its lower left corner, so
// its transform position lies under "under", drawn on top; its rect centre is canvas (640, 860).
struct SmallScreen {
  // The order of the members is a dependency chain: the engine takes the backend, and the runner
  // takes both.
  ShotBackend backend;
  engine::Engine engine{backend, Config()};
  ScriptRunner runner{engine, backend};
  std::vector<std::string> clicks;
  PointerLog* pointer = nullptr;

  static engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.logToStderr = false;
    return config;
  }
  SmallScreen() {
    engine.log.SetCapture(true);
    // Half the canvas height in world units: 1920 / 100 / 2 = 9.6, so the view is exactly as tall
    // as the canvas.
    engine.CreateObject("camera")->AddComponent<engine::Camera>()->orthographicSize = 9.6f;
    engine::GameObject* canvas = engine.CreateObject("canvas");
    canvas->AddComponent<engine::Canvas>();
    pointer = canvas->AddComponent<PointerLog>();
    AddButton(canvas, "offset button", {0, 0}, {200, 200})->pivot = {0, 0};
    AddButton(canvas, "under", {0, 0}, {100, 100});
    AddButton(canvas, "left", {-300, 500}, {100, 100});
    AddButton(canvas, "right", {300, -500}, {100, 100});
    engine.Frame(GameHarness::kStep);  // the first frame has no elapsed time
  }
  engine::RectTransform* AddButton(engine::GameObject* parent, const std::string& name,
                                   engine::Vector2 position, engine::Vector2 size) {
    engine::GameObject* object = engine.CreateObject(name, parent);
    object->transform.SetLocalPosition(position);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->size = size;
    object->AddComponent<engine::Image>();
    // The listener holds a pointer to this SmallScreen, so the object must stay where it was
    // built. The name is captured by value because the parameter is gone by the time of a click.
    object->AddComponent<engine::Button>()->AddListener([this, name] { clicks.push_back(name); });
    return rect;
  }
  // For scripts that should pass. Tests that expect a failure call LoadText and RunScript
  // themselves, since this records any non-zero exit code as a test failure.
  long Play(std::string_view script) {
    std::string error;
    EXPECT_TRUE(runner.LoadText(script, &error)) << error;
    const long frames = RunScript(runner, engine);
    EXPECT_EQ(runner.exitCode(), 0) << runner.failure();
    return frames;
  }
};

// tap-at counts from the top left of the canvas, whatever the viewport size. "left" at (-300, 500)
// is therefore hit at 540 - 300 = 240 and 960 - 500 = 460, which is pixel (120, 230) from the top
// left of the half-size viewport.
TEST(ScriptRunner, TapsAimAtRectCentresAndCanvasPointsOnAnyViewport) {
  const struct {
    const char* script;
    std::vector<std::string> clicks;
  } cases[] = {
      {"tap \"offset button\"", {"offset button"}},
      {"tap-at 640 860", {"offset button"}},
      {"tap-at 540 960", {"under"}},
      {"tap-at 240 460", {"left"}},
      {"tap-at 100 100", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SmallScreen s;
    s.Play(c.script);
    EXPECT_EQ(s.clicks, c.clicks);
  }
}

// Waits round up to whole frames and take at least one: 0.02 seconds is 1.2 frames at 60 a second,
// so it takes 2. The last row adds up to 30 + 1 + 30 = 61, which shows that no idle frame slips in
// between commands.
TEST(ScriptRunner, EachCommandTakesItsFramesAndTheNextStartsAfterIt) {
  const struct {
    const char* script;
    long frames;
  } cases[] = {
      {"wait 1", 60},
      {"wait 0", 1},
      {"wait 0.02", 2},
      {"tap under", 1},
      {"drag left right", 12},
      {"screenshot a.png", 1},
      {"expect under visible\nexpect left visible", 2},
      {"wait 0.5\ntap under\nwait 0.5", 61},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SmallScreen s;
    EXPECT_EQ(s.Play(c.script), c.frames);
  }
}

TEST(ScriptRunner, ScreenshotIsDrawnBeforeTheRunEnds) {
  SmallScreen s;
  s.Play("screenshot a.png");
  // The script lasts a single frame, so the picture has to be drawn within that frame. Ending the
  // run before the render would leave the request pending.
  EXPECT_EQ(s.backend.written, std::vector<std::string>{"a.png"});
}

TEST(ScriptRunner, AScreenshotThatIsNotWrittenFailsItsLine) {
  SmallScreen s;
  s.runner.SetScreenshotCheck([&](const std::string& path) {
    return std::find(s.backend.written.begin(), s.backend.written.end(), path) == s.backend.written.end()
               ? "not written"
               : "disk full";
  });
  ASSERT_TRUE(s.runner.LoadText("wait 0.1\nscreenshot a.png\nwait 1\n", nullptr));
  RunScript(s.runner, s.engine);
  EXPECT_EQ(s.backend.written, std::vector<std::string>{"a.png"});
  EXPECT_EQ(s.runner.exitCode(), 1);
  EXPECT_EQ(s.runner.failure(), "line 2: screenshot a.png: disk full");
}

TEST(ScriptRunner, DragPressesMovesInAStraightLineAndReleases) {
  SmallScreen s;
  // Building the screen already ran one frame, and its sample would shift every index below.
  s.pointer->samples.clear();
  s.Play("drag left right");
  // Canvas (240, 460) and (840, 1460) on the half-size viewport, y up.
  const engine::Vector2 from{120, 730}, to{420, 230};
  const auto& samples = s.pointer->samples;
  ASSERT_EQ(samples.size(), 12u);
  for (size_t i = 0; i < samples.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(samples[i].down, i == 0);
    EXPECT_EQ(samples[i].up, i == 11);
    EXPECT_EQ(samples[i].held, i < 11);
    // Frame 0 presses at the start, frames 1 to 10 move a tenth of the way each, and frame 11
    // releases without moving, hence the cap at 10. At frame 3 the pointer is at (120 + 90, 730 -
    // 150) = (210, 580).
    const engine::Vector2 expected = from + (to - from) * (static_cast<float>(std::min<size_t>(i, 10)) / 10);
    EXPECT_NEAR(samples[i].position.x, expected.x, 1e-3);
    EXPECT_NEAR(samples[i].position.y, expected.y, 1e-3);
  }
  EXPECT_TRUE(s.clicks.empty()) << "released on another button";
}

// Compares the first object's centre with the second's rectangle, edges included. "offset button"
// covers (540, 760) to (740, 960), so the centre of "under" at (540, 960) is just on its corner
// and passes. The reverse fails, as (640, 860) is outside the 100-unit square around (540, 960).
TEST(ScriptRunner, ExpectOverComparesACentreWithARectangleOnScreen) {
  // clang-format off
  const struct {
    const char* script;
    const char* failure;  // empty: passes
  } cases[] = {
      {"expect left over left", ""},
      {"expect under over \"offset button\"", ""},  // on its corner
      {"expect \"offset button\" over under", "line 1: expect \"offset button\" over under: its centre (640, 860) lies outside (490, 910)-(590, " "1010)"},
      {"expect left over right", "lies outside"},
      {"expect nobody over left", "nobody: no such object"},
      {"expect left over nobody", "nobody: no such object"},
      {"expect left over camera", "camera: it has no rectangle"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    SmallScreen s;
    ASSERT_TRUE(s.runner.LoadText(c.script, nullptr));
    RunScript(s.runner, s.engine);
    EXPECT_EQ(s.runner.exitCode(), *c.failure ? 1 : 0) << s.runner.failure();
    // Searching for an empty string always succeeds, so this line holds for passing rows too, and
    // the exit code above is what decides them.
    EXPECT_NE(s.runner.failure().find(c.failure), std::string::npos) << s.runner.failure();
  }
  SmallScreen hidden;
  // Hidden before the script starts, so that the rectangle still exists but the object is not on
  // screen. The message must name the object at fault, not just the command.
  hidden.engine.Find("right")->SetActive(false);
  ASSERT_TRUE(hidden.runner.LoadText("expect left over right", nullptr));
  RunScript(hidden.runner, hidden.engine);
  EXPECT_EQ(hidden.runner.failure(), "line 1: expect left over right: right: it is hidden");
}

// Numbers compare by value, so 4.0 matches 4, while strings are case-sensitive and may contain
// spaces without quotes. A number in the path indexes an array; a word there, an index past the
// end or a step into a plain value counts as missing.
TEST(ScriptRunner, ExpectSaveReadsADottedPathOfTheSaveOnDisk) {
  const struct {
    const char* line;
    const char* failure;  // empty: passes
  } cases[] = {
      {"expect save TutorialData.step=4", ""},
      {"expect save TutorialData.step=4.0", ""},
      {"expect save PlayerInfoData.Coin=1000", ""},
      {"expect save SkinSlotData.skinDatas.0.isUnlock=true", ""},
      {"expect save PlayerInfoData.Name=Ann Lee", ""},
      {"expect save TutorialData.step=3", "it is 4"},
      {"expect save PlayerInfoData.Coin=lots", "it is 1000"},
      {"expect save PlayerInfoData.Name=ann", "it is \"Ann Lee\""},
      {"expect save TutorialData.stp=4", "the save has no TutorialData.stp"},
      {"expect save TutorialData.step.x=4", "the save has no TutorialData.step.x"},
      {"expect save SkinSlotData.skinDatas.999.isUnlock=true", "the save has no SkinSlotData.skinDatas.999"},
      {"expect save SkinSlotData.skinDatas.first=true", "the save has no SkinSlotData.skinDatas.first"},
  };
  nlohmann::json save = DefaultSaveJson();
  save["TutorialData"]["step"] = 4;
  save["PlayerInfoData"]["Name"] = "Ann Lee";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    GameHarness game;
    // The save is put in the harness's own data folder before the script runs, because the command
    // reads the file rather than the game's memory.
    ASSERT_TRUE(WriteSave(game.dataFolder(), save));
    ScriptRunner runner(game.engine(), game.backend());
    std::string error;
    ASSERT_TRUE(runner.LoadText(c.line, &error)) << error;
    RunScript(runner, game.engine());
    EXPECT_EQ(runner.exitCode(), *c.failure ? 1 : 0) << runner.failure();
    if (*c.failure) {
      EXPECT_EQ(runner.failure(), "line 1: " + std::string(c.line) + ": " + c.failure);
    }
  }
  // An empty folder stands for a player with no save. Expecting 0 must fail there as unreadable,
  // not pass as a default value. The folder is declared before the harness so that it outlives it.
  TempFolder nothing;
  GameHarness empty(1, nothing.path());
  ScriptRunner runner(empty.engine(), empty.backend());
  ASSERT_TRUE(runner.LoadText("expect save TutorialData.step=0", nullptr));
  RunScript(runner, empty.engine());
  EXPECT_TRUE(StartsWith(runner.failure(), "line 1: expect save TutorialData.step=0: cannot read the save"));
}

}  // namespace
}  // namespace md::testing
