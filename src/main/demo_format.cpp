// Recorded games on disk: the header and the steps, their bytes, the writer and the reader.
#include "main/demo_format.h"

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iostream>

namespace {

// The first byte of a step: player 1, the pause toggle, the focus loss, the end mark.
constexpr uint8_t STEP_WALK = 0x0F;
// Sits just above the four walk bits, so a walk and an attack share a byte: walk 5 with attack is
// 0x15.
constexpr uint8_t STEP_ATTACK = 0x10;
constexpr uint8_t STEP_PAUSE = 0x20;
constexpr uint8_t STEP_FOCUS_LOST = 0x40;
constexpr uint8_t STEP_END = 0x80;
// The second byte: player 2 (walk and attack as above), the screenshot; the top bits stay 0.
constexpr uint8_t STEP_SCREENSHOT = 0x20;
constexpr uint8_t STEP_SPARE = 0xC0;

// At least once a second: 100 steps are a second of play, the clock counts when play stalls.
constexpr int FLUSH_STEPS = 100;
constexpr auto FLUSH_TIME = std::chrono::seconds(1);
// A recording file is far smaller than this; more is no recording.
constexpr std::streamsize MAX_FILE_SIZE = 64 << 20;

// The mask keeps a walk value out of the flag bits; the result is at most 0x1F, which leaves the
// upper three bits to EncodeStep.
uint8_t PlayerByte(const TPlayerCommand& command) {
  return static_cast<uint8_t>(command.Walk & STEP_WALK) | (command.Attack ? STEP_ATTACK : 0);
}

// A player's command from its byte; false for a walk that is no direction.
bool ReadPlayer(uint8_t byte, TPlayerCommand& command) {
  command.Walk = byte & STEP_WALK;
  command.Attack = (byte & STEP_ATTACK) != 0;
  // Four bits can hold more values than there are directions, so the range is checked here. The
  // command is already filled in by then, and the caller must drop it on false.
  return command.Walk >= DIR_NONE && command.Walk <= DIR_SW;
}

void PutU16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void PutU32(std::string& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((v >> shift) & 0xFF);
}

// Reads little-endian numbers from the front of the bytes; false once they run out.
class TCursor {
 public:
  explicit TCursor(const std::string& bytes) : Bytes(bytes) {}
  // At moves only after a length check, so it never passes the size and this subtraction can't
  // wrap below zero.
  size_t Left() const { return Bytes.size() - At; }
  bool Byte(uint8_t& v) {
    if (Left() < 1) return false;
    v = static_cast<uint8_t>(Bytes[At++]);
    return true;
  }
  bool U16(uint16_t& v) {
    uint8_t lo = 0, hi = 0;
    // Both bytes are asked for before either is taken, so a failed read moves nothing and leaves v
    // as it was.
    if (Left() < 2) return false;
    Byte(lo);
    Byte(hi);
    v = static_cast<uint16_t>(lo | (hi << 8));
    return true;
  }
  bool U32(uint32_t& v) {
    if (Left() < 4) return false;
    v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      uint8_t b = 0;
      Byte(b);
      v |= static_cast<uint32_t>(b) << shift;
    }
    return true;
  }
  bool Text(size_t size, std::string& v) {
    // Comparing with what is left, not with At + size, can't overflow. A size of 0 succeeds and
    // gives an empty text.
    if (Left() < size) return false;
    v = Bytes.substr(At, size);
    At += size;
    return true;
  }

 private:
  // Only a reference: the string must outlive the cursor and stay unchanged while it is read.
  const std::string& Bytes;
  size_t At = 0;
};

// Takes the demo by value, so the header read so far goes back with the problem; the steps survive
// only with playFirst.
TDemo Damaged(TDemo demo, const std::string& problem, bool playFirst = false) {
  demo.Problem = problem;
  demo.PlayFirst = playFirst;
  if (!playFirst) demo.Steps.clear();
  return demo;
}

}  // namespace

bool operator==(const TDemoStep& a, const TDemoStep& b) {
  // Covers every field of the step and its input; a field added to either must be added here too,
  // or differing steps compare equal.
  return a.Screenshot == b.Screenshot && a.Input.PauseToggled == b.Input.PauseToggled &&
         a.Input.FocusLost == b.Input.FocusLost && a.Input.Players[0] == b.Input.Players[0] &&
         a.Input.Players[1] == b.Input.Players[1];
}

std::string EncodeHeader(const TDemoHeader& header) {
  std::string out(DEMO_MAGIC, DEMO_MAGIC_SIZE);
  PutU16(out, DEMO_FORMAT_VERSION);
  // The length goes into a single byte, so the text is cut to 255; a longer one would give a wrong
  // length and shift every field after it.
  const std::string version = header.GameVersion.substr(0, 255);
  out += static_cast<char>(version.size());
  out += version;
  PutU32(out, header.RandomState);
  out += static_cast<char>(header.Players);
  return out;
}

std::string EncodeStep(const TDemoStep& step) {
  // Without the end bit the first byte is at most 0x7F, so no step can read as the end mark. Walk
  // 3 with attack and pause gives 0x03 | 0x10 | 0x20 = 0x33.
  uint8_t first = PlayerByte(step.Input.Players[0]);
  if (step.Input.PauseToggled) first |= STEP_PAUSE;
  if (step.Input.FocusLost) first |= STEP_FOCUS_LOST;
  uint8_t second = PlayerByte(step.Input.Players[1]);
  if (step.Screenshot) second |= STEP_SCREENSHOT;
  return {static_cast<char>(first), static_cast<char>(second)};
}

// Built from a list of two chars, so the zero byte counts towards the length.
std::string EncodeEnd() { return {static_cast<char>(STEP_END), '\0'}; }

TDemo ParseDemo(const std::string& bytes, const std::string& name, size_t maxSteps) {
  TDemo demo;
  if (bytes.empty()) return Damaged(demo, name + " is empty.");
  // Compares only as much of the magic as there is: a file holding just "ZVD" passes here and is
  // then told as cut short, not as a foreign file.
  const size_t magic = std::min(bytes.size(), DEMO_MAGIC_SIZE);
  if (bytes.compare(0, magic, DEMO_MAGIC, magic) != 0) {
    return Damaged(demo, name + " is not a Zarvedel recording.");
  }
  const std::string cutInHeader = name + " ends early, in its header.";
  TCursor in(bytes);
  std::string skipped;
  uint16_t version = 0;
  if (!in.Text(DEMO_MAGIC_SIZE, skipped) || !in.U16(version)) return Damaged(demo, cutInHeader);
  // Checked before the other fields, since their layout is known for this one version only.
  if (version != DEMO_FORMAT_VERSION) {
    return Damaged(demo, name + " was recorded by format version " + std::to_string(version) +
                             "; this game reads version " + std::to_string(DEMO_FORMAT_VERSION) +
                             ".");
  }
  uint8_t versionSize = 0, players = 0;
  if (!in.Byte(versionSize) || !in.Text(versionSize, demo.Header.GameVersion) ||
      !in.U32(demo.Header.RandomState) || !in.Byte(players)) {
    return Damaged(demo, cutInHeader);
  }
  demo.Header.Players = players;
  if ((players != 1 && players != 2) || demo.Header.RandomState == 0) {
    return Damaged(demo, name + " has a value out of range in its header.");
  }
  // A single byte left over is no whole step; it ends the loop and counts as a recording cut
  // short.
  while (in.Left() >= DEMO_STEP_SIZE) {
    uint8_t first = 0, second = 0;
    in.Byte(first);
    in.Byte(second);
    const std::string number = std::to_string(demo.Steps.size() + 1);
    // Looked for before the step limit, so a recording of exactly maxSteps steps and its end mark
    // is accepted.
    if (first & STEP_END) {
      if (first != STEP_END || second != 0) {
        return Damaged(demo, name + " has a value out of range at step " + number + ".");
      }
      if (in.Left() > 0) return Damaged(demo, name + " goes on after its end.");
      return demo;
    }
    if (demo.Steps.size() >= maxSteps) {
      return Damaged(demo, name + " is longer than a recording can be.");
    }
    TDemoStep step;
    const bool walks = ReadPlayer(first, step.Input.Players[0]) &&
                       ReadPlayer(second & (STEP_WALK | STEP_ATTACK), step.Input.Players[1]);
    if (!walks || (second & STEP_SPARE) != 0) {
      return Damaged(demo, name + " has a value out of range at step " + number + ".");
    }
    step.Input.PauseToggled = (first & STEP_PAUSE) != 0;
    step.Input.FocusLost = (first & STEP_FOCUS_LOST) != 0;
    step.Screenshot = (second & STEP_SCREENSHOT) != 0;
    demo.Steps.push_back(step);
  }
  // Reached only when the bytes run out before an end mark, so the whole steps read so far are
  // kept for playing.
  return Damaged(
      demo,
      name + " ends early, at step " + std::to_string(demo.Steps.size()) + ": played to there.",
      true);
}

std::string UnpackDemo(const std::string& bytes, size_t limit) {
  const bool gzip = bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0x1F &&
                    static_cast<uint8_t>(bytes[1]) == 0x8B;
  // Plain bytes obey the limit too.
  if (!gzip) return bytes.substr(0, limit);
  // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
  // zlib's own.
  z_stream stream{};
  // 16 + the largest window: gzip framing only.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return "";
  std::string out;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  char buffer[16384];
  int status = Z_OK;
  while (status == Z_OK && out.size() < limit) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof(buffer);
    status = inflate(&stream, Z_NO_FLUSH);
    const size_t made = sizeof(buffer) - stream.avail_out;
    // The loop condition keeps out.size() below limit, so the subtraction can't wrap. What was
    // made before an error is still appended.
    out.append(buffer, std::min(made, limit - out.size()));
    // No progress with input left means the stream broke off (Z_BUF_ERROR ends the loop).
  }
  inflateEnd(&stream);
  return out;
}

TDemo ReadDemo(const std::string& path) {
  TDemo demo;
  // Cleared so that an older error isn't reported as this one; if it stays 0, EIO stands in.
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  std::string bytes;
  bool failed = file == nullptr;
  if (file) {
    char buffer[65536];
    size_t got = 0;
    // The size is checked before each read, so the bytes may pass the maximum by up to one buffer;
    // that excess is how the check below recognises too long a file.
    while (static_cast<std::streamsize>(bytes.size()) <= MAX_FILE_SIZE &&
           (got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
      bytes.append(buffer, got);
    }
    // fread gives 0 at the end of the file and on an error alike; only ferror tells them apart.
    failed = std::ferror(file) != 0;
    std::fclose(file);
  }
  if (failed) {
    demo.Problem = "Can't read " + path + ": " + std::strerror(errno ? errno : EIO) + ".";
    return demo;
  }
  if (static_cast<std::streamsize>(bytes.size()) > MAX_FILE_SIZE) {
    demo.Problem = path + " is longer than a recording can be.";
    return demo;
  }
  // One step more than a recording may hold, so that too long a one is told as such.
  const size_t limit = 1024 + (DEMO_MAX_STEPS + 2) * DEMO_STEP_SIZE;
  // A header takes at most 8 + 2 + 1 + 255 + 4 + 1 = 271 bytes, so the 1024 always hold it, and a
  // recording of DEMO_MAX_STEPS steps keeps its end mark.
  return ParseDemo(UnpackDemo(bytes, limit), path);
}

TDemoWriter::TDemoWriter(const std::string& path, const TDemoHeader& header)
    : Path(path), File(gzopen(path.c_str(), "wb")), LastFlush(std::chrono::steady_clock::now()) {
  if (!File) {
    Fail();
    return;
  }
  Put(EncodeHeader(header));
  // The header reaches the file at once: even a game that ends at its first step has a start.
  if (File && gzflush(File, Z_SYNC_FLUSH) != Z_OK) Fail();
}

TDemoWriter::~TDemoWriter() { Finish(); }

void TDemoWriter::Write(const TDemoStep& step) {
  if (!File) return;
  Put(EncodeStep(step));
  const auto now = std::chrono::steady_clock::now();
  // File is tested again because Put closes it and clears it when the write fails.
  if (File && (++StepsSinceFlush >= FLUSH_STEPS || now - LastFlush >= FLUSH_TIME)) {
    StepsSinceFlush = 0;
    LastFlush = now;
    if (gzflush(File, Z_SYNC_FLUSH) != Z_OK) Fail();
  }
}

void TDemoWriter::Finish() {
  if (!File) return;
  Put(EncodeEnd());
  if (!File) return;
  gzFile file = File;
  // Cleared before closing, so a second Finish, such as the destructor's, returns at once and the
  // handle is never closed twice.
  File = nullptr;
  errno = 0;
  // Closing writes what zlib still buffers and the trailer, so a full disk may show only here.
  if (gzclose(file) != Z_OK) {
    std::cerr << "Can't write the recording " << Path << ": " << std::strerror(errno ? errno : EIO)
              << "." << std::endl;
  }
}

void TDemoWriter::Put(const std::string& bytes) {
  if (!File) return;
  errno = 0;
  if (gzwrite(File, bytes.data(), static_cast<unsigned>(bytes.size())) !=
      static_cast<int>(bytes.size())) {
    Fail();
  }
}

void TDemoWriter::Fail() {
  // Saved first, since printing may change errno.
  const int error = errno ? errno : EIO;
  std::cerr << "Can't write the recording " << Path << ": " << std::strerror(error) << "."
            << std::endl;
  if (File) {
    gzclose(File);
    // With File null, Write, Put and Finish return at once and Good is false, so the failure is
    // told a single time.
    File = nullptr;
  }
}

std::string DemoFileName(const std::string& path, int game) {
  if (game <= 1) return path;
  const size_t slash = path.find_last_of('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.find_last_of('.');
  // A dot before the name belongs to a directory, and one at its start marks no extension. For
  // "out/demo.zvd" nameStart is 4 and dot is 8, so game 2 gives "out/demo-2.zvd"; "run.1/demo"
  // gives "run.1/demo-2".
  const bool extension = dot != std::string::npos && dot > nameStart;
  const size_t cut = extension ? dot : path.size();
  return path.substr(0, cut) + "-" + std::to_string(game) + path.substr(cut);
}
