// A small body rig for the character art: joints per pose, turned to a facing and projected.
#include "art/figure_rig.h"

#include <algorithm>

namespace {

constexpr float PI = 3.14159265f;
// The camera looks down at 35 degrees: heights shrink a little, depth north-south a lot.
const float ELEVATION_COS = std::cos(35 * PI / 180), ELEVATION_SIN = std::sin(35 * PI / 180);
// Where the ground point between the feet lands in the frame.
constexpr float FRAME_MIDDLE_X = 127.0f, GROUND_Y = 184.0f;
// A fallen body lies on its back, its middle (this high when standing) over the origin...
constexpr float BODY_MIDDLE = 58.0f, BACK_THICKNESS = 8.0f;
// ...and a little north, so it covers the footprint rather than the tile below.
constexpr float FALLEN_SHIFT_NORTH = 20.0f;

// Facing of each sheet row, in degrees clockwise from south as seen on the map. A diagonal
// walker moves one pixel on each axis of the map, which the camera shows as a screen diagonal:
// its figure turns from the north-south axis only as far as makes its forward axis point
// along that diagonal.
const float DIAGONAL = std::atan(ELEVATION_SIN) * 180 / PI;
const float ROW_ANGLE[8] = {270, 180 + DIAGONAL, 180, 180 - DIAGONAL,
                            90,  DIAGONAL,       0,   360 - DIAGONAL};
// Where the foot nearest the viewer stands, from its ankle along the forward axis: facing
// south the leading foot's toe, facing north the trailing foot's heel comes nearest.
// Seen side on, the feet (which reach further forward than back from the ankle) centre on
// the footprint.
constexpr float LEADING_FOOT_SHIFT = 6.5f, TRAILING_FOOT_SHIFT = 0.5f, SIDE_ON_SHIFT = 3.0f;

// Two-bone reach: returns the middle joint and moves target within reach.
TVec BendJoint(TVec root, TVec& target, float first, float second, TVec pole) {
  TVec toward = target - root;
  float distance = Length(toward);
  const float reach = (first + second) * 0.999f;
  const TVec dir = Normalise(toward);
  if (distance > reach) {
    distance = reach;
    target = root + dir * reach;
  }
  distance = std::max(distance, std::fabs(first - second) + 0.01f);
  const float along = (first * first - second * second + distance * distance) / (2 * distance);
  const float out = std::sqrt(std::max(0.0f, first * first - along * along));
  const TVec side = Normalise(pole - dir * Dot(pole, dir));
  return root + dir * along + side * out;
}

struct TStep {
  float Forward[2], Lift[2], Drop, Spread;
};

// Fighting stances; the walk is worked out from the pace (WalkStep below).
TStep StanceFor(TPose pose, float s) {
  switch (pose) {
    case TPose::Strike: return {{s * 1.1f, -s * 0.8f}, {0, 0}, 5, 1};
    case TPose::Block: return {{-s * 0.6f, s * 0.6f}, {0, 0}, 3.5f, 1};
    case TPose::Hurt: return {{-s * 0.9f, s * 0.3f}, {0, 5}, 2, 0};
    case TPose::Dead: return {{0, 0}, {0, 0}, 0, 5};
    default: break;
  }
  return {{0, 0}, {0, 0}, 0, 0};
}

// A foot's place in the walk cycle, by phase: 0 just set down ahead, 1 under the body, 2 about
// to leave behind (these three planted, each one half step further back, so the foot keeps
// its place on the floor), 3 swinging through. The feet are two phases apart, so the standing
// frame (phase 0 of the right foot) has both feet down.
TStep WalkStep(const TBodyShape& shape, int column, float half, float towardViewer) {
  TStep step{{0, 0}, {0, 0}, 0, 0};
  // The swinging foot passes as low on the screen as the planted foot nearest the viewer:
  // ahead of the body facing south, behind it facing north, so the figure does not bob.
  const float reachAhead = towardViewer > 0.1f ? 1.0f : towardViewer < -0.1f ? -1.0f : 0.0f;
  for (int side = 0; side < 2; ++side) {
    const int phase = (column + (side == RIGHT ? 0 : 2)) % 4;
    if (phase == 3) {
      step.Lift[side] = shape.StepLift[side];
      step.Forward[side] = reachAhead * (half + 1.5f * shape.StepLift[side]);
    } else {
      step.Forward[side] = half * static_cast<float>(1 - phase);
    }
  }
  step.Spread = 1 - (1 - shape.WalkSpread) * shape.HipHalfWidth;
  // The hips sink as far as the longest reach needs, and a little with both feet down.
  const float leg = shape.Thigh + shape.Shin;
  float drop = column % 2 == 0 ? 1.0f : 0.0f;
  for (int side = 0; side < 2; ++side) {
    const float along = step.Forward[side], reach = 0.96f * leg;
    if (std::fabs(along) >= reach) continue;
    const float upright = std::sqrt(reach * reach - along * along) + step.Lift[side];
    drop = std::max(drop, leg - 4 - upright);
  }
  step.Drop = drop;
  return step;
}

}  // namespace

TView::TView(int row, bool fallen, float walkPace)
    : Sin(std::sin(ROW_ANGLE[row & 7] * PI / 180)), Cos(std::cos(ROW_ANGLE[row & 7] * PI / 180)),
      Fallen(fallen) {
  // A map pixel of walking along a diagonal is a pixel on each axis.
  const float mapLength = (row & 1) ? std::sqrt(2.0f) : 1.0f;
  const float screenPerForward = std::sqrt(Sin * Sin + Cos * Cos * ELEVATION_SIN * ELEVATION_SIN);
  Step = walkPace * mapLength / screenPerForward;
  if (Step <= 0 || Fallen) return;
  if (Cos > 0.1f) Footing = -(Step + LEADING_FOOT_SHIFT);
  else if (Cos < -0.1f) Footing = Step - TRAILING_FOOT_SHIFT;
  else Footing = -SIDE_ON_SHIFT;
}

TVec TView::Turn(TVec p) const {
  if (Fallen) p = {p.X, BODY_MIDDLE - p.Z, p.Y + BACK_THICKNESS};
  // Forward is (Sin, Cos) on the map, the figure's right (-Cos, Sin).
  TVec world{-Cos * p.X + Sin * p.Y, Sin * p.X + Cos * p.Y, p.Z};
  if (Fallen) world.Y -= FALLEN_SHIFT_NORTH;
  return world;
}

TVec TView::Point(TVec local) const {
  local.Y += Footing;
  const TVec w = Turn(local);
  return {FRAME_MIDDLE_X + w.X, GROUND_Y - (w.Z * ELEVATION_COS - w.Y * ELEVATION_SIN),
          w.Y * ELEVATION_COS + w.Z * ELEVATION_SIN};
}

TVec TView::Direction(TVec d) const {
  if (Fallen) d = {d.X, -d.Z, d.Y};
  const TVec w{-Cos * d.X + Sin * d.Y, Sin * d.X + Cos * d.Y, d.Z};
  return {w.X, -(w.Z * ELEVATION_COS - w.Y * ELEVATION_SIN),
          w.Y * ELEVATION_COS + w.Z * ELEVATION_SIN};
}

TVec TRig::UpperDirection(TVec d) const {
  const float ct = std::cos(Twist), st = std::sin(Twist);
  const TVec t{d.X * ct - d.Y * st, d.X * st + d.Y * ct, d.Z};
  const float cl = std::cos(Lean), sl = std::sin(Lean);
  return {t.X, t.Y * cl + t.Z * sl, -t.Y * sl + t.Z * cl};
}

TVec TRig::Upper(TVec upright) const {
  return PelvisUpright + UpperDirection(upright - PelvisUpright);
}

void TRig::SetArm(int side, TVec handTarget, TVec pole, const TBodyShape& shape) {
  TVec hand = Upper(handTarget);
  Elbow[side] = BendJoint(Shoulder[side], hand, shape.UpperArm, shape.Forearm,
                          UpperDirection(pole));
  Hand[side] = hand;
}

TRig BuildRig(const TBodyShape& shape, TPose pose, float lean, float twist, const TView& view) {
  TRig rig;
  rig.Lean = lean;
  rig.Twist = twist;
  const bool walking = pose <= TPose::Walk4;
  const TStep step = walking
                         ? WalkStep(shape, static_cast<int>(pose), view.HalfStep(), view.TowardViewer())
                         : StanceFor(pose, shape.Stride);
  const float height = shape.AnkleHeight + shape.Thigh + shape.Shin - 2 - step.Drop;
  rig.PelvisUpright = {0, 0, height};
  rig.Pelvis = rig.PelvisUpright;
  for (int side = 0; side < 2; ++side) {
    const float out = side == RIGHT ? 1.0f : -1.0f;
    rig.Hip[side] = {out * shape.HipHalfWidth, 0, height - 2};
    rig.Ankle[side] = {out * (shape.HipHalfWidth - 1 + step.Spread), step.Forward[side],
                       shape.AnkleHeight + step.Lift[side]};
    rig.Knee[side] =
        BendJoint(rig.Hip[side], rig.Ankle[side], shape.Thigh, shape.Shin, {out * 0.15f, 1, 0});
    rig.Shoulder[side] = rig.Upper({out * shape.ShoulderHalfWidth, 0, height + shape.ShoulderRise});
    rig.Elbow[side] = rig.Shoulder[side] + TVec{0, 0, -shape.UpperArm};
    rig.Hand[side] = rig.Elbow[side] + TVec{0, 0, -shape.Forearm};
  }
  rig.Chest = rig.Upper({0, 0, height + shape.ShoulderRise * 0.6f});
  rig.Neck = rig.Upper({0, 0, height + shape.NeckRise});
  rig.Head = rig.Upper({0, 1.5f, height + shape.HeadRise});
  // Arms swing against the leading foot: the right foot leads in the standing frame (held
  // back a little, as it is also the frame for standing still), the left in walk 3.
  if (pose == TPose::Stand) {
    rig.ArmSwing[RIGHT] = -0.5f;
    rig.ArmSwing[LEFT] = 0.5f;
  } else if (pose == TPose::Walk3) {
    rig.ArmSwing[RIGHT] = 1;
    rig.ArmSwing[LEFT] = -1;
  }
  return rig;
}

void TPainter::Sphere(TVec centre, float radius, const TMaterial& material) {
  const TVec axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float radii[3] = {radius, radius, radius};
  Canvas.Ellipsoid(View.Point(centre), axes, radii, material);
}

void TPainter::Ellipsoid(TVec centre, TVec axisA, TVec axisB, float ra, float rb, float rc,
                         const TMaterial& material) {
  const TVec a = Normalise(axisA);
  const TVec b = Normalise(axisB - a * Dot(axisB, a));
  const TVec c = Cross(a, b);
  const TVec axes[3] = {View.Direction(a), View.Direction(b), View.Direction(c)};
  const float radii[3] = {ra, rb, rc};
  Canvas.Ellipsoid(View.Point(centre), axes, radii, material);
}

void TPainter::Limb(TVec a, TVec b, float ra, float rb, const TMaterial& material) {
  Canvas.Capsule(View.Point(a), View.Point(b), ra, rb, material);
}
