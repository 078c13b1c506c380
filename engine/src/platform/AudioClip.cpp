/*
 * Finds sound files by resource path and hands out shared, immutable clips, reading length, rate
 * and channel count from WAV headers without loading the samples. Load looks in the current
 * World's cache first, then locates the file and passes a .wav to ReadWavInfo. Failed lookups are
 * cached as null, so a missing sound costs one search and one warning until ClearCache.
 */
#include "gumdrop/engine/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>

#include "gumdrop/engine/Log.h"
#include "gumdrop/engine/Resources.h"
#include "gumdrop/engine/WorldLocal.h"

namespace fs = std::filesystem;

namespace gumdrop::engine {
namespace {

struct ClipCache {
  std::map<std::string, std::shared_ptr<const AudioClip>> clips;  // null: missing, logged
};

// Each World keeps the clips it has looked up.
const WorldLocal<ClipCache> g_cache;

ClipCache& Cache() {
  return g_cache.get();
}

// Assembles a little-endian value whatever the host's byte order: bytes 44 AC 00 00 give 0xAC44,
// which is 44100. Each byte is widened before its shift so the top one can't overflow a signed
// int.
uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

}  // namespace

// Walks the chunk list from byte 12, remembers the format chunk and returns at the first data
// chunk. Length is data bytes over byte rate: 352800 bytes at 176400 bytes per second last 2
// seconds.
Result<AudioClip::WavInfo> AudioClip::ReadWavInfo(const fs::path& file) {
  using R = Result<WavInfo>;
  std::ifstream in(file, std::ios::binary);
  if (!in) return R::Fail(file.string() + ": can't be read");
  std::error_code ec;
  const uintmax_t fileSize = fs::file_size(file, ec);
  if (ec) return R::Fail(file.string() + ": can't be read");

  unsigned char head[12];
  if (!in.read(reinterpret_cast<char*>(head), 12) || std::memcmp(head, "RIFF", 4) != 0 ||
      std::memcmp(head + 8, "WAVE", 4) != 0)
    return R::Fail(file.string() + ": not a RIFF/WAVE file");

  uint32_t byteRate = 0;
  int frequency = 0, channels = 0;
  bool haveFormat = false;
  uintmax_t offset = 12;
  // A sound has a handful of chunks; the bound keeps a crafted file from spinning here.
  for (int chunk = 0; chunk < 64 && offset + 8 <= fileSize; ++chunk) {
    unsigned char h[8];
    in.seekg(static_cast<std::streamoff>(offset));
    if (!in.read(reinterpret_cast<char*>(h), 8)) break;
    uint32_t size = U32(h + 4);
    uintmax_t body = offset + 8;
    if (std::memcmp(h, "fmt ", 4) == 0) {
      if (size < 16 || body + 16 > fileSize)
        return R::Fail(file.string() + ": format chunk too short");
      unsigned char f[16];
      if (!in.read(reinterpret_cast<char*>(f), 16)) return R::Fail(file.string() + ": truncated");
      channels = U16(f + 2);
      frequency = static_cast<int>(U32(f + 4));
      byteRate = U32(f + 8);
      // A zero byte rate would make the length division below meaningless.
      if (channels == 0 || frequency == 0 || byteRate == 0)
        return R::Fail(file.string() + ": format chunk has a zero channel count or rate");
      haveFormat = true;
    } else if (std::memcmp(h, "data", 4) == 0) {
      if (!haveFormat) return R::Fail(file.string() + ": data chunk before the format chunk");
      // Streamed writers leave the size open (0 or 0xFFFFFFFF): the data runs to the end.
      uintmax_t available = fileSize - body;
      uintmax_t bytes = (size == 0 || size > available) ? available : size;
      WavInfo info;
      info.seconds = static_cast<float>(static_cast<double>(bytes) / byteRate);
      info.frequency = frequency;
      info.channels = channels;
      return info;
    }
    // The position is kept in uintmax_t so a large 32-bit size doesn't wrap it backwards. A body
    // at 20 with size 5 puts the next header at 26.
    offset = body + size + (size & 1u);  // chunks are padded to even sizes
  }
  return R::Fail(file.string() + ": no data chunk");
}

// Builds a clip with no file behind it and doesn't enter it in the cache.
std::shared_ptr<const AudioClip> AudioClip::Make(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->path = name;
  clip->name = std::move(name);
  clip->length = lengthSeconds;
  return clip;
}

// Clips still held elsewhere live on through their shared_ptr; missing sounds will be searched for
// and logged again.
void AudioClip::ClearCache() {
  Cache().clips.clear();
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view pathIn) {
  std::string path(pathIn);
  // A bare name gets the default folder: "pop" becomes "Sounds/pop", while "ui/pop" stays as it
  // is.
  if (!path.empty() && path.find('/') == std::string::npos) path = "Sounds/" + path;
  // The data root is part of the key, so changing it can't return a clip found under the old root.
  std::string key = Resources::DataRoot().string() + "\n" + path;
  ClipCache& cache = Cache();
  if (auto it = cache.clips.find(key); it != cache.clips.end()) return it->second;

  auto file = Resources::Locate(path, {".wav", ".ogg"});
  if (!file) {
    Log::Warning("Audio",
                 "sound \"" + path + "\" not found (" + file.error() + "); it plays silently");
    cache.clips[key] = nullptr;
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->path = path;
  clip->name = path.substr(path.rfind('/') + 1);
  clip->file = *file;
  if (file->extension() == ".wav") {
    auto info = ReadWavInfo(*file);
    // An unreadable header costs only the length and format details; the clip is still cached and
    // returned.
    if (info) {
      clip->length = info->seconds;
      clip->frequency = info->frequency;
      clip->channels = info->channels;
    } else {
      Log::Warning("Audio", info.error() + "; the length of \"" + path + "\" is unknown");
    }
  }
  cache.clips[key] = clip;
  return clip;
}

}  // namespace gumdrop::engine
