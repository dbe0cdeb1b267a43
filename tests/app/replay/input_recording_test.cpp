/*
 * Checks the text form of recorded input in both directions. FormatInputHeader and
 * FormatInputEvent build a recording line by line, and ParseInputRecording turns it back into
 * settings, events and a length, or returns nothing and fills in an error. A recording is a
 * version line, settings, then events by frame number, closed by an end line. Pointer events
 * depend on the screen line before them, so the order of lines matters.
 */
#include "app/replay/input_recording.h"

#include <gtest/gtest.h>

#include <string>

namespace md {
namespace {

const std::string kHeader = "merge-duel-input 1\nseed 7\nads never\nads-close-themselves 1\n";

TEST(InputRecording, ReadsWhatItWrites) {
  InputRecording recording;
  recording.seed = 7;
  recording.ads = engine::AdBehaviour::Never;
  recording.adsCloseThemselves = true;
  std::string text = FormatInputHeader(recording);
  EXPECT_EQ(text, kHeader);
  const engine::Vector2 screen{540, 960};
  // The last argument asks for a screen line ahead of the event. The first pointer event needs
  // one, as the header has none, and so does the Move at frame 12, where the screen changes from
  // 540 to 1080 wide. Events may share a frame, as the two at frame 3 do.
  text += FormatInputEvent({3, InputEvent::Kind::Down, {0.1f, 289.999969f}, screen, {}}, true);
  text += FormatInputEvent({3, InputEvent::Kind::Up, {0.1f, 289.999969f}, screen, {}}, false);
  text += FormatInputEvent({9, InputEvent::Kind::Away, {}, {}, {}}, false);
  text += FormatInputEvent({9, InputEvent::Kind::Back, {}, {}, {}}, false);
  text += FormatInputEvent({12, InputEvent::Kind::Move, {1080, 0}, {1080, 1920}, {}}, true);
  engine::KeyEvent back, altReturn, wheel;
  back.key = engine::Key::Back;
  altReturn.key = engine::Key::Return;
  altReturn.alt = true;
  wheel.kind = engine::KeyEvent::Kind::Wheel;
  wheel.wheel = -0.37f;
  text += FormatInputEvent({14, InputEvent::Kind::Key, {}, {}, back}, false);
  text += FormatInputEvent({14, InputEvent::Kind::Key, {}, {}, altReturn}, false);
  text += FormatInputEvent({15, InputEvent::Kind::Wheel, {}, {}, wheel}, false);
  text += "20 end\n";
  // Nine significant digits are enough to bring a float back exactly, which is why -0.37f is
  // written as -0.370000005.
  EXPECT_NE(text.find("14 key AC_Back\n14 key Alt+Return\n15 wheel -0.370000005\n"), std::string::npos)
      << text;

  std::string error;
  const auto read = ParseInputRecording(text, &error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->seed, 7u);
  EXPECT_EQ(read->ads, engine::AdBehaviour::Never);
  EXPECT_TRUE(read->adsCloseThemselves);
  // Screen lines and the end line are not events, so eight are left. An ASSERT, as the checks
  // below index up to 7.
  ASSERT_EQ(read->events.size(), 8u);
  // Positions come back exactly, so a replay at the recorded size taps the same pixels.
  EXPECT_EQ(read->events[0].position.y, 289.999969f);
  EXPECT_EQ(read->events[0].position.x, 0.1f);
  EXPECT_EQ(read->events[1].kind, InputEvent::Kind::Up);
  EXPECT_EQ(read->events[2].kind, InputEvent::Kind::Away);
  EXPECT_EQ(read->events[3].kind, InputEvent::Kind::Back);
  EXPECT_EQ(read->events[4].screen.x, 1080);
  EXPECT_EQ(read->events[0].screen.x, 540);
  EXPECT_EQ(read->events[5].key.key, engine::Key::Back);
  EXPECT_FALSE(read->events[5].key.alt);
  EXPECT_EQ(read->events[6].key.key, engine::Key::Return);
  EXPECT_TRUE(read->events[6].key.alt);
  EXPECT_EQ(read->events[7].key.kind, engine::KeyEvent::Kind::Wheel);
  EXPECT_EQ(read->events[7].key.wheel, -0.37f);
  EXPECT_EQ(read->frames, 20);
}

TEST(InputRecording, ARecordingCutShortHasNoLength) {
  // Without an end line the events read so far are still kept, so a session that broke off is not
  // lost. The caller may pass null for the error.
  const auto read = ParseInputRecording(kHeader + "screen 10 20\n4 down 1 2\n", nullptr);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->frames);
  EXPECT_EQ(read->events.size(), 1u);
}

TEST(InputRecording, BadFilesNameTheLineAndWhatIsWrong) {
  // The error is only the part that must appear in the message. A missing seed has no line to
  // blame, so its text names none.
  struct Case {
    std::string text;
    std::string error;
  };
  // clang-format off
  const Case cases[] = {
      {"", "line 1: empty"},
      {"hello\n", "line 1: not an input recording"},
      {"merge-duel-input 2\n", "line 1: recording version 2"},
      {"merge-duel-input x\n", "line 1: not an input recording"},
      {"merge-duel-input 1\nads normal\n", "no seed line"},
      {"merge-duel-input 1\nseed -1\n", "line 2: seed needs a whole number"},
      {kHeader + "ads sometimes\n", "line 5: ads needs"},
      {kHeader + "ads-close-themselves yes\n", "line 5: ads-close-themselves needs 0 or 1"},
      {kHeader + "screen 0 960\n", "line 5: screen needs"},
      {kHeader + "screen 540\n", "line 5: screen needs"},
      {kHeader + "4 down 1 2\n", "line 5: a pointer event before the screen line"},
      {kHeader + "screen 540 960\n4 down 1\n", "line 6: a pointer event needs x and y"},
      {kHeader + "screen 540 960\n4 down 1 nan\n", "line 6: a pointer event needs x and y"},
      {kHeader + "screen 540 960\n4 press 1 2\n", "line 6: unknown event \"press\""},
      {kHeader + "4 away now\n", "line 5: away takes nothing more"},
      {kHeader + "9 away\n4 back\n", "line 6: frame 4 comes after frame 9"},
      {kHeader + "-3 away\n", "line 5: unknown line"},
      {kHeader + "tap slot0\n", "line 5: unknown line \"tap slot0\""},
      {kHeader + "5 end\n6 away\n", "line 6: nothing may follow the end line"},
      {kHeader + "4 key\n", "line 5: a key event needs the name of a key"},
      {kHeader + "4 key Q\n", "line 5: a key event needs the name of a key"},
      {kHeader + "4 wheel\n", "line 5: a wheel event needs its notches"},
      {kHeader + "4 wheel up\n", "line 5: a wheel event needs its notches"},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseInputRecording(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " gave: " << error;
  }
}

TEST(InputRecording, CommentsBlankLinesAndWindowsLineEndsAreFine) {
  // A comment may stand even before the version line. The ads settings are left out here, so the
  // seed is the one setting that has to be present.
  const auto read =
      ParseInputRecording("# sent by a player\r\n\r\nmerge-duel-input 1\r\nseed 3\r\n2 away\r\n", nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->seed, 3u);
  EXPECT_EQ(read->events.size(), 1u);
}

}  // namespace
}  // namespace md
