// The knight: plate armour over a blue tabard, a plumed helmet, sword and shield.
#include "art/figure_rig.h"

#include <algorithm>

namespace {

const TMaterial STEEL = Material({172, 178, 192}, 0.9f);
const TMaterial DARK_STEEL = Material({112, 118, 134}, 0.7f);
const TMaterial MAIL = Material({118, 120, 128}, 0.3f, 0.6f);
const TMaterial LEATHER = Material({112, 74, 42});
const TMaterial GOLD = Material({214, 172, 70}, 0.6f);
const TMaterial PLUME = Material({190, 36, 36}, 0, 0.25f);
const TMaterial BLADE = Material({206, 212, 224}, 1.2f);
const TColour TABARD = {44, 66, 156}, TRIM = {214, 172, 70}, FIELD = {168, 36, 40};

// Unit coordinates of body parts: X to the right, Y forward, Z up.
bool Breastplate(const TVec& q, TColour& colour) {
  const float band = q.X < 0 ? -q.X : q.X;
  if (band < 0.40f) colour = TABARD;
  else if (band < 0.48f) colour = TRIM;
  return true;
}

bool Skirt(const TVec& q, TColour& colour) {
  colour = q.Z < -0.55f ? TRIM : TABARD;
  return true;
}

bool Helmet(const TVec& q, TColour& colour) {
  if (q.Y > 0.45f && q.Z > -0.2f && q.Z < 0.02f) colour = {22, 22, 32};  // eye slit
  else if (q.Y > 0.3f && q.X > -0.07f && q.X < 0.07f) colour = {120, 126, 142};  // ridge
  else if (q.Z < -0.72f) colour = {112, 118, 134};
  return true;
}

// Shield axes: X across, Y out of the face, Z up its length.
bool ShieldFace(const TVec& q, TColour& colour) {
  if (q.Y < 0) {
    colour = {96, 64, 38};
  } else if (q.X * q.X + q.Z * q.Z > 0.74f) {
    colour = {170, 176, 190};
  } else if ((q.X > -0.15f && q.X < 0.15f) || (q.Z > 0.05f && q.Z < 0.33f)) {
    colour = TRIM;
  } else {
    colour = FIELD;
  }
  return true;
}

void DrawSword(TPainter& p, TVec hand, TVec dir, TVec flat) {
  dir = Normalise(dir);
  TVec side = flat - dir * Dot(flat, dir);
  if (Length(side) < 0.3f) side = Cross(dir, {0, 0, 1});
  side = Normalise(side);
  const TVec guard = hand + dir * 5;
  p.Sphere(hand - dir * 6, 2.4f, GOLD);
  p.Limb(hand - dir * 5, guard, 1.7f, 1.7f, LEATHER);
  p.Limb(guard - side * 7, guard + side * 7, 1.6f, 1.6f, GOLD);
  p.Ellipsoid(guard + dir * 20.5f, dir, side, 20, 2.8f, 1.1f, BLADE);
  p.Mark(TMark::BladeHilt, guard);
  p.Mark(TMark::BladeTip, guard + dir * 39.5f);
}

void DrawShield(TPainter& p, TVec centre, TVec out, TVec up) {
  const TVec normal = Normalise(out);
  const TVec across = Normalise(Cross(up, normal));
  TMaterial face = Material({}, 0.5f);
  face.Pattern = ShieldFace;
  p.Ellipsoid(centre, across, normal, 12, 2.4f, 15, face);
  p.Sphere(centre + normal * 2.2f, 3, STEEL);
}

struct TArms {
  TVec SwordHand, SwordPole, SwordDir;
  TVec ShieldHand, ShieldPole, ShieldOut, ShieldUp;
  TVec ShieldShift;
};

TArms ArmsFor(TPose pose, const TRig& rig, float towardViewer) {
  const float dip = towardViewer > 0 ? towardViewer : 0;
  const float front = std::min(1.0f, std::max(0.0f, (dip - 0.9f) * 10));  // straight on only
  const float swingR = rig.ArmSwing[RIGHT], swingL = rig.ArmSwing[LEFT];
  switch (pose) {
    case TPose::Strike:
      // Facing the viewer the cut comes down; straight on it comes down upright at his right,
      // clear of his own body.
      return {{10 + 20 * front, 31 - 10 * dip, 90 - 18 * dip - 6 * front}, {1, 0, -0.6f},
              {0.45f - 0.25f * front, 0.85f - 0.35f * dip + 0.05f * front,
               0.25f - 0.3f * dip - 0.75f * front},
              {-17, 0, 66}, {-1, -0.5f, 0}, {-0.9f, 0.3f, 0}, {0, 0, 1}, {-3, 0, 0}};
    case TPose::Block:
      return {{15, -3, 62}, {0.5f, -1, 0}, {0.25f, -0.45f, 0.85f},
              {-12, 15, 84}, {-1, -0.2f, -0.6f}, {-0.5f, 1, 0.2f}, {0, 0, 1}, {-2, 3, 2}};
    case TPose::Hurt:
      return {{23, -6, 68}, {0, -1, 0.5f}, {0.6f, -0.25f, 0.75f},
              {-22, 2, 66}, {0, -1, 0.3f}, {-0.7f, 0.7f, 0.2f}, {0, 0, 1}, {-3, 2, 0}};
    case TPose::Dead:
      return {{27, -6, 60}, {0, 0, 1}, {1, 0.05f, -0.2f},
              {-26, -6, 62}, {0, 0, 1}, {0, 1, 0}, {0, 0, 1}, {-13, 0, 6}};
    default:
      return {{14, 9 + 4 * swingR, 58}, {0.5f, -1, 0}, {0.35f, 0.2f, 0.92f},
              {-14, 10 + 3 * swingL, 60}, {-0.6f, -1, 0}, {-0.55f, 0.85f, 0}, {0, 0, 1},
              {-4, 3, 0}};
  }
}

}  // namespace

void PaintKnight(TPainter& p, TPose pose) {
  TBodyShape shape;
  shape.HipHalfWidth = 8.5f;
  shape.Thigh = 22;
  shape.Shin = 22;
  shape.ShoulderHalfWidth = 16;
  shape.ShoulderRise = 35;
  shape.NeckRise = 41;
  shape.HeadRise = 52;
  shape.UpperArm = 18;
  shape.Forearm = 17;
  shape.FootWidth = 4.2f;
  shape.FootLength = 7.5f;
  const float lean = pose == TPose::Strike ? 0.15f : pose == TPose::Hurt ? -0.35f : 0.03f;
  const float twist = pose == TPose::Strike ? 0.35f : pose == TPose::Block ? -0.3f : 0;
  TRig rig = BuildRig(shape, pose, lean, twist, p.GetView());
  const TArms arms = ArmsFor(pose, rig, p.GetView().TowardViewer());
  rig.SetArm(RIGHT, arms.SwordHand, arms.SwordPole, shape);
  rig.SetArm(LEFT, arms.ShieldHand, arms.ShieldPole, shape);
  const TVec right = rig.UpperDirection({1, 0, 0}), forward = rig.UpperDirection({0, 1, 0});
  const TVec up = rig.UpperDirection({0, 0, 1});

  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Hip[side], rig.Knee[side], 6.2f, 5.4f, STEEL);
    p.Sphere(rig.Knee[side] + TVec{0, 1.5f, 0}, 4.6f, DARK_STEEL);
    p.Limb(rig.Knee[side], rig.Ankle[side], 5.0f, 4.0f, STEEL);
    DrawFoot(p, rig, shape, side, DARK_STEEL);
  }
  TMaterial skirt = Material(TABARD);
  skirt.Pattern = Skirt;
  p.Ellipsoid(rig.Pelvis + TVec{0, 0, -4}, {1, 0, 0}, {0, 1, 0}, 14, 11, 11, skirt);
  p.Ellipsoid(rig.Upper(rig.PelvisUpright + TVec{0, 0, 6}), right, forward, 14.6f, 10.6f, 2.8f,
              LEATHER);
  TMaterial breastplate = STEEL;
  breastplate.Pattern = Breastplate;
  p.Ellipsoid(rig.Chest + up * 2, right, forward, 15.5f, 10.5f, 17.5f, breastplate);
  p.Limb(rig.Neck, rig.Head, 4.6f, 4.6f, MAIL);
  TMaterial helmet = STEEL;
  helmet.Pattern = Helmet;
  p.Ellipsoid(rig.Head, right, forward, 10.5f, 11, 11.5f, helmet);
  p.Limb(rig.Head + up * 10.5f + forward * 4, rig.Head + up * 8 - forward * 11, 3.2f, 2.2f, PLUME);

  for (int side = 0; side < 2; ++side) {
    p.Ellipsoid(rig.Shoulder[side] + up * 1.5f, right, forward, 8, 7.5f, 6.2f, STEEL);
    p.Limb(rig.Shoulder[side], rig.Elbow[side], 4.6f, 4.2f, STEEL);
    p.Sphere(rig.Elbow[side], 3.9f, DARK_STEEL);
    p.Limb(rig.Elbow[side], rig.Hand[side], 4.2f, 3.6f, STEEL);
    p.Sphere(rig.Hand[side], 3.9f, DARK_STEEL);
  }
  MarkBody(p, rig, 11.5f);
  DrawSword(p, rig.Hand[RIGHT], rig.UpperDirection(arms.SwordDir), right);
  DrawShield(p, rig.Hand[LEFT] + rig.UpperDirection(arms.ShieldShift),
             rig.UpperDirection(arms.ShieldOut), rig.UpperDirection(arms.ShieldUp));
}
