// The skeleton: bare bones, a grinning skull and a rusty, notched blade.
#include "art/figure_rig.h"

#include <algorithm>

#include <cmath>

namespace {

// Draws the skeleton for one sheet pose from limbs, spheres and ellipsoids. PaintSkeleton sets the
// body measures, and BuildRig then places legs and trunk and sets the body in the view, so it must
// run before anything is drawn. ArmsFor picks hand targets from the pose and the finished rig, and
// SetArm bends the arms to them, which gives the elbows and hands drawn later. Pattern functions
// receive a point in an ellipsoid's own axes, as a share of its half sizes; they return false to
// leave a gap or change the colour to paint a detail.
const TColour BONE_COLOUR = {232, 224, 198}, SOCKET = {40, 28, 24};
const TMaterial BONE = Material(BONE_COLOUR, 0.15f, 0.12f);
const TMaterial OLD_BONE = Material({194, 184, 152}, 0.1f, 0.15f);
const TMaterial IRON = Material({82, 72, 66}, 0.4f);
const TMaterial RUST = Material({160, 86, 44}, 0.35f, 0.6f);

// Rounds down, not towards zero, so a negative v also lands between 0 and 1: -0.3 gives 0.7. The
// teeth and notches need this, as their q.X takes both signs.
float Fraction(float v) { return v - std::floor(v); }

bool Pelvis(const TVec& q, TColour&) { return !(q.X > -0.36f && q.X < 0.36f && q.Z < 0.25f); }

bool Ribs(const TVec& q, TColour&) {
  if (q.Z < -0.72f || q.Z > 0.8f) return false;
  if (q.Y > 0.3f && q.X > -0.1f && q.X < 0.1f && q.Z > -0.45f) return true;  // breastbone
  // Bands repeat every 1 / 3.3 = 0.3 of the half height. At q.Y = 0, height 0 gives 3.3, fraction
  // 0.3, bone; height 0.1 gives 3.63, a gap. The q.Y term makes the ribs slope down towards the
  // front.
  return Fraction((q.Z + 0.3f * q.Y + 1) * 3.3f) < 0.52f;
}

bool Skull(const TVec& q, TColour& colour) {
  if (q.Y > 0.4f) {
    const float ex = (q.X < 0 ? -q.X : q.X) - 0.37f, ez = q.Z + 0.02f;
    if (ex * ex + ez * ez < 0.055f)
      colour = SOCKET;
    else if (q.Y > 0.7f && q.X > -0.1f && q.X < 0.1f && q.Z < -0.2f && q.Z > -0.45f)
      colour = SOCKET;
  }
  return true;
}

bool Jaw(const TVec& q, TColour& colour) {
  if (q.Y > 0.45f && q.Z > 0.0f) colour = Fraction(q.X * 5) < 0.55f ? BONE_COLOUR : SOCKET;
  return true;
}

// Blade axes: X along, Y across, Z through the flat.
bool NotchedBlade(const TVec& q, TColour&) {
  return !(q.Y > 0.55f && Fraction(q.X * 3.7f) < 0.22f);
}

void DrawBlade(TPainter& p, TVec hand, TVec dir, TVec flat) {
  dir = Normalise(dir);
  TVec side = flat - dir * Dot(flat, dir);
  // Too little of flat is left when it runs nearly along the blade, and normalising it would give
  // an unsteady side. The Dead pose gets here: its direction {1, 0.1, -0.1} leaves about 0.14 of
  // right.
  if (Length(side) < 0.3f) side = Cross(dir, {0, 0, 1});
  side = Normalise(side);
  const TVec guard = hand + dir * 4;
  p.Limb(hand - dir * 5, guard, 1.6f, 1.6f, IRON);
  p.Sphere(hand - dir * 5.5f, 2, IRON);
  p.Limb(guard - side * 5, guard + side * 5, 1.5f, 1.5f, IRON);
  TMaterial blade = RUST;
  blade.Pattern = NotchedBlade;
  p.Ellipsoid(guard + dir * 21, dir, side, 21, 2.6f, 1.0f, blade);
  p.Mark(TMark::BladeHilt, guard);
  // The blade's half length is 21, so it ends 42 from the guard; the mark sits just inside the
  // tip.
  p.Mark(TMark::BladeTip, guard + dir * 40);
}

struct TArms {
  TVec BladeHand, BladePole, BladeDir;
  TVec FreeHand, FreePole;
};

TArms ArmsFor(TPose pose, const TRig& rig, float towardViewer) {
  const float dip = towardViewer > 0 ? towardViewer : 0;
  // Stays 0 up to a dip of 0.9 and reaches 1 at 1, so a diagonal (about 0.71) gets no sideways
  // shift. Straight on, the strike's hand becomes {19, 24, 72} and its blade direction {0.85, 0.5,
  // -0.5}.
  const float front = std::min(1.0f, std::max(0.0f, (dip - 0.9f) * 10));  // straight on only
  const float swing = rig.ArmSwing[LEFT];
  switch (pose) {
    case TPose::Strike:
      // Facing the viewer the cut comes down, and straight on also out to its right, clear of
      // its own ribs.
      return {{9 + 10 * front, 30 - 6 * dip, 90 - 18 * dip},
              {1, 0, -0.6f},
              {0.4f + 0.45f * front, 0.85f - 0.35f * dip, 0.3f - 0.35f * dip - 0.45f * front},
              {-15, -4, 58},
              {-0.3f, -1, 0}};
    case TPose::Block:
      return {{10, 16, 84}, {1, 0, -1}, {-1, 0.25f, 0.45f}, {-11, 12, 76}, {-1, 0, -1}};
    case TPose::Hurt:
      return {{24, -4, 70}, {0, -1, 0.4f}, {0.6f, -0.3f, 0.7f}, {-24, -2, 68}, {0, -1, 0.4f}};
    // A fallen figure's up is +Y, so Y = -6 puts the hands towards the floor.
    case TPose::Dead: return {{28, -6, 58}, {0, 0, 1}, {1, 0.1f, -0.1f}, {-27, -6, 60}, {0, 0, 1}};
    default:
      // The hands swing in opposition: at swing 1 the free hand goes to Y = 11 and the blade hand
      // back to 5.
      return {{14, 8 - 3 * swing, 56},
              {0.5f, -1, 0},
              {0.3f, 0.4f, 0.87f},
              {-14, 4 + 7 * swing, 54},
              {-0.4f, -1, 0}};
  }
}

}  // namespace

void PaintSkeleton(TPainter& p, TPose pose) {
  TBodyShape shape;
  shape.HipHalfWidth = 7;
  shape.Thigh = 23;
  shape.Shin = 23;
  shape.ShoulderHalfWidth = 13.5f;
  shape.ShoulderRise = 33;
  shape.NeckRise = 40;
  shape.HeadRise = 50;
  shape.UpperArm = 18;
  shape.Forearm = 17;
  shape.FootWidth = 3.4f;
  shape.FootLength = 6;
  shape.FootHeight = 2.2f;
  // Always a little hunched.
  const float lean = pose == TPose::Strike ? 0.25f : pose == TPose::Hurt ? -0.35f : 0.1f;
  const float twist = pose == TPose::Strike ? 0.35f : pose == TPose::Block ? -0.1f : 0;
  TRig rig = BuildRig(shape, pose, lean, twist, p.GetView());
  const TArms arms = ArmsFor(pose, rig, p.GetView().TowardViewer());
  rig.SetArm(RIGHT, arms.BladeHand, arms.BladePole, shape);
  rig.SetArm(LEFT, arms.FreeHand, arms.FreePole, shape);
  // Axes of the bent upper body; the legs and pelvis keep the plain figure axes, so leaning does
  // not tilt them.
  const TVec right = rig.UpperDirection({1, 0, 0}), forward = rig.UpperDirection({0, 1, 0});
  const TVec up = rig.UpperDirection({0, 0, 1});

  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Hip[side], rig.Knee[side], 2.9f, 2.3f, BONE);
    p.Sphere(rig.Knee[side] + TVec{0, 1, 0}, 3.4f, BONE);
    p.Limb(rig.Knee[side], rig.Ankle[side], 2.6f, 2.1f, BONE);
    p.Sphere(rig.Ankle[side], 2.5f, OLD_BONE);
    DrawFoot(p, rig, shape, side, BONE);
  }
  TMaterial pelvis = BONE;
  pelvis.Pattern = Pelvis;
  p.Ellipsoid(rig.Pelvis + TVec{0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 12, 7, 5.5f, pelvis);
  p.Limb(rig.Pelvis, rig.Neck, 2.3f, 2.0f, OLD_BONE);
  for (int i = 0; i < 4; ++i) {
    p.Sphere(Lerp(rig.Pelvis, rig.Chest, 0.2f + 0.22f * i) - forward * 1.5f, 2.9f, BONE);
  }
  TMaterial ribs = BONE;
  ribs.Pattern = Ribs;
  p.Ellipsoid(rig.Chest + up * 2 + forward * 1, right, forward, 11.5f, 8, 12.5f, ribs);
  const TVec collar = rig.Neck - up * 3;
  for (int side = 0; side < 2; ++side) {
    p.Limb(collar, rig.Shoulder[side], 1.8f, 1.8f, BONE);
    p.Sphere(rig.Shoulder[side], 3.2f, BONE);
    p.Limb(rig.Shoulder[side], rig.Elbow[side], 2.5f, 2.1f, BONE);
    p.Sphere(rig.Elbow[side], 2.8f, OLD_BONE);
    p.Limb(rig.Elbow[side], rig.Hand[side], 2.2f, 1.9f, BONE);
    p.Ellipsoid(rig.Hand[side], right, forward, 2.8f, 2.4f, 3.4f, OLD_BONE);
  }
  p.Limb(rig.Neck, rig.Head - up * 6, 2, 2, OLD_BONE);
  TMaterial skull = BONE;
  skull.Pattern = Skull;
  p.Ellipsoid(rig.Head, right, forward, 9, 10, 9.5f, skull);
  TMaterial jaw = BONE;
  jaw.Pattern = Jaw;
  // Set forward, the jaw stands out beyond the skull, which narrows at this height, so the teeth
  // along its upper half show.
  p.Ellipsoid(rig.Head + forward * 3 - up * 7, right, forward, 6.5f, 6.5f, 3.6f, jaw);
  MarkBody(p, rig, 9.5f);
  DrawBlade(p, rig.Hand[RIGHT], rig.UpperDirection(arms.BladeDir), right);
}
