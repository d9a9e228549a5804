// The knight: plate armour over a blue tabard, a plumed helmet, sword and shield.
#include "art/figure_rig.h"

#include <algorithm>
#include <cmath>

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
  if (band < 0.40f)
    colour = TABARD;
  else if (band < 0.48f)
    colour = TRIM;
  return true;
}

bool Skirt(const TVec& q, TColour& colour) {
  colour = q.Z < -0.55f ? TRIM : TABARD;
  return true;
}

const TColour SLIT = {16, 16, 24};

// A closed helm: a visor slit across the eyes and round its sides, breathing holes below it, a
// brow band and a ridge down the face plate.
bool Helmet(const TVec& q, TColour& colour) {
  const float side = q.X < 0 ? -q.X : q.X;
  // Round the sides too, so it shows seen side on.
  if (q.Y > -0.3f && q.Z > -0.2f && q.Z < 0.04f && (side < 0.72f || q.Y < 0.3f)) {
    colour = SLIT;
  } else if (q.Y > 0.55f && q.Z < -0.34f && q.Z > -0.58f && side > 0.12f && side < 0.5f &&
             std::fmod(side + 0.04f, 0.14f) < 0.06f) {
    colour = SLIT;  // breaths
  } else if (q.Y > 0.2f && q.Z >= 0.04f && q.Z < 0.16f) {
    colour = TRIM;  // brow band
  } else if (q.Y > 0.3f && side < 0.06f && q.Z < -0.16f) {
    colour = {206, 212, 226};  // ridge of the face plate
  } else if (q.Z < -0.78f) {
    colour = {112, 118, 134};
  }
  return true;
}

// Plates: a gold edge along their lower rim, a lighter ridge down their middle.
bool Plate(const TVec& q, TColour& colour) {
  if (q.Z < -0.58f)
    colour = TRIM;
  else if ((q.X < 0 ? -q.X : q.X) < 0.08f)
    colour = {198, 204, 218};
  return true;
}

// Knee cup axes: X across, Y up the leg, Z out of the knee.
bool KneeCup(const TVec& q, TColour& colour) {
  if (q.Y < -0.5f || q.Y > 0.62f)
    colour = TRIM;
  else if ((q.X < 0 ? -q.X : q.X) < 0.1f)
    colour = {198, 204, 218};
  return true;
}

// The crest's feathers, in bands along it.
bool Feathers(const TVec& q, TColour& colour) {
  if (std::fmod(q.X + 2, 0.34f) < 0.08f) colour = {128, 20, 24};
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
    case TPose::Strike: {
      // Facing the viewer the cut comes down; straight on it ends low in front of him, the
      // blade pointing down the screen past his feet into the tile ahead, the shield held out
      // to his left, face on.
      const TArms side = {{10, 31 - 10 * dip, 90 - 18 * dip},
                          {1, 0, -0.6f},
                          {0.45f, 0.85f - 0.35f * dip, 0.25f - 0.3f * dip},
                          {-17, 0, 66},
                          {-1, -0.5f, 0},
                          {-0.9f, 0.3f, 0},
                          {0, 0, 1},
                          {-3, 0, 0}};
      const TArms ahead = {{8, 30, 56},  {1, -0.3f, -0.6f}, {0.2f, 0.5f, -0.84f},
                           {-19, 8, 66}, {-1, -0.5f, 0},    {-0.35f, 1, 0},
                           {0, 0, 1},    {-3, 2, 0}};
      auto mix = [&](TVec a, TVec b) { return Lerp(a, b, front); };
      return {mix(side.SwordHand, ahead.SwordHand),   mix(side.SwordPole, ahead.SwordPole),
              mix(side.SwordDir, ahead.SwordDir),     mix(side.ShieldHand, ahead.ShieldHand),
              mix(side.ShieldPole, ahead.ShieldPole), mix(side.ShieldOut, ahead.ShieldOut),
              mix(side.ShieldUp, ahead.ShieldUp),     mix(side.ShieldShift, ahead.ShieldShift)};
    }
    case TPose::Block:
      return {{15, -3, 62},  {0.5f, -1, 0},      {0.25f, -0.45f, 0.85f},
              {-12, 15, 84}, {-1, -0.2f, -0.6f}, {-0.5f, 1, 0.2f},
              {0, 0, 1},     {-2, 3, 2}};
    case TPose::Hurt:
      // Flung back by the blow: the shield swings out behind him, off his tabard.
      return {{23, -6, 68},   {0, -1, 0.5f}, {0.6f, -0.25f, 0.75f},
              {-21, -14, 80}, {0, -1, 0.3f}, {-0.9f, -0.4f, 0.2f},
              {0, 0, 1},      {-4, -1, 0}};
    case TPose::Dead:
      return {{27, -6, 60}, {0, 0, 1}, {1, 0.05f, -0.2f}, {-26, -6, 62},
              {0, 0, 1},    {0, 1, 0}, {0, 0, 1},         {-13, 0, 6}};
    default:
      return {{14, 9 + 4 * swingR, 58},
              {0.5f, -1, 0},
              {0.35f, 0.2f, 0.92f},
              {-14, 10 + 3 * swingL, 60},
              {-0.6f, -1, 0},
              {-0.55f, 0.85f, 0},
              {0, 0, 1},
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
  // Straight on, the cut carries him a step onto it.
  shape.Lunge = 7 * std::max(0.0f, p.GetView().TowardViewer());
  shape.FootWidth = 4.2f;
  shape.FootLength = 7.5f;
  const float lean = pose == TPose::Strike ? 0.15f : pose == TPose::Hurt ? -0.2f : 0.03f;
  const float twist = pose == TPose::Strike ? 0.35f : pose == TPose::Block ? -0.3f : 0;
  TRig rig = BuildRig(shape, pose, lean, twist, p.GetView());
  const TArms arms = ArmsFor(pose, rig, p.GetView().TowardViewer());
  rig.SetArm(RIGHT, arms.SwordHand, arms.SwordPole, shape);
  rig.SetArm(LEFT, arms.ShieldHand, arms.ShieldPole, shape);
  const TVec right = rig.UpperDirection({1, 0, 0}), forward = rig.UpperDirection({0, 1, 0});
  const TVec up = rig.UpperDirection({0, 0, 1});

  TMaterial plate = STEEL, kneeCup = STEEL;
  plate.Pattern = Plate;
  kneeCup.Pattern = KneeCup;
  for (int side = 0; side < 2; ++side) {
    const float out = side == RIGHT ? 1.0f : -1.0f;
    p.Limb(rig.Hip[side], rig.Knee[side], 6.2f, 5.4f, STEEL);
    p.Limb(rig.Knee[side], rig.Ankle[side], 5.0f, 4.0f, STEEL);
    // Knee plate: a cup over the front of the knee with a wing on the outside.
    const TVec shin = Normalise(rig.Ankle[side] - rig.Knee[side]);
    const TVec front = Normalise(Cross(shin, {1, 0, 0}) * -1.0f);
    p.Ellipsoid(rig.Knee[side] + front * 3.2f, {1, 0, 0}, shin * -1.0f, 5.2f, 5.4f, 2.6f, kneeCup);
    p.Ellipsoid(rig.Knee[side] + TVec{out * 4.5f, 0.5f, 0}, shin * -1.0f, {0, 1, 0}, 3.6f, 3.2f,
                1.6f, DARK_STEEL);
    DrawFoot(p, rig, shape, side, DARK_STEEL);
  }
  TMaterial skirt = Material(TABARD);
  skirt.Pattern = Skirt;
  // The tabard hangs over the thighs, whichever way they swing.
  skirt.DepthBias = 7;
  p.Ellipsoid(rig.Pelvis + TVec{0, 0, -4}, {1, 0, 0}, {0, 1, 0}, 14, 11, 11, skirt);
  p.Ellipsoid(rig.Upper(rig.PelvisUpright + TVec{0, 0, 6}), right, forward, 14.6f, 10.6f, 2.8f,
              LEATHER);
  TMaterial breastplate = STEEL;
  breastplate.Pattern = Breastplate;
  p.Ellipsoid(rig.Chest + up * 2, right, forward, 15.5f, 10.5f, 17.5f, breastplate);
  p.Limb(rig.Neck, rig.Head, 4.6f, 4.6f, MAIL);
  TMaterial helmet = STEEL;
  helmet.Pattern = Helmet;
  p.Ellipsoid(rig.Head, right, forward, 10, 10.8f, 12, helmet);
  // The crest: a steel comb over the crown carrying a fin of red feathers, trailing back.
  p.Ellipsoid(rig.Head + up * 10 - forward * 1, forward, up, 9, 3.2f, 1.8f, DARK_STEEL);
  TMaterial crest = PLUME;
  crest.Pattern = Feathers;
  p.Ellipsoid(rig.Head + up * 13 - forward * 2.5f, forward, up, 10.5f, 4.2f, 2.3f, crest);
  p.Limb(rig.Head + up * 12 - forward * 10, rig.Head + up * 5 - forward * 15, 2.4f, 1.4f, PLUME);

  for (int side = 0; side < 2; ++side) {
    const TVec outward = right * (side == RIGHT ? 1.0f : -1.0f);
    p.Limb(rig.Shoulder[side], rig.Elbow[side], 4.6f, 4.2f, STEEL);
    // Pauldron: two lames sloping down over the upper arm, each with its gold edge.
    const TVec slope = Normalise(outward * 0.55f + up);
    p.Ellipsoid(rig.Shoulder[side] + outward * 3.5f - up * 3, outward, forward, 7, 7.2f, 4.2f,
                plate);
    p.Ellipsoid(rig.Shoulder[side] + outward * 1.5f + up * 1.5f, Cross(forward, slope), forward,
                8.6f, 8, 4.6f, plate);
    // Elbow cop: a fan on the outside of the joint.
    const TVec upper = Normalise(rig.Elbow[side] - rig.Shoulder[side]);
    p.Ellipsoid(rig.Elbow[side] + outward * 2.2f, upper, forward, 4.8f, 4.2f, 2, DARK_STEEL);
    p.Limb(rig.Elbow[side], rig.Hand[side], 4.2f, 3.6f, STEEL);
    // Gauntlet: a flared cuff and a plated fist.
    const TVec fore = Normalise(rig.Hand[side] - rig.Elbow[side]);
    p.Limb(rig.Hand[side] - fore * 5, rig.Hand[side] - fore * 2.5f, 4.4f, 4.8f, DARK_STEEL);
    p.Ellipsoid(rig.Hand[side] + fore * 0.5f, fore, outward, 4.2f, 3.4f, 3.6f, DARK_STEEL);
  }
  MarkBody(p, rig, 11.5f);
  DrawSword(p, rig.Hand[RIGHT], rig.UpperDirection(arms.SwordDir), right);
  DrawShield(p, rig.Hand[LEFT] + rig.UpperDirection(arms.ShieldShift),
             rig.UpperDirection(arms.ShieldOut), rig.UpperDirection(arms.ShieldUp));
}
