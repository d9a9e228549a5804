// Pixel painting for the character art: shaded ellipsoids and capsules with a depth buffer, outlines.
#include "art/paint.h"

#include <algorithm>
#include <cstdint>

namespace {

// Far behind any real surface, so the first part to reach an empty pixel passes the depth test in
// Plot.
constexpr float EMPTY_DEPTH = -1e9f;
// Light from the upper left, a little in front: the figures read the same in every room.
const TVec LIGHT = Normalise({-0.5f, -0.7f, 0.55f});
// The viewer looks straight along Z, so the direction midway between the light and {0, 0, 1} is
// the normal at which a highlight peaks.
const TVec HALFWAY = Normalise(LIGHT + TVec{0, 0, 1});
const TColour OUTLINE = {24, 18, 28};
const TColour GLOW_OUTLINE = {120, 40, 10};
// A hurt figure flinches in a flash: its rim glows red and its own colours lighten a little,
// so a zombie stays green and a skeleton bone-white.
const TColour HURT_RIM = {72, 24, 24};
constexpr float HURT_FLASH = 0.1f;
// A crease is drawn where a part lies this much deeper than its neighbour.
constexpr float CREASE_DEPTH = 5.0f;

// A fixed hash, so speckles land on the same pixels every run.
float Speckle(int x, int y, int part) {
  // Unsigned arithmetic, so the products wrap around instead of overflowing. The part number is
  // mixed in to give overlapping parts different speckles on the same pixel.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(part) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFF) / 65535.0f;
}

// Rounds to the nearest whole level, then clamps, because shading and highlights can pass 255:
// 254.6 becomes 255, and so does 300.
int Channel(float value) { return std::clamp(static_cast<int>(value + 0.5f), 0, 255); }

}  // namespace

// The painted area starts inside out (minimum SIZE, maximum -1), so the first Grow replaces all
// four bounds, and MaxX < 0 means that nothing has been painted.
TCanvas::TCanvas()
    : Depth(SIZE * SIZE, EMPTY_DEPTH),
      Pixels(SIZE * SIZE),
      Part(SIZE * SIZE, 0),
      Glowing(SIZE * SIZE, 0),
      MinX(SIZE),
      MinY(SIZE),
      MaxX(-1),
      MaxY(-1) {}

// Wipes just the painted area and a pixel around it. Pixels keeps its old colours, which is
// harmless because every reader checks Part first. Numbering restarts at 1, as 0 marks an empty
// pixel, so the same parts painted in the same order get the same speckles.
void TCanvas::Clear() {
  for (int y = std::max(0, MinY - 1); y <= std::min(SIZE - 1, MaxY + 1); ++y) {
    for (int x = std::max(0, MinX - 1); x <= std::min(SIZE - 1, MaxX + 1); ++x) {
      const int i = y * SIZE + x;
      Depth[i] = EMPTY_DEPTH;
      Part[i] = 0;
      Glowing[i] = 0;
    }
  }
  MinX = MinY = SIZE;
  MaxX = MaxY = -1;
  NextPart = 1;
}

// Callers pass the whole clipped box they searched, so the area may be larger than what was
// painted; readers must still test Part.
void TCanvas::Grow(int x0, int y0, int x1, int y1) {
  MinX = std::min(MinX, x0);
  MinY = std::min(MinY, y0);
  MaxX = std::max(MaxX, x1);
  MaxY = std::max(MaxY, y1);
}

// Does no bounds check: the callers have already clipped x and y to the frame.
void TCanvas::Plot(int x, int y, float depth, TVec normal, TColour colour,
                   const TMaterial& material) {
  const int i = y * SIZE + x;
  depth += material.DepthBias;
  // On equal depths the part painted first stays. The bias is stored with the depth, so it also
  // counts in the crease test in Finish.
  if (depth <= Depth[i]) return;
  Depth[i] = depth;
  Part[i] = NextPart;
  if (material.Glow) {
    const float middle = std::clamp(normal.Z, 0.0f, 1.0f);
    Pixels[i] = Mix(colour, material.Core, middle * middle);
    Glowing[i] = 1;
    return;
  }
  // A shaded part in front of a flame must clear the flag, or its rim would be drawn as a glowing
  // one.
  Glowing[i] = 0;
  const float diffuse = std::max(0.0f, Dot(normal, LIGHT));
  // Soft form shading: never black on the shadow side, slightly darker towards the rim.
  float shade = 0.48f + 0.62f * diffuse;
  // On the shadow side, right at the rim, 0.48 * 0.82 still leaves about 0.39 of the colour.
  shade *= 0.82f + 0.18f * std::max(0.0f, normal.Z);
  if (material.Noise > 0) shade *= 1.0f + material.Noise * (Speckle(x, y, NextPart) - 0.5f);
  TColour lit = Scale(colour, shade);
  if (material.Shine > 0) {
    const float highlight = std::pow(std::max(0.0f, Dot(normal, HALFWAY)), 18.0f);
    const float add = highlight * material.Shine * 170.0f;
    lit = {lit.R + add, lit.G + add, lit.B + add};
  }
  Pixels[i] = lit;
}

// Casts a ray along Z through each pixel centre and solves for where it meets the unit sphere in
// the part's own coordinates. The radii are divisors, so none may be zero.
void TCanvas::Ellipsoid(TVec centre, const TVec axes[3], const float radii[3],
                        const TMaterial& material) {
  const float reach = std::max({radii[0], radii[1], radii[2]}) + 1;
  const int x0 = std::max(0, static_cast<int>(std::floor(centre.X - reach)));
  const int x1 = std::min(SIZE - 1, static_cast<int>(std::ceil(centre.X + reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(centre.Y - reach)));
  const int y1 = std::min(SIZE - 1, static_cast<int>(std::ceil(centre.Y + reach)));
  if (x0 > x1 || y0 > y1) return;
  // Along the viewing ray the unit coordinates are alpha + depth * beta.
  float beta[3], a = 0;
  for (int k = 0; k < 3; ++k) {
    beta[k] = axes[k].Z / radii[k];
    a += beta[k] * beta[k];
  }
  bool any = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = x + 0.5f - centre.X, dy = y + 0.5f - centre.Y;
      float alpha[3], b = 0, c = -1;
      for (int k = 0; k < 3; ++k) {
        alpha[k] = (dx * axes[k].X + dy * axes[k].Y) / radii[k];
        b += alpha[k] * beta[k];
        c += alpha[k] * alpha[k];
      }
      // Solves a*t*t + 2*b*t + c = 0; b is half the usual linear term, so the factor 4 drops out.
      // A negative result means the ray misses.
      const float disc = b * b - a * c;
      if (disc < 0) continue;
      const float root = std::sqrt(disc);
      for (int side = 0; side < 2; ++side) {
        // The larger root is the wall nearer the viewer and is tried first. The far wall is
        // reached only if the pattern cuts away the near one; if it rejects both, the pixel is
        // left alone.
        const float t = (-b + (side == 0 ? root : -root)) / a;
        TVec unit{alpha[0] + t * beta[0], alpha[1] + t * beta[1], alpha[2] + t * beta[2]};
        TColour colour = material.Colour;
        if (material.Pattern && !material.Pattern(unit, colour)) continue;
        // Dividing by the radius a second time gives the surface gradient, which leans towards the
        // shortest axis as a flattened shape needs.
        TVec normal = axes[0] * (unit.X / radii[0]) + axes[1] * (unit.Y / radii[1]) +
                      axes[2] * (unit.Z / radii[2]);
        normal = Normalise(normal);
        if (side == 1) {
          // The inside of a hollow part, seen through a hole: in shadow.
          normal = normal * -1.0f;
          colour = Scale(colour, 0.55f);
        }
        Plot(x, y, centre.Z + t, normal, colour, material);
        any = true;
        break;
      }
    }
  }
  if (any) Grow(x0, y0, x1, y1);
  ++NextPart;
}

// Works from the distance to the segment as seen on the frame, raising a round profile over it.
// There is no far wall here, so a point the pattern rejects leaves the pixel as it was.
void TCanvas::Capsule(TVec a, TVec b, float radiusA, float radiusB, const TMaterial& material) {
  const float reach = std::max(radiusA, radiusB) + 1;
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.X, b.X) - reach)));
  const int x1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max(a.X, b.X) + reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.Y, b.Y) - reach)));
  const int y1 = std::min(SIZE - 1, static_cast<int>(std::ceil(std::max(a.Y, b.Y) + reach)));
  if (x0 > x1 || y0 > y1) return;
  const float ex = b.X - a.X, ey = b.Y - a.Y;
  const float length2 = ex * ex + ey * ey;
  bool any = false;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float px = x + 0.5f - a.X, py = y + 0.5f - a.Y;
      // Clamping rounds off the ends. When both ends fall on nearly the same spot, t stays 0 to
      // avoid dividing by almost nothing.
      const float t = length2 > 1e-4f ? std::clamp((px * ex + py * ey) / length2, 0.0f, 1.0f) : 0;
      const float radius = radiusA + (radiusB - radiusA) * t;
      const float ox = px - ex * t, oy = py - ey * t;
      const float d2 = ox * ox + oy * oy;
      // Testing with >= also skips a radius of zero, which is a divisor below.
      if (d2 >= radius * radius) continue;
      const float h = std::sqrt(radius * radius - d2);
      TColour colour = material.Colour;
      if (material.Pattern && !material.Pattern({t * 2 - 1, ox / radius, oy / radius}, colour)) {
        continue;
      }
      const float depth = a.Z + (b.Z - a.Z) * t + h;
      Plot(x, y, depth, {ox / radius, oy / radius, h / radius}, colour, material);
      any = true;
    }
  }
  if (any) Grow(x0, y0, x1, y1);
  ++NextPart;
}

// Call once, after the last part and before CopyTo: a second call would take the first rim for
// part of the figure and draw another around it. Marks are collected before anything is painted,
// so new rim pixels can't affect their neighbours.
void TCanvas::Finish(float hurt, int outlineWidth) {
  if (MaxX < 0) return;
  const int reach = std::max(1, outlineWidth);
  const int x0 = std::max(0, MinX - reach), x1 = std::min(SIZE - 1, MaxX + reach);
  const int y0 = std::max(0, MinY - reach), y1 = std::min(SIZE - 1, MaxY + reach);
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  // 0 keep, 1 crease, 2 outline, 3 glowing outline
  std::vector<unsigned char> mark(static_cast<size_t>(w * h), 0);
  const int dxs[4] = {1, -1, 0, 0}, dys[4] = {0, 0, 1, -1};
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int i = y * SIZE + x;
      unsigned char& m = mark[(y - y0) * w + (x - x0)];
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dxs[k], ny = y + dys[k];
        if (nx < 0 || ny < 0 || nx >= SIZE || ny >= SIZE) continue;
        const int j = ny * SIZE + nx;
        if (Part[j] == 0) continue;
        if (Part[i] == 0) {
          // A dark neighbour settles the matter, so where body and flame both touch an empty pixel
          // the rim is dark.
          m = Glowing[j] ? 3 : 2;
          if (m == 2) break;
        } else if (Part[j] != Part[i] && Depth[j] - Depth[i] > CREASE_DEPTH && !Glowing[j]) {
          // The crease falls on the deeper part, beside the edge of the one in front.
          m = 1;
        }
      }
    }
  }
  // A figure drawn bigger gets a wider rim, grown outwards ring by ring.
  for (int ring = 1; ring < reach; ++ring) {
    // Growing into a copy keeps each pass to one pixel; in place, a mark would spread along the
    // scan within a single ring.
    std::vector<unsigned char> grown = mark;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const int at = (y - y0) * w + (x - x0);
        if (Part[y * SIZE + x] != 0 || mark[at] >= 2) continue;
        for (int k = 0; k < 4; ++k) {
          const int nx = x + dxs[k] - x0, ny = y + dys[k] - y0;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const unsigned char n = mark[ny * w + nx];
          if (n >= 2) grown[at] = std::max(grown[at], n == 2 ? n : static_cast<unsigned char>(3));
        }
      }
    }
    mark.swap(grown);
  }
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const int i = y * SIZE + x;
      const unsigned char m = mark[(y - y0) * w + (x - x0)];
      if (m == 2 || m == 3) {
        Pixels[i] = m == 2 ? Mix(OUTLINE, HURT_RIM, hurt) : GLOW_OUTLINE;
        Part[i] = -1;  // painted, but belongs to no part
        Depth[i] = EMPTY_DEPTH + 1;
      } else if (m == 1) {
        // Keeps a hint of the part's own colour: a red of 200 drops to 90, then to about 70.
        Pixels[i] = Mix(Scale(Pixels[i], 0.45f), OUTLINE, 0.3f);
      }
      if (hurt > 0 && Part[i] > 0 && !Glowing[i]) {
        Pixels[i] = Mix(Pixels[i], {255, 255, 255}, hurt * HURT_FLASH);
      }
    }
  }
  // Takes in the rim, so that CopyTo copies it and Clear wipes it.
  Grow(x0, y0, x1, y1);
}

// Rim pixels count too once Finish has run. An empty canvas gives all zeros, so check Z before
// using the position.
TVec TCanvas::Centroid() const {
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = std::max(0, MinY); y <= MaxY; ++y)
    for (int x = std::max(0, MinX); x <= MaxX; ++x)
      if (Part[y * SIZE + x] != 0) {
        sx += x;
        sy += y;
        ++count;
      }
  if (count == 0) return {};
  return {static_cast<float>(sx / count), static_cast<float>(sy / count),
          static_cast<float>(count)};
}

// Writes four-byte pixels straight into the rows, so the sheet must be 32-bit. Whatever falls
// outside it is clipped, and empty pixels leave the sheet untouched.
void TCanvas::CopyTo(BITMAP* sheet, int left, int top) const {
  if (MaxX < 0) return;
  const int mask = bitmap_mask_color(sheet);
  for (int y = MinY; y <= MaxY; ++y) {
    const int sy = top + y;
    if (sy < 0 || sy >= sheet->h) continue;
    auto* line = reinterpret_cast<uint32_t*>(sheet->line[sy]);
    for (int x = MinX; x <= MaxX; ++x) {
      const int i = y * SIZE + x, sx = left + x;
      if (Part[i] == 0 || sx < 0 || sx >= sheet->w) continue;
      int colour = makecol32(Channel(Pixels[i].R), Channel(Pixels[i].G), Channel(Pixels[i].B));
      // A painted pixel that happened to equal the mask colour would turn transparent, so it is
      // moved to a barely different shade.
      if (colour == mask) colour = makecol32(254, 0, 254);
      line[sx] = static_cast<uint32_t>(colour);
    }
  }
}
