/*
 * Exercises audio playback without a sound device, using a backend whose voices end as game time
 * passes. An AudioSource plays through the AudioMixer service of its World, and the tests look
 * past both into the null backend to count voices and read volumes. Time moves only when a test
 * steps the World, so clip lengths can be checked as exact frame counts. Clips are either made in
 * memory with a given length or loaded from files written to a temporary data folder.
 */
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "TempHome.h"
#include "gumdrop/engine/AudioClip.h"
#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/AudioSource.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/NullAudioBackend.h"
#include "gumdrop/engine/PlatformComponents.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/Template.h"
#include "gumdrop/engine/World.h"

using namespace gumdrop::engine;
namespace fs = std::filesystem;

namespace {

// Frames of 1/8 s keep the sums exact, so "after 0.5 s" is exactly the 4th frame.
constexpr float kFrame = 0.125f;

// The cast is unchecked, so it holds only while the World's mixer runs on the null backend.
NullAudioBackend& Null(World& w) {
  return static_cast<NullAudioBackend&>(w.Service<AudioMixer>().backend());
}

// Turns playOnAwake off so that the source starts only when a test calls Play. The World owns the
// returned component, so the pointer must not be used after that World ends.
AudioSource* MakeSource(World& w, std::shared_ptr<const AudioClip> clip, bool loop = false) {
  auto* s = w.CreateObject("Sound")->AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->clip = std::move(clip);
  s->loop = loop;
  return s;
}

// How many frames after Play the source still reports playing (bounded).
int FramesPlaying(World& w, AudioSource* s) {
  int frames = 0;
  // The cap turns a voice that does not end into a wrong count of 100 instead of a hung test.
  while (s->isPlaying() && frames < 100) {
    w.Step(kFrame);
    ++frames;
  }
  return frames;
}

std::string Le32(uint32_t v) {
  std::string s(4, '\0');
  // Shifting instead of copying memory gives the same bytes on any host: 8000 is 0x1F40 and
  // becomes 40 1F 00 00.
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}
std::string Le16(uint16_t v) {
  // The low bytes come first in Le32, so its first two are the 16-bit value.
  return Le32(v).substr(0, 2);
}

// A mono 16-bit WAV of `samples` samples at `rate`, with an extra chunk before the data.
std::string Wav(uint32_t rate, uint32_t samples) {
  // The fields are PCM format, one channel, sample rate, bytes per second, bytes per frame and
  // bits per sample. A rate of 8000 gives 16000 bytes per second, since each mono sample takes two
  // bytes.
  std::string fmt = Le16(1) + Le16(1) + Le32(rate) + Le32(rate * 2) + Le16(2) + Le16(16);
  // The chunk declares 3 bytes but occupies 4, because RIFF pads odd chunks without counting the
  // pad byte. A reader that skips only 3 would miss the data chunk that follows.
  std::string list = "LIST" + Le32(3) + "abc" + std::string(1, '\0');  // odd size, padded
  std::string data = "data" + Le32(samples * 2) + std::string(samples * 2, '\0');
  std::string body = "WAVE" + ("fmt " + Le32(16) + fmt) + list + data;
  // The RIFF size counts what follows the size field, beginning with "WAVE".
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

// Points the resource store at a temporary data folder for one test.
class TempData {
 public:
  // The old root is saved in the initialiser list, before the body replaces it. The cache is
  // cleared on entry and on exit so that clips found under one root are not served under another.
  TempData() : previous_(Resources::DataRoot()) {
    Resources::SetDataRoot(home_.dir());
    AudioClip::ClearCache();
  }
  ~TempData() {
    Resources::SetDataRoot(previous_);
    AudioClip::ClearCache();
  }
  fs::path dir() const { return home_.dir(); }

 private:
  TempHome home_;
  fs::path previous_;
};

}  // namespace

TEST(NullAudio, NonLoopingClipEndsWhenItsLengthHasPassedInGameTime) {
  World world;
  auto* s = MakeSource(world, AudioClip::Make("click", 0.5f));
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(FramesPlaying(world, s), 4);

  // Each frame now advances game time by 0.0625 s, so the 0.5 s clip takes 8 frames.
  world.clock.timeScale = 0.5f;  // game time runs at half speed: twice the frames
  s->Play();
  EXPECT_EQ(FramesPlaying(world, s), 8);
  world.clock.timeScale = 1;

  // Double pitch uses up 0.25 s of clip per frame, which leaves 2 frames.
  s->pitch = 2;  // twice as fast
  s->Play();
  EXPECT_EQ(FramesPlaying(world, s), 2);
}

TEST(NullAudio, UnknownLengthEndsNextFrameAndLoopsPlayUntilStopped) {
  World world;
  // A negative length stands for unknown. Such a voice ends at the next step, so code waiting for
  // it to finish is not stuck.
  auto* unknown = MakeSource(world, AudioClip::Make("stream", -1));
  unknown->Play();
  EXPECT_TRUE(unknown->isPlaying());
  world.Step(kFrame);
  EXPECT_FALSE(unknown->isPlaying());

  auto* music = MakeSource(world, AudioClip::Make("music", 0.25f), /*loop=*/true);
  music->group = AudioGroup::Music;
  music->Play();
  // Twenty frames are 2.5 s, ten times round the 0.25 s clip.
  world.RunFrames(20, kFrame);
  EXPECT_TRUE(music->isPlaying()) << "a looping clip ended";
  music->Stop();
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(Null(world).AliveCount(), 0u);
}

TEST(NullAudio, PauseHoldsTheClipAndOneShotsLayerOverIt) {
  World world;
  auto* s = MakeSource(world, AudioClip::Make("theme", 0.5f));
  s->Play();
  // One frame uses 0.125 s of the 0.5 s clip. The ten paused frames must use none, which leaves
  // 0.375 s, or 3 frames, after UnPause.
  world.Step(kFrame);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  world.RunFrames(10, kFrame);
  s->UnPause();
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(FramesPlaying(world, s), 3) << "the paused frames counted as played";

  s->PlayOneShot(AudioClip::Make("ding", 0.25f), 0.5f);
  EXPECT_TRUE(s->isPlaying()) << "a one-shot alone counts as playing";
  EXPECT_EQ(FramesPlaying(world, s), 2);
  s->PlayOneShot(nullptr);  // a missing clip is silence
  EXPECT_FALSE(s->isPlaying());

  s->volume = 0.8f;
  s->Play();
  // The one-shot lasts 10 s so that it is still alive when muting and Stop are checked below.
  s->PlayOneShot(AudioClip::Make("ding", 10), 0.5f);
  EXPECT_EQ(Null(world).AliveCount(), 2u) << "a one-shot replaced the clip";
  s->mute = true;
  world.Step(kFrame);  // volume changes reach playing voices at Update
  // The test holds no voice ids, so it tries a range and skips those the backend does not find.
  // Mute must silence the one-shot as well as the main clip.
  for (VoiceId v = 1; v < 100; ++v) {
    if (const auto* voice = Null(world).Find(v)) {
      EXPECT_EQ(voice->settings.volume, 0.0f);
    }
  }
  s->Stop();
  EXPECT_EQ(Null(world).AliveCount(), 0u) << "Stop left one-shots playing";
}

TEST(NullAudio, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
  World world;
  SceneObject* obj = world.CreateObject("Music");
  // The object is made inactive first, so the clip and loop flag are in place before activation
  // triggers the automatic start.
  obj->SetActive(false);
  auto* s = obj->AddComponent<AudioSource>();
  s->clip = AudioClip::Make("music", 5);
  s->loop = true;
  EXPECT_FALSE(s->isPlaying());
  obj->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  obj->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(Null(world).AliveCount(), 0u);
}

TEST(AudioClip, WavLengthIsReadAndMissingFilesAreLoggedOnce) {
  World world;  // one game: each World looks its clips up once
  TempData data;
  // 4000 samples at 8000 per second give the 0.5 s expected below.
  TempHome::WriteFile(data.dir() / "Sounds" / "beep.wav", Wav(8000, 4000));
  TempHome::WriteFile(data.dir() / "Sounds" / "broken.wav", "RIFF\x10\0\0\0WAVEjunk");
  TempHome::WriteFile(data.dir() / "Sounds" / "theme.ogg", "OggS not really");

  auto beep = AudioClip::Load("Sounds/beep");
  ASSERT_TRUE(beep);
  EXPECT_EQ(beep->name, "beep");
  EXPECT_FLOAT_EQ(beep->length, 0.5f);
  EXPECT_EQ(beep->frequency, 8000);
  EXPECT_EQ(beep->channels, 1);
  EXPECT_EQ(AudioClip::Load("beep"), beep) << "a bare name is looked up in Sounds/";

  LogCapture log;
  // A file whose header cannot be read still yields a clip, only without a known length. A missing
  // file yields null instead.
  auto broken = AudioClip::Load("Sounds/broken");
  ASSERT_TRUE(broken);
  EXPECT_FALSE(broken->lengthKnown());
  EXPECT_TRUE(log.Contains("broken.wav"));
  auto ogg = AudioClip::Load("Sounds/theme");
  ASSERT_TRUE(ogg);
  EXPECT_FALSE(ogg->lengthKnown());

  log.Clear();
  EXPECT_EQ(AudioClip::Load("Sounds/nope"), nullptr);
  EXPECT_EQ(AudioClip::Load("Sounds/nope"), nullptr);
  EXPECT_EQ(log.Count("Sounds/nope"), 1) << "a missing sound was not logged exactly once";
  EXPECT_EQ(AudioClip::Load("../secret"), nullptr);

  // A source given a null clip must stay silent without logging again. PlayCount of 0 shows that
  // the backend was not even asked to play.
  auto* s = MakeSource(world, AudioClip::Load("Sounds/nope"));
  s->Play();
  s->PlayOneShot(AudioClip::Load("Sounds/nope"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(log.Count("Sounds/nope"), 1);
  EXPECT_EQ(Null(world).PlayCount(), 0);

  auto* b = MakeSource(world, beep);
  b->Play();
  EXPECT_EQ(FramesPlaying(world, b), 4) << "the WAV length did not drive the play time";
}

TEST(AudioMixer, ExposedParametersSetGroupVolumesInDecibels) {
  World world;
  AudioMixer& mixer = world.Service<AudioMixer>();
  // A value the mixer would not return by itself, so the 0 below must have been written by
  // GetFloat.
  float v = 123;
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", v));
  EXPECT_EQ(v, 0.0f);

  struct Case {
    float set;
    float stored;
    float linear;
  };
  // Values are clamped to -80..20 dB and turned into a gain of 10^(dB/20): -6 gives about 0.501,
  // and 50 is stored as 20 and gives 10. The bottom of the range, -80, counts as full silence and
  // not as 0.0001.
  for (const Case& c : {Case{-80, -80, 0}, Case{1, 1, std::pow(10.0f, 0.05f)}, Case{-100, -80, 0},
                        Case{-6, -6, std::pow(10.0f, -0.3f)}, Case{50, 20, 10}}) {
    ASSERT_TRUE(mixer.SetFloat("MusicVolume", c.set));
    ASSERT_TRUE(mixer.GetFloat("MusicVolume", v));
    EXPECT_EQ(v, c.stored) << c.set;
    EXPECT_FLOAT_EQ(Null(world).GroupVolume(AudioGroup::Music), c.linear) << c.set;
    EXPECT_EQ(Null(world).GroupVolume(AudioGroup::Sound), 1.0f) << "the other group changed";
  }
  EXPECT_EQ(static_cast<int>(v), 20);

  ASSERT_TRUE(mixer.SetFloat("SoundVolume", -80));
  EXPECT_EQ(Null(world).GroupVolume(AudioGroup::Sound), 0.0f);
  ASSERT_TRUE(mixer.ClearFloat("SoundVolume"));
  ASSERT_TRUE(mixer.GetFloat("SoundVolume", v));
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(Null(world).GroupVolume(AudioGroup::Sound), 1.0f);

  LogCapture log;
  v = 7;
  EXPECT_FALSE(mixer.SetFloat("Volume", 0));
  EXPECT_FALSE(mixer.SetFloat("Volume", 0));
  // The quotes in the searched text keep it from matching "MusicVolume".
  EXPECT_EQ(log.Count("\"Volume\""), 1);
  EXPECT_FALSE(mixer.GetFloat("Volume", v));
  EXPECT_EQ(v, 7.0f);
  // NaN fails every ordered comparison, so a range check alone may let it through. It must be
  // refused and leave the 20 from the last table row in place.
  EXPECT_FALSE(mixer.SetFloat("MusicVolume", std::nanf("")));
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", v));
  EXPECT_EQ(v, 20.0f) << "a NaN reached the parameter";
}

TEST(AudioSource, TemplateFieldsAreReadAndBadOnesNamed) {
  TempData data;
  TempHome::WriteFile(data.dir() / "Sounds" / "theme.wav", Wav(8000, 8000));
  // Must run before BuildTemplate, which finds component types by name through the factory.
  RegisterPlatformComponents();
  ASSERT_TRUE(ComponentFactory::Has("AudioSource"));
  World world;
  std::vector<std::string> errors;
  nlohmann::json json = {{"name", "MusicPlayer"},
                         {"components",
                          {{{"type", "AudioSource"},
                            {"clip", "Sounds/theme"},
                            {"volume", 0.25},
                            {"loop", true},
                            {"playOnAwake", true},
                            {"group", "Music"}}}}};
  SceneObject* tmpl = BuildTemplate(world, json, "MusicPlayer.json", errors);
  ASSERT_TRUE(tmpl) << (errors.empty() ? "" : errors[0]);
  auto* t = tmpl->GetComponent<AudioSource>();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->volume, 0.25f);
  EXPECT_TRUE(t->loop);
  EXPECT_EQ(t->group, AudioGroup::Music);
  ASSERT_TRUE(t->clip);
  EXPECT_EQ(t->clip->name, "theme");
  EXPECT_FALSE(t->isPlaying()) << "a template played";

  // The template stays silent although playOnAwake is set, and only the clones play. Cloning a
  // source that is already playing must give the copy a voice of its own, hence two voices alive.
  SceneObject* live = world.Instantiate(tmpl);
  auto* s = live->GetComponent<AudioSource>();
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake did not start the clone";
  SceneObject* copy = world.Instantiate(live);
  EXPECT_TRUE(copy->GetComponent<AudioSource>()->isPlaying());
  EXPECT_EQ(Null(world).AliveCount(), 2u) << "a clone shared its source's voice";

  struct Bad {
    nlohmann::json fields;
    const char* named;
  };
  // Each row spoils one field in a different way: out of range, unknown name, wrong type, and a
  // path that leaves the data folder. The first error must name that field.
  for (const Bad& b : {Bad{{{"volume", 2}}, "volume"}, Bad{{{"group", "Voice"}}, "group"},
                       Bad{{{"loop", "yes"}}, "loop"}, Bad{{{"clip", "../x"}}, "clip"}}) {
    nlohmann::json comp = b.fields;
    comp["type"] = "AudioSource";
    nlohmann::json j = {{"name", "Bad"}, {"components", {comp}}};
    // Emptied for each row so that errors[0] belongs to the template being built.
    errors.clear();
    EXPECT_EQ(BuildTemplate(world, j, "Bad.json", errors), nullptr) << b.named;
    ASSERT_FALSE(errors.empty()) << b.named;
    EXPECT_NE(errors[0].find(b.named), std::string::npos) << errors[0];
  }
}
