// Writes a sample as a WAV file, for listening to the sounds outside the game.
#include "makedata/wave.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>

namespace {

void PutLE(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void WriteWave(const std::string& path, const SAMPLE* sample) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("Can't write " + path);
  const uint32_t channels = sample->stereo ? 2 : 1, bytes = sample->bits / 8;
  const uint32_t size = static_cast<uint32_t>(sample->len) * channels * bytes;
  out.write("RIFF", 4);
  PutLE(out, 36 + size, 4);
  out.write("WAVEfmt ", 8);
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);
  PutLE(out, channels, 2);
  PutLE(out, sample->freq, 4);
  PutLE(out, sample->freq * channels * bytes, 4);
  PutLE(out, channels * bytes, 2);
  PutLE(out, sample->bits, 2);
  out.write("data", 4);
  PutLE(out, size, 4);
  const uint32_t values = static_cast<uint32_t>(sample->len) * channels;
  for (uint32_t i = 0; i < values; ++i) {
    if (bytes == 1) {
      PutLE(out, static_cast<const uint8_t*>(sample->data)[i], 1);  // both unsigned
    } else {
      // WAV holds signed 16-bit values, Allegro unsigned ones.
      PutLE(out, static_cast<const uint16_t*>(sample->data)[i] ^ 0x8000u, 2);
    }
  }
  if (!out) throw std::runtime_error("Can't write " + path);
}
