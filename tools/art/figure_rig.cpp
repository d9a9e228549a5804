// A small body rig for the character art: joints per pose, turned to a facing and projected.
#include "art/figure_rig.h"

#include <algorithm>

namespace {

constexpr float PI = 3.14159265f;
// The camera looks down at 35 degrees: heights shrink a little, depth north-south a lot.
const float ELEVATION_COS = std::cos(35 * PI / 180), ELEVATION_SIN = std::sin(35 * PI / 180);
// Where the ground point between the feet lands in the frame.
constexpr float GROUND_Y = 184.0f;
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
// Which way a fallen body lies, by the row's facing, in the same degrees. Seen from above a body
// lying north-south shrinks to half its length, so every facing falls at least 55 degrees off
// the north-south line, towards the nearer of east and west.
const float FALLEN_ANGLE[8] = {270, 250, 235, 110, 90, 70, 55, 290};
// Where the lowest foot of a standing or fighting figure ends in the frame; the stride of
// the walk spreads its frames' lowest rows a little around it.
constexpr float FOOT_LINE = 185.8f, WALK_FOOT_LINE = 184.8f;
// On diagonals the chest and head turn this much further than the legs, so that they read as
// turned rather than as facing north or south.
const float DIAGONAL_UPPER_TURN = (42 - DIAGONAL) * PI / 180;
// The standing frame is also the walk's first: a foot planted in the frame before it and after
// it, the other set down just in front of it (seen from the front, from behind just behind
// it) this many pixels lower on the screen, which keeps it the lowest foot, and a little to the
// side, so the planted sole still shows.
constexpr float STANCE_GAP = 6.5f, STANCE_SIDESTEP = 4.5f;
// How far the planted foot of the standing frame leaves its even walking track, pixels
// towards the viewer: it brings the feet together.
constexpr float STANCE_SLIP = 1.5f;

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

// A foot on the frame's ground: its ankle's ground point (map pixels, X east, Y south, from
// the frame's ground point) and how high it is lifted.
struct TFoot {
  TVec Ground;
  float Lift = 0;
};

struct TFooting {
  TFoot Feet[2];
  TVec Body;       // ground point under the figure's origin
  float Drop = 0;  // how far the hips sink at the least
};

TVec Ground(const TView& view, float forward, float across) {
  return view.Forward() * forward + view.Right() * across;
}

// The lowest frame row a foot reaches: the flat ellipsoid the figures draw for it (DrawFoot).
float FootBottom(const TView& view, const TBodyShape& shape, const TFoot& foot) {
  const TVec fwd = view.Forward(), right = view.Right();
  const TVec centre = foot.Ground + fwd * shape.FootAhead +
                      TVec{0, 0, shape.AnkleHeight + foot.Lift - shape.FootDrop};
  const float along = shape.FootLength * fwd.Y * ELEVATION_SIN;
  const float across = shape.FootWidth * right.Y * ELEVATION_SIN;
  const float up = shape.FootHeight * ELEVATION_COS;
  return GROUND_Y + view.ScreenOf(centre).Y + std::sqrt(along * along + across * across + up * up);
}

float LowestOf(const TView& view, const TBodyShape& shape, const TFooting& footing) {
  return std::max(FootBottom(view, shape, footing.Feet[RIGHT]),
                  FootBottom(view, shape, footing.Feet[LEFT]));
}

// Moves feet and body on the ground, east by x and south by as much as moves them the given
// pixels down the frame.
void Shift(TFooting& footing, float x, float down) {
  const TVec shift{x, down / ELEVATION_SIN, 0};
  for (TFoot& foot : footing.Feet) foot.Ground = foot.Ground + shift;
  footing.Body = footing.Body + shift;
}

int LowestFoot(const TView& view, const TBodyShape& shape, const TFooting& footing) {
  return FootBottom(view, shape, footing.Feet[RIGHT]) >= FootBottom(view, shape, footing.Feet[LEFT])
             ? RIGHT
             : LEFT;
}

// Fighting stances, feet given along the forward axis from the body's middle; the lowest foot
// on the foot line.
TFooting PlanStance(const TView& view, const TBodyShape& shape, TPose pose) {
  const float s = shape.Stride;
  float forward[2] = {0, 0}, lift[2] = {0, 0}, spread = 0;
  TFooting footing;
  switch (pose) {
    case TPose::Strike:
      forward[RIGHT] = s * 1.1f - shape.Lunge;
      forward[LEFT] = -s * 0.8f - shape.Lunge;
      footing.Drop = 5;
      spread = 1;
      break;
    case TPose::Block:
      forward[RIGHT] = -s * 0.6f;
      forward[LEFT] = s * 0.6f;
      footing.Drop = 3.5f;
      spread = 1;
      break;
    case TPose::Hurt:
      forward[RIGHT] = -s * 0.9f;
      forward[LEFT] = s * 0.3f;
      lift[LEFT] = 5;
      footing.Drop = 2;
      break;
    default: spread = 5; break;  // lying down
  }
  for (int side = 0; side < 2; ++side) {
    const float out = side == RIGHT ? 1.0f : -1.0f;
    footing.Feet[side] = {Ground(view, forward[side], out * (shape.HipHalfWidth - 1 + spread)),
                          lift[side]};
  }
  if (!view.IsFallen()) Shift(footing, 0, FOOT_LINE - LowestOf(view, shape, footing));
  return footing;
}

// The walk, frame by frame. A foot's place in the cycle, by phase: 0 just set down ahead, 1
// under the body, 2 about to leave behind (these three planted, each one step further back, so
// the foot keeps its place on the floor), 3 swinging through. The feet are two phases apart.
// The standing frame has one foot planted under the body and the other set down beside it, so
// both stand; the foot that is lowest on the screen (the front one seen from the front, the back
// one from behind) stays near the same row in every frame, so the figure does not bob.
TFooting PlanWalk(const TView& view, const TBodyShape& shape, int column) {
  const float half = view.HalfStep();
  const float toward = view.TowardViewer();
  const float lowSide = toward > 0.1f ? 1.0f : toward < -0.1f ? -1.0f : 0.0f;
  const float width = shape.HipHalfWidth * shape.WalkSpread;
  auto across = [&](int side) { return side == RIGHT ? width : -width; };
  // Where the stepping foot of the standing frame is set down from the planted one, worked
  // back from where it should show on the screen.
  const TVec f = view.ScreenOf(view.Forward()), r = view.ScreenOf(view.Right());
  const float det = f.X * r.Y - f.Y * r.X;
  auto solve = [&](float sx, float sy, float& alongForward, float& alongRight) {
    alongForward = (sx * r.Y - r.X * sy) / det;
    alongRight = (f.X * sy - sx * f.Y) / det;
  };
  float stepForward = 0, stepAcross = 0;
  int stepper;
  if (lowSide != 0) {
    // Sideways towards where the lowest foot of the strides stands, or (seen straight on)
    // towards the stepping foot's own side, far enough for the planted sole to show.
    const float natural = r.X * (across(LEFT) - across(RIGHT));
    const float towardLow = std::fabs(f.X) > 0.01f ? lowSide * f.X : natural;
    solve(towardLow > 0 ? STANCE_SIDESTEP : -STANCE_SIDESTEP, STANCE_GAP, stepForward, stepAcross);
    stepper = stepAcross > 0 ? RIGHT : LEFT;  // never crosses the feet
  } else {
    // Side on the far foot stands behind the planted near one.
    stepper = r.Y > 0 ? LEFT : RIGHT;
  }
  const int planted = 1 - stepper;

  auto walking = [&](int frame) {
    TFooting footing;
    for (int side = 0; side < 2; ++side) {
      const int phase = (frame + 1 + (side == planted ? 0 : 2)) % 4;
      TFoot& foot = footing.Feet[side];
      if (phase == 3) {
        // Passing in front or behind on the screen the foot needs little lift to read as
        // stepping; kept low it stays near the lowest row.
        foot.Lift = shape.StepLift[side] * (lowSide == 0 ? 1.0f : 0.6f);
        foot.Ground = Ground(view, lowSide * half, across(side));
      } else {
        foot.Ground = Ground(view, half * static_cast<float>(1 - phase), across(side));
      }
    }
    if (frame == 0) {
      const float slip = lowSide == 0 ? 0 : lowSide * STANCE_SLIP / std::fabs(f.Y);
      TFoot& down = footing.Feet[planted];
      down.Ground = Ground(view, slip, across(planted));
      TFoot& beside = footing.Feet[stepper];
      beside.Lift = 0;
      beside.Ground = lowSide == 0 ? Ground(view, 0, across(stepper))
                                   : down.Ground + Ground(view, stepForward, stepAcross);
    }
    return footing;
  };
  const TFooting stance = walking(0);
  // The lowest rows of the four frames spread evenly about the foot line.
  float highest = 1e9f, lowest = -1e9f;
  for (int frame = 0; frame < 4; ++frame) {
    const float low = LowestOf(view, shape, walking(frame));
    highest = std::min(highest, low);
    lowest = std::max(lowest, low);
  }
  // Seen from the front or behind, the feet the eye takes for the figure's place are the two of
  // the standing frame and the lowest one of each other frame: centred on the footprint
  // between them.
  float left = 0, right = 0;
  if (lowSide != 0) {
    const float toe = view.Forward().X * shape.FootAhead;  // the foot's middle, ahead of the ankle
    left = right = (stance.Feet[RIGHT].Ground.X + stance.Feet[LEFT].Ground.X) / 2 + toe;
    for (int frame = 1; frame < 4; ++frame) {
      const TFooting other = walking(frame);
      const float x = other.Feet[LowestFoot(view, shape, other)].Ground.X + toe;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  TFooting footing = walking(column);
  // The body travels on evenly over the planted foot, the standing frame's too, and sinks a
  // little at each contact, where the feet are furthest apart: twice a cycle.
  footing.Body = {};
  footing.Drop = column % 2 == 1 ? 1.0f : 0.0f;
  Shift(footing, -(left + right) / 2, WALK_FOOT_LINE - (highest + lowest) / 2);
  return footing;
}

}  // namespace

TView::TView(int row, TPose pose, float walkPace)
    : Sin(std::sin((pose == TPose::Dead ? FALLEN_ANGLE : ROW_ANGLE)[row & 7] * PI / 180)),
      Cos(std::cos((pose == TPose::Dead ? FALLEN_ANGLE : ROW_ANGLE)[row & 7] * PI / 180)),
      Fallen(pose == TPose::Dead),
      PoseShown(pose) {
  // A map pixel of walking along a diagonal is a pixel on each axis.
  const float mapLength = (row & 1) ? std::sqrt(2.0f) : 1.0f;
  const float screenPerForward = std::sqrt(Sin * Sin + Cos * Cos * ELEVATION_SIN * ELEVATION_SIN);
  Step = walkPace * mapLength / screenPerForward;
  if (!Fallen && (row & 1)) Turned = ((row & 3) == 1 ? 1.0f : -1.0f) * DIAGONAL_UPPER_TURN;
}

void TView::Frame(float scale, float left, float top) {
  Zoom = scale;
  Left = left;
  Top = top;
}

TVec TView::Turn(TVec p) const {
  if (Fallen) p = {p.X, BODY_MIDDLE - p.Z, p.Y + BACK_THICKNESS};
  // Forward is (Sin, Cos) on the map, the figure's right (-Cos, Sin).
  TVec world{-Cos * p.X + Sin * p.Y, Sin * p.X + Cos * p.Y, p.Z};
  if (Fallen) world.Y -= FALLEN_SHIFT_NORTH;
  return world;
}

TVec TView::ToFigure(TVec g) const {
  // The turn is its own inverse.
  return {-Cos * g.X + Sin * g.Y, Sin * g.X + Cos * g.Y, g.Z};
}

TVec TView::ScreenOf(TVec g) const {
  return {g.X, -(g.Z * ELEVATION_COS - g.Y * ELEVATION_SIN),
          g.Y * ELEVATION_COS + g.Z * ELEVATION_SIN};
}

TVec TView::GroundFor(float across, float down) { return {across, down / ELEVATION_SIN, 0}; }

TVec TView::Point(TVec local) const {
  const TVec w = Turn(local) + TVec{Body.X, Body.Y, 0};
  const TVec s = ScreenOf(w);
  return {(FRAME_MIDDLE_X + s.X - Left) * Zoom, (GROUND_Y + s.Y - Top) * Zoom, s.Z * Zoom};
}

TVec TView::Direction(TVec d) const {
  if (Fallen) d = {d.X, -d.Z, d.Y};
  return ScreenOf({-Cos * d.X + Sin * d.Y, Sin * d.X + Cos * d.Y, d.Z});
}

TVec TRig::UpperDirection(TVec d) const {
  const float ct = std::cos(Twist), st = std::sin(Twist);
  const TVec t{d.X * ct - d.Y * st, d.X * st + d.Y * ct, d.Z};
  const float cl = std::cos(Lean), sl = std::sin(Lean);
  return {t.X, t.Y * cl + t.Z * sl, -t.Y * sl + t.Z * cl};
}

TVec TRig::Upper(TVec upright) const {
  return PelvisUpright + UpperDirection(upright - PelvisUpright) + UpperShift;
}

void TRig::SetArm(int side, TVec handTarget, TVec pole, const TBodyShape& shape) {
  TVec hand = Upper(handTarget);
  Elbow[side] =
      BendJoint(Shoulder[side], hand, shape.UpperArm, shape.Forearm, UpperDirection(pole));
  Hand[side] = hand;
}

TRig BuildRig(const TBodyShape& shape, TPose pose, float lean, float twist, TView& view) {
  TRig rig;
  rig.Lean = lean;
  rig.Twist = twist + view.UpperTurn();
  const bool walking = pose <= TPose::Walk4 && view.HalfStep() > 0;
  const TFooting footing =
      walking ? PlanWalk(view, shape, static_cast<int>(pose)) : PlanStance(view, shape, pose);
  if (!view.IsFallen()) view.PlaceBody(footing.Body);
  const TVec body = view.IsFallen() ? TVec{} : footing.Body;
  float forward[2];
  for (int side = 0; side < 2; ++side) {
    const TFoot& foot = footing.Feet[side];
    rig.Ankle[side] = view.ToFigure(foot.Ground - body) + TVec{0, 0, shape.AnkleHeight + foot.Lift};
    forward[side] = rig.Ankle[side].Y;
  }
  // The hips sink as far as the longest reach needs, and a little at a walk's contacts.
  const float leg = shape.Thigh + shape.Shin, reach = 0.96f * leg;
  float drop = footing.Drop;
  // The standing frame holds the hips as high as the third frame, its twin in the cycle, so the
  // body rises and sinks only at the two contacts.
  const bool contact = !walking || pose == TPose::Walk2 || pose == TPose::Walk4;
  for (int side = 0; side < 2 && contact; ++side) {
    const float out = side == RIGHT ? 1.0f : -1.0f;
    const float along = std::hypot(rig.Ankle[side].X - out * shape.HipHalfWidth, rig.Ankle[side].Y);
    if (along >= reach) continue;
    const float upright = std::sqrt(reach * reach - along * along) + footing.Feet[side].Lift;
    drop = std::max(drop, leg - 4 - upright);
  }
  const float height = shape.AnkleHeight + shape.Thigh + shape.Shin - 2 - drop;
  rig.PelvisUpright = {0, 0, height};
  rig.Pelvis = rig.PelvisUpright;
  // Turned to other facings, what the figure holds moves its middle: the walking figure's upper
  // body leans over its hips by as much as brings it back, the hips and legs keep their even
  // stride.
  if (walking) rig.UpperShift = view.ToFigure(view.StandingNudge());
  for (int side = 0; side < 2; ++side) {
    const float out = side == RIGHT ? 1.0f : -1.0f;
    rig.Hip[side] = {out * shape.HipHalfWidth, 0, height - 2};
    rig.Knee[side] =
        BendJoint(rig.Hip[side], rig.Ankle[side], shape.Thigh, shape.Shin, {out * 0.15f, 1, 0});
    rig.Shoulder[side] = rig.Upper({out * shape.ShoulderHalfWidth, 0, height + shape.ShoulderRise});
    rig.Elbow[side] = rig.Shoulder[side] + TVec{0, 0, -shape.UpperArm};
    rig.Hand[side] = rig.Elbow[side] + TVec{0, 0, -shape.Forearm};
  }
  rig.Chest = rig.Upper({0, 0, height + shape.ShoulderRise * 0.6f});
  rig.Neck = rig.Upper({0, 0, height + shape.NeckRise});
  rig.Head = rig.Upper({0, 1.5f, height + shape.HeadRise});
  // Arms swing against the foot on the floor ahead; standing they hang nearly still.
  if (walking) {
    const float half = std::max(1.0f, view.HalfStep());
    const float calm = pose == TPose::Stand ? 0.3f : 1.0f;
    for (int side = 0; side < 2; ++side) {
      const int other = 1 - side;
      const float lead = footing.Feet[other].Lift > 0 ? 0 : forward[other] / half;
      rig.ArmSwing[side] = calm * std::clamp(lead, -1.0f, 1.0f);
    }
  }
  return rig;
}

void DrawFoot(TPainter& p, const TRig& rig, const TBodyShape& shape, int side,
              const TMaterial& material) {
  const TVec middle = rig.Ankle[side] + TVec{0, shape.FootAhead, -shape.FootDrop};
  p.Ellipsoid(middle, {1, 0, 0}, {0, 1, 0}, shape.FootWidth, shape.FootLength, shape.FootHeight,
              material);
  p.Mark(side == RIGHT ? TMark::RightFoot : TMark::LeftFoot, middle);
}

void MarkBody(TPainter& p, const TRig& rig, float headTop) {
  p.Mark(TMark::RightShoulder, rig.Shoulder[RIGHT]);
  p.Mark(TMark::LeftShoulder, rig.Shoulder[LEFT]);
  p.Mark(TMark::RightHand, rig.Hand[RIGHT]);
  p.Mark(TMark::LeftHand, rig.Hand[LEFT]);
  p.Mark(TMark::RightKnee, rig.Knee[RIGHT]);
  p.Mark(TMark::LeftKnee, rig.Knee[LEFT]);
  p.Mark(TMark::Chest, rig.Chest);
  p.Mark(TMark::Pelvis, rig.Pelvis);
  p.Mark(TMark::HeadTop, rig.Head + rig.UpperDirection({0, 0, headTop}));
}

void TPainter::Mark(TMark mark, TVec local) {
  const int i = static_cast<int>(mark);
  Marked.At[i] = View.Point(local);
  Marked.Set[i] = true;
}

void TPainter::Sphere(TVec centre, float radius, const TMaterial& material) {
  const TVec axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const float r = radius * View.Scale();
  const float radii[3] = {r, r, r};
  Canvas.Ellipsoid(View.Point(centre), axes, radii, material);
}

void TPainter::Ellipsoid(TVec centre, TVec axisA, TVec axisB, float ra, float rb, float rc,
                         const TMaterial& material) {
  const TVec a = Normalise(axisA);
  const TVec b = Normalise(axisB - a * Dot(axisB, a));
  const TVec c = Cross(a, b);
  const TVec axes[3] = {View.Direction(a), View.Direction(b), View.Direction(c)};
  const float k = View.Scale();
  const float radii[3] = {ra * k, rb * k, rc * k};
  Canvas.Ellipsoid(View.Point(centre), axes, radii, material);
}

void TPainter::Limb(TVec a, TVec b, float ra, float rb, const TMaterial& material) {
  Canvas.Capsule(View.Point(a), View.Point(b), ra * View.Scale(), rb * View.Scale(), material);
}
