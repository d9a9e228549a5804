// The built-in generator: a 32-bit xorshift, small, fast and the same on every platform.
#include "main/random.h"

namespace {

class TXorShiftSource : public TRandomSource {
 public:
  void Seed(uint32_t seed) { State = seed ? seed : 0x9E3779B9u; }
  uint32_t GetState() const { return State; }
  void SetState(uint32_t state) { State = state; }
  int32_t Next(int32_t n) override {
    State ^= State << 13;
    State ^= State >> 17;
    State ^= State << 5;
    // Multiply-shift maps the 32 random bits onto 0..n-1 without the bias of a modulo.
    return static_cast<int32_t>((static_cast<uint64_t>(State) * static_cast<uint32_t>(n)) >> 32);
  }

 private:
  uint32_t State = 0x9E3779B9u;
};

TXorShiftSource BuiltIn;
TRandomSource* Current = &BuiltIn;

}  // namespace

int32_t Random(int32_t n) {
  if (n <= 1) return 0;
  return Current->Next(n);
}

void SeedRandom(uint32_t seed) { BuiltIn.Seed(seed); }

uint32_t RandomState() { return BuiltIn.GetState(); }

bool SetRandomState(uint32_t state) {
  if (state == 0) return false;
  BuiltIn.SetState(state);
  return true;
}

TRandomSource* SetRandomSource(TRandomSource* source) {
  TRandomSource* previous = Current;
  Current = source ? source : &BuiltIn;
  return previous == &BuiltIn ? nullptr : previous;
}
