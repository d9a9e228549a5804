// libFuzzer target for the recording reader: every input is one recording file's bytes, gzip
// or plain. A crash, a sanitizer report, a hang, or a recording read whole that does not come
// out the same when written again, is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "main/demo_format.h"

namespace {

// Far above any input libFuzzer makes, far below what a packed bomb would unpack to.
constexpr size_t UNPACK_LIMIT = 1 << 22;

void Fail(const std::string& what) {
  std::fprintf(stderr, "demo reader fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string unpacked = UnpackDemo(bytes, UNPACK_LIMIT);
  if (unpacked.size() > UNPACK_LIMIT) Fail("unpacked past the limit");
  const TDemo demo = ParseDemo(unpacked, "fuzz.zvd");
  if (demo.Problem.empty() && demo.PlayFirst) Fail("a whole recording to play first");
  if (!demo.Problem.empty() && !demo.PlayFirst && !demo.Steps.empty())
    Fail("steps of a refused recording");
  if (demo.Problem.find('\n') != std::string::npos) Fail("a message of more than one line");
  if (!demo.Problem.empty() && demo.Problem.rfind("fuzz.zvd ", 0) != 0)
    Fail("a message without the name");
  if (demo.Problem.empty() || demo.PlayFirst) {
    // What was read is written again byte for byte (a plain recording's header aside, whose
    // version text is kept as read).
    std::string again = EncodeHeader(demo.Header);
    for (const TDemoStep& step : demo.Steps) again += EncodeStep(step);
    const std::string& original = unpacked;
    if (original.compare(0, again.size(), again) != 0) Fail("read steps written otherwise");
    if (demo.Problem.empty() && original != again + EncodeEnd())
      Fail("a whole recording written otherwise");
  }
  return 0;
}
