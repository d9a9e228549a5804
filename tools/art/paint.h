// Pixel painting for the character art: shaded ellipsoids and capsules with a depth buffer, outlines.
#pragma once

#include <allegro.h>

#include <cmath>
#include <functional>
#include <vector>

struct TVec {
  float X = 0, Y = 0, Z = 0;
};
inline TVec operator+(TVec a, TVec b) { return {a.X + b.X, a.Y + b.Y, a.Z + b.Z}; }
inline TVec operator-(TVec a, TVec b) { return {a.X - b.X, a.Y - b.Y, a.Z - b.Z}; }
inline TVec operator*(TVec a, float k) { return {a.X * k, a.Y * k, a.Z * k}; }
inline float Dot(TVec a, TVec b) { return a.X * b.X + a.Y * b.Y + a.Z * b.Z; }
inline TVec Cross(TVec a, TVec b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
inline float Length(TVec a) { return std::sqrt(Dot(a, a)); }
inline TVec Normalise(TVec a) {
  const float length = Length(a);
  return length > 1e-6f ? a * (1.0f / length) : TVec{0, 0, 1};
}
inline TVec Lerp(TVec a, TVec b, float t) { return a + (b - a) * t; }

// Channels 0..255.
struct TColour {
  float R = 0, G = 0, B = 0;
};
inline TColour Mix(TColour a, TColour b, float t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}
inline TColour Scale(TColour a, float k) { return {a.R * k, a.G * k, a.B * k}; }

// Gets the hit point in the part's own unit coordinates (for an ellipsoid: along its three axes,
// -1..1; for a capsule: X runs -1..1 from the first end to the second) and may recolour it;
// returning false cuts a hole through which the part's inner side shows.
using TPattern = std::function<bool(const TVec& unit, TColour& colour)>;

struct TMaterial {
  TColour Colour;
  float Shine = 0;      // strength of the highlight; metal near 1
  float Noise = 0;      // speckle, 0..1
  bool Glow = false;    // unshaded and bright in the middle, for flames
  TColour Core;         // the middle of a glowing part
  float DepthBias = 0;  // pulls a part forward, so a flame's core shows through its mantle
  TPattern Pattern;
};

inline TMaterial Material(TColour colour, float shine = 0, float noise = 0) {
  TMaterial material;
  material.Colour = colour;
  material.Shine = shine;
  material.Noise = noise;
  return material;
}
inline TMaterial Glow(TColour edge, TColour core) {
  TMaterial material;
  material.Colour = edge;
  material.Core = core;
  material.Glow = true;
  return material;
}

// One 256 x 256 frame being painted. Coordinates are frame pixels (x right, y down) plus a depth
// that grows towards the viewer; nearer surfaces win.
class TCanvas {
 public:
  static constexpr int SIZE = 256;
  TCanvas();
  void Clear();
  // axes: three orthonormal directions, radii along them.
  void Ellipsoid(TVec centre, const TVec axes[3], const float radii[3], const TMaterial& material);
  void Capsule(TVec a, TVec b, float radiusA, float radiusB, const TMaterial& material);
  // Dark rim around the figure (outlineWidth pixels wide), creases where one part passes in
  // front of another; hurt 0..1 is a hurt figure's flash: the rim turns red and the figure
  // lightens, keeping its own colours.
  void Finish(float hurt, int outlineWidth = 1);
  void CopyTo(BITMAP* sheet, int left, int top) const;
  // Middle of the painted pixels (x, y; z the count).
  TVec Centroid() const;

 private:
  void Plot(int x, int y, float depth, TVec normal, TColour colour, const TMaterial& material);
  void Grow(int x0, int y0, int x1, int y1);

  std::vector<float> Depth;
  std::vector<TColour> Pixels;
  std::vector<int> Part;  // 0 = empty
  std::vector<unsigned char> Glowing;
  int NextPart = 1;
  int MinX, MinY, MaxX, MaxY;  // painted area, for speed
};
