/*
 * Plays the engine's clips through SDL_mixer. Play loads or reuses a decoded chunk, takes a
 * channel and returns a voice id; the other calls turn that id back into a channel with ChannelOf.
 * An index in channels_ is also the SDL_mixer channel number, so the two must keep the same size.
 * Suspend holds everything at once without touching the pause flag of each voice. InstallAudio
 * opens the device and gives the backend to the world's AudioMixer.
 */
#include "gumdrop/desktop/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "gumdrop/engine/AudioClip.h"
#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/World.h"

namespace gumdrop::desktop {

using engine::AudioGroup;
using engine::VoiceId;

namespace {
constexpr const char* kLog = "Audio";
}

engine::Result<std::unique_ptr<MixerAudioBackend>> MixerAudioBackend::Open() {
  using Opened = engine::Result<std::unique_ptr<MixerAudioBackend>>;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    return Opened::Fail(std::string("SDL audio: ") + SDL_GetError());
  Mix_Init(MIX_INIT_OGG);  // WAV needs no decoder; OGG clips are silent if this fails
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::string error = std::string("SDL_mixer: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Opened::Fail(error);
  }
  std::unique_ptr<MixerAudioBackend> b(new MixerAudioBackend());
  // Sized by what SDL_mixer really allocated, which may be fewer than asked for.
  b->channels_.resize(size_t(Mix_AllocateChannels(kChannels)));
  return b;
}

MixerAudioBackend::~MixerAudioBackend() {
  // Playback stops before the chunks are freed, and they are freed before the device closes.
  Mix_HaltChannel(-1);
  for (auto& [file, chunk] : chunks_) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Each file is decoded once and kept until the destructor. A file that failed is remembered too,
// so its error is logged once and it is not tried again.
Mix_Chunk* MixerAudioBackend::Chunk(const engine::AudioClip& clip) {
  if (clip.file.empty()) return nullptr;  // a clip made in code has no sound to play
  std::string file = clip.file.string();
  auto it = chunks_.find(file);
  if (it != chunks_.end()) return it->second;
  if (failed_.count(file)) return nullptr;
  // The file is opened and closed here: SDL_mixer does not close it on every failed decode.
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!c) {
    failed_.insert(file);
    engine::Log::Error(kLog, "can't play sound " + clip.path + " (" + file +
                                 "): " + Mix_GetError() + "; it stays silent");
    return nullptr;
  }
  chunks_.emplace(file, c);
  return c;
}

// Gives -1 for voice 0, an unknown id or a sound that has ended. A reused channel carries a new
// id, so an old one can't reach the new sound. Paused channels still count as playing.
int MixerAudioBackend::ChannelOf(VoiceId voice) const {
  if (voice == 0) return -1;
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].voice == voice) return Mix_Playing(int(i)) ? int(i) : -1;
  return -1;
}

void MixerAudioBackend::ApplyVolume(int ch) {
  const Channel& c = channels_[size_t(ch)];
  // With volume 0.5 and group volume 0.5 the product is 0.25, which is 32 of SDL_mixer's 128
  // steps.
  float v = c.volume * groupVolume_[c.group == AudioGroup::Music ? 1 : 0];
  // SDL_mixer can't amplify: gain above the recording is played at full volume.
  Mix_Volume(ch, int(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

VoiceId MixerAudioBackend::Play(const engine::AudioClip& clip, const PlaySettings& settings) {
  Mix_Chunk* chunk = Chunk(clip);
  if (!chunk) return 0;
  if (settings.pitch != 1 && !pitchWarned_) {
    pitchWarned_ = true;
    engine::Log::Info(kLog, "SDL_mixer plays every sound at its own speed; pitch is ignored");
  }
  // A free channel, made more of when all are busy; its volume is set before it starts.
  int ch = -1;
  for (size_t i = 0; i < channels_.size() && ch < 0; ++i)
    if (!Mix_Playing(int(i))) ch = int(i);
  // The old size is the index of the first new channel. Channels double up to kMaxChannels, and if
  // SDL_mixer gave no more, ch goes back to -1.
  if (ch < 0 && channels_.size() < size_t(kMaxChannels)) {
    ch = int(channels_.size());
    channels_.resize(
        size_t(Mix_AllocateChannels(int(std::min(channels_.size() * 2, size_t(kMaxChannels))))));
    if (ch >= int(channels_.size())) ch = -1;
  }
  if (ch < 0) return 0;  // every channel busy: this sound is dropped, as a full mixer does
  Channel& c = channels_[size_t(ch)];
  c.voice = next_++;
  // Zero means no voice, so the counter skips it when it wraps.
  if (next_ == 0) next_ = 1;
  c.volume = settings.volume;
  c.group = settings.group;
  c.paused = false;
  ApplyVolume(ch);
  if (Mix_PlayChannel(ch, chunk, settings.loop ? -1 : 0) < 0) {
    c.voice = 0;
    return 0;
  }
  // A sound started while suspended takes its channel but waits for Resume.
  if (suspended_) Mix_Pause(ch);
  return c.voice;
}

void MixerAudioBackend::Stop(VoiceId voice) {
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  channels_[size_t(ch)].voice = 0;
}

void MixerAudioBackend::SetPaused(VoiceId voice, bool paused) {
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  // The flag is stored even while suspended, so Resume knows which voices should stay paused.
  channels_[size_t(ch)].paused = paused;
  if (paused)
    Mix_Pause(ch);
  else if (!suspended_)
    Mix_Resume(ch);
}

void MixerAudioBackend::SetVoiceVolume(VoiceId voice, float volume) {
  int ch = ChannelOf(voice);
  if (ch < 0) return;
  channels_[size_t(ch)].volume = volume;
  ApplyVolume(ch);
}

void MixerAudioBackend::SetGroupVolume(AudioGroup group, float linear) {
  // Negative gain becomes 0, but gain above 1 is kept, since only the product is clamped: 2.0 with
  // a voice at 0.4 plays at 0.8.
  groupVolume_[group == AudioGroup::Music ? 1 : 0] = std::max(linear, 0.0f);
  for (size_t i = 0; i < channels_.size(); ++i)
    if (channels_[i].voice != 0 && channels_[i].group == group) ApplyVolume(int(i));
}

bool MixerAudioBackend::IsAlive(VoiceId voice) const {
  return ChannelOf(voice) >= 0;
}

int MixerAudioBackend::ChannelVolumeOf(VoiceId voice) const {
  int ch = ChannelOf(voice);
  // A volume of -1 asks SDL_mixer for the current value without changing it.
  return ch < 0 ? -1 : Mix_Volume(ch, -1);
}

// True for a voice paused on its own and for one held by Suspend.
bool MixerAudioBackend::IsHeld(VoiceId voice) const {
  int ch = ChannelOf(voice);
  return ch >= 0 && Mix_Paused(ch) != 0;
}

void MixerAudioBackend::Suspend() {
  if (suspended_) return;
  suspended_ = true;
  Mix_Pause(-1);
}

void MixerAudioBackend::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  // Channels are resumed one by one, because resuming all at once would also start voices paused
  // through SetPaused.
  for (size_t i = 0; i < channels_.size(); ++i)
    if (!channels_[i].paused) Mix_Resume(int(i));
}

MixerAudioBackend* InstallAudio(engine::World& world) {
  engine::Result<std::unique_ptr<MixerAudioBackend>> opened = MixerAudioBackend::Open();
  if (!opened) {
    engine::Log::Info(kLog, "no audio device (" + opened.error() + "); the game plays silently");
    return nullptr;
  }
  std::unique_ptr<MixerAudioBackend> backend = std::move(opened).value();
  // Taken before the move below; the caller gets a pointer it doesn't own.
  MixerAudioBackend* raw = backend.get();
  world.Service<engine::AudioMixer>().SetBackend(std::move(backend));
  return raw;
}

}  // namespace gumdrop::desktop
