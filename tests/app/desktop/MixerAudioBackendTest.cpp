/*
 * Runs the SDL_mixer backend on SDL's dummy audio driver, so no sound hardware is needed. The
 * fixture writes a short WAV file, opens the backend and starts looping voices, whose ids the
 * tests then use to ask about lifetime, volume and pauses. The last two tests go through
 * InstallAudio instead and look at which backend the World's AudioMixer ends up with. The driver
 * is chosen by an environment variable, which has to be set before the backend opens.
 */
#include "gumdrop/desktop/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "gumdrop/engine/AudioClip.h"
#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/NullAudioBackend.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {
namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::AudioGroup;

// Writes a second of 16-bit mono silence as a WAV file.
void WriteWav(const fs::path& file) {
  const uint32_t rate = 22050, samples = rate;
  std::ofstream f(file, std::ios::binary);
  // Copies the value's bytes as they lie in memory, which on a little-endian machine is the order
  // WAV expects.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  f.write("RIFF", 4);
  // The RIFF size counts what follows this field: 36 bytes of headers plus 2 bytes a sample, here
  // 36 + 44100 = 44136.
  u32(36 + samples * 2);
  f.write("WAVEfmt ", 8);
  // The format block is 16 bytes long: PCM, one channel, the sample rate, bytes per second (22050
  // * 2 = 44100), bytes per sample frame and bits per sample.
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  f.write("data", 4);
  u32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i) u16(0);
}

class MixerAudioBackendTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("gumdrop-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteWav(dir / "pop.wav");
    clip.name = "pop";
    clip.path = "Sounds/pop";
    clip.file = dir / "pop.wav";
    auto opened = MixerAudioBackend::Open();
    // A failed open ends SetUp here, before value() is taken from a result that has none.
    ASSERT_TRUE(opened) << opened.error();
    backend = std::move(opened).value();
  }
  void TearDown() override {
    // The backend closes first, while the clip's file still exists.
    backend.reset();
    fs::remove_all(dir);
  }
  engine::VoiceId Play(AudioGroup group, float volume = 1) {
    engine::AudioBackend::PlaySettings s;
    s.loop = true;  // stays alive whatever the audio thread's pace
    s.group = group;
    s.volume = volume;
    return backend->Play(clip, s);
  }

  fs::path dir;
  AudioClip clip;
  std::unique_ptr<MixerAudioBackend> backend;
};

TEST_F(MixerAudioBackendTest, VoicesPlayStopAndKeepTheirIds) {
  engine::VoiceId a = Play(AudioGroup::Sound), b = Play(AudioGroup::Sound);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(backend->IsAlive(a));
  backend->Stop(a);
  EXPECT_FALSE(backend->IsAlive(a));
  EXPECT_TRUE(backend->IsAlive(b));
  // The freed channel plays a new voice; the old id stays ended.
  engine::VoiceId c = Play(AudioGroup::Sound);
  EXPECT_TRUE(backend->IsAlive(c));
  EXPECT_FALSE(backend->IsAlive(a));
  // 0 is the id Play gives back when nothing was started, so it must not count as a living voice.
  EXPECT_FALSE(backend->IsAlive(0));
  EXPECT_EQ(backend->loadedClips(), 1u);  // decoded once
}

TEST_F(MixerAudioBackendTest, VolumesAreTheVoiceTimesItsGroup) {
  engine::VoiceId music = Play(AudioGroup::Music), sound = Play(AudioGroup::Sound, 0.5f);
  // SDL_mixer's volumes run from 0 to 128: 1 * 1 gives 128, and the voice at 0.5 gives 64.
  EXPECT_EQ(backend->ChannelVolumeOf(music), 128);
  EXPECT_EQ(backend->ChannelVolumeOf(sound), 64);
  backend->SetGroupVolume(AudioGroup::Sound, 0.5f);
  // Both factors count: 0.5 (voice) * 0.5 (group) * 128 = 32. Raising the voice to 1 below brings
  // it back to 64, as the group stays at 0.5.
  EXPECT_EQ(backend->ChannelVolumeOf(sound), 32);
  EXPECT_EQ(backend->ChannelVolumeOf(music), 128);
  backend->SetVoiceVolume(sound, 1);
  EXPECT_EQ(backend->ChannelVolumeOf(sound), 64);
  backend->SetGroupVolume(AudioGroup::Music, 10);  // +20 dB: as loud as SDL_mixer goes
  // 10 * 128 would be 1280, so the result is held at the top of the range.
  EXPECT_EQ(backend->ChannelVolumeOf(music), 128);
  backend->SetGroupVolume(AudioGroup::Music, 0);
  EXPECT_EQ(backend->ChannelVolumeOf(music), 0);
  EXPECT_TRUE(backend->IsAlive(music));  // silent, still playing
}

TEST_F(MixerAudioBackendTest, SuspendHoldsEverythingAndResumeKeepsTheGamesPauses) {
  engine::VoiceId held = Play(AudioGroup::Music), playing = Play(AudioGroup::Sound);
  backend->SetPaused(held, true);
  EXPECT_TRUE(backend->IsAlive(held));  // a paused voice is alive
  backend->Suspend();
  EXPECT_TRUE(backend->IsHeld(held));
  EXPECT_TRUE(backend->IsHeld(playing));
  backend->SetPaused(held, false);  // the game lets go while in the background: stays held
  EXPECT_TRUE(backend->IsHeld(held));
  // A pause set during the suspension has to be remembered: Resume frees only the voice the game
  // had not paused.
  backend->SetPaused(held, true);
  backend->Resume();
  EXPECT_TRUE(backend->IsHeld(held));
  EXPECT_FALSE(backend->IsHeld(playing));
}

TEST_F(MixerAudioBackendTest, AMissingOrBrokenFileIsLoggedOnceAndSilent) {
  AudioClip gone = clip;
  gone.path = "Sounds/gone";
  gone.file = dir / "gone.wav";
  AudioClip broken = clip;
  broken.path = "Sounds/broken";
  broken.file = dir / "broken.wav";
  std::ofstream(broken.file) << "not a sound";
  engine::LogCapture log;
  // Three tries for each file but one log entry each, so a game that repeats a sound does not
  // flood the log.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(backend->Play(gone, {}), 0u);
    EXPECT_EQ(backend->Play(broken, {}), 0u);
  }
  EXPECT_EQ(log.Count("Sounds/gone"), 1);
  EXPECT_EQ(log.Count("Sounds/broken"), 1);
  EXPECT_EQ(backend->Play(*AudioClip::Make("generated", 1), {}), 0u);  // no file: silent
  EXPECT_NE(Play(AudioGroup::Sound), 0u);                              // the good clip still plays
}

TEST(MixerAudioInstallTest, WithoutADeviceTheGamePlaysSilently) {
  // SDL knows no driver of this name, so opening the device fails and the null backend has to
  // serve instead.
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  engine::World world;
  engine::LogCapture log;
  EXPECT_EQ(InstallAudio(world), nullptr);
  EXPECT_EQ(log.Count("no audio device"), 1);
  EXPECT_NE(dynamic_cast<engine::NullAudioBackend*>(&world.Service<engine::AudioMixer>().backend()),
            nullptr);
  // The variable outlives this test, so later tests in the same process get the dummy driver back.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST(MixerAudioInstallTest, WithADeviceTheMixerUsesSdlMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::World world;
  MixerAudioBackend* b = InstallAudio(world);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(&world.Service<engine::AudioMixer>().backend(), b);
  // The mixer's decibels reach the backend's groups: -6 dB is about half.
  world.Service<engine::AudioMixer>().SetFloat("SoundVolume", -6.0206f);
  fs::path dir = fs::temp_directory_path() / ("gumdrop-audio-i-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  WriteWav(dir / "a.wav");
  AudioClip c;
  c.path = "Sounds/a";
  c.file = dir / "a.wav";
  engine::AudioBackend::PlaySettings s;
  s.loop = true;
  engine::VoiceId v = b->Play(c, s);
  // -6.0206 dB is a factor of 10^(-6.0206 / 20) = 0.5, and 0.5 * 128 = 64. The voice started after
  // the group volume was set, so new voices must pick up the current group level too.
  EXPECT_EQ(b->ChannelVolumeOf(v), 64);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gumdrop::desktop
