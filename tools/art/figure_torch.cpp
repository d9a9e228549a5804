// The torch-bearer: hooded, in a light tunic, holding a burning torch up.
#include "art/figure_rig.h"

namespace {

// These stay bare colours because the patterns write some of them and the painter builds materials
// from others.
const TColour TUNIC = {200, 156, 92}, TUNIC_HEM = {150, 104, 56};
const TColour HOOD = {72, 112, 62}, SKIN = {228, 184, 144};
const TMaterial HOSE = Material({92, 80, 68});
const TMaterial BOOTS = Material({74, 50, 32}, 0.15f);
const TMaterial BELT = Material({92, 60, 32}, 0.1f);
const TMaterial SHAFT = Material({124, 86, 46}, 0, 0.3f);
const TMaterial WRAP = Material({70, 52, 36}, 0, 0.5f);
const TMaterial BRASS = Material({208, 168, 72}, 0.7f);
const TMaterial STRAP = Material({78, 50, 28}, 0.1f);
const TColour SATCHEL = {120, 74, 42}, FLAP = {88, 52, 30};

bool Tunic(const TVec& q, TColour& colour) {
  colour = q.Z < -0.62f ? TUNIC_HEM : TUNIC;
  return true;
}

// Only the lacing writes the colour; elsewhere the incoming one stands, whereas Tunic sets it both
// ways.
bool Chest(const TVec& q, TColour& colour) {
  // Lacing down the front.
  if (q.Y > 0.5f && q.Z > 0.1f && q.X > -0.05f && q.X < 0.05f) colour = TUNIC_HEM;
  return true;
}

// The face in the hood's shade: brows, eyes, a nose and a mouth.
bool Face(const TVec& q, TColour& colour) {
  if (q.Z > 0.32f) colour = Scale(colour, 0.72f);  // the hood's shadow on the brow
  if (q.Y > 0.5f) {
    // Folding X about the middle lets one test draw both eyes, and likewise both brows. The eyes
    // are discs of radius about 0.14 (the root of 0.02) centred 0.34 out from the middle.
    const float side = q.X < 0 ? -q.X : q.X;
    const float ex = side - 0.34f, ez = q.Z - 0.02f;
    if (ex * ex + ez * ez < 0.02f)
      colour = {40, 30, 26};
    else if (ez > 0.14f && ez < 0.22f && ex * ex < 0.03f)
      colour = {92, 60, 40};  // brows
    else if (q.Y > 0.8f && side < 0.1f && q.Z < -0.02f && q.Z > -0.3f)
      colour = {196, 146, 110};
    else if (q.Z < -0.42f && q.Z > -0.54f && side < 0.24f)
      colour = {150, 86, 76};
  }
  return true;
}

// The satchel: a flap over the top half, its buckle in the middle.
bool Satchel(const TVec& q, TColour& colour) {
  if (q.Z > 0.05f) colour = FLAP;
  if (q.Z > -0.15f && q.Z < 0.2f && q.Y > -0.2f && q.Y < 0.2f) colour = {190, 150, 70};
  return true;
}

// The hood leaves the face open.
bool Hood(const TVec& q, TColour&) {
  // False leaves the point out of the shell, so the face inside shows. The test on Y keeps the
  // opening to the front; without it the back of the hood would be cut too.
  return !(q.Y > 0.25f && q.X > -0.66f && q.X < 0.66f && q.Z < 0.48f && q.Z > -0.9f);
}

// Hand targets, elbow poles and the torch's direction, all in the upright body frame; the
// direction need not have unit length, as DrawTorch normalises it.
struct TArms {
  TVec TorchHand, TorchPole, TorchDir;
  TVec FreeHand, FreePole;
};

TArms ArmsFor(TPose pose, const TRig& rig) {
  // Only the free left arm swings: at -1 to 1 its hand moves from 5 behind to 9 ahead (2 + 7 *
  // swing), while the torch hand keeps its place.
  const float swing = rig.ArmSwing[LEFT];
  switch (pose) {
    case TPose::Strike:
      return {{8, 28, 82}, {1, 0, -1}, {0.05f, 0.8f, 0.6f}, {-14, -6, 52}, {-0.3f, -1, 0}};
    case TPose::Block:
      return {{15, -4, 88}, {1, -0.5f, -0.6f}, {0.2f, -0.3f, 1}, {-6, 15, 92}, {-1, 0, -1}};
    case TPose::Hurt:
      return {{20, -4, 92}, {1, -0.5f, -0.6f}, {0.4f, -0.3f, 1}, {-22, 0, 64}, {0, -1, 0.3f}};
    // For a fallen figure world up is the forward axis, so a direction with no Y lays the torch
    // level.
    case TPose::Dead: return {{28, -6, 58}, {0, 0, 1}, {1, 0, -0.05f}, {-27, -6, 60}, {0, 0, 1}};
    default:
      return {
          {16, 15, 100}, {0.6f, 0, -1}, {0.15f, 0.1f, 1}, {-13, 2 + 7 * swing, 50}, {-0.3f, -1, 0}};
  }
}

void DrawTorch(TPainter& p, TVec hand, TVec dir, float flameSize) {
  dir = Normalise(dir);
  p.Limb(hand - dir * 8, hand + dir * 13, 2.0f, 2.4f, SHAFT);
  p.Limb(hand + dir * 11, hand + dir * 16, 3.3f, 3.5f, WRAP);
  // The flame rises along world up, not along the shaft, so it stays upright when the torch is
  // tilted or the figure lies down.
  const TVec up = p.GetView().Up();
  const TVec base = hand + dir * 17;
  TMaterial outer = Glow({232, 70, 14}, {255, 196, 64});
  // The X axis is square to both values Up can return, so the cross product is never zero, and the
  // third half size falls along the flame's height.
  p.Ellipsoid(base + up * (7 * flameSize), {1, 0, 0}, Cross(up, {1, 0, 0}), 6.5f * flameSize,
              6.5f * flameSize, 11 * flameSize, outer);
  p.Ellipsoid(base + up * (16 * flameSize) + TVec{1.5f, 0, 0} * flameSize, {1, 0, 0},
              Cross(up, {1, 0, 0}), 2.6f * flameSize, 2.6f * flameSize, 5 * flameSize, outer);
  TMaterial core = Glow({255, 176, 48}, {255, 250, 214});
  // The core lies inside the outer flame, which would hide it without this bias in depth.
  core.DepthBias = 8;
  p.Ellipsoid(base + up * (5 * flameSize), {1, 0, 0}, Cross(up, {1, 0, 0}), 3.8f * flameSize,
              3.8f * flameSize, 7 * flameSize, core);
}

}  // namespace

// The order matters: BuildRig needs the finished shape and places the body in the view, ArmsFor
// reads the rig's arm swing, and SetArm must have placed the elbows and hands before they are
// drawn or marked.
void PaintTorchBearer(TPainter& p, TPose pose) {
  // Measures not set here keep their defaults; Lunge stays 0, so a strike does not carry the body
  // ahead of the feet.
  TBodyShape shape;
  shape.HipHalfWidth = 7;
  shape.Thigh = 22;
  shape.Shin = 22;
  shape.ShoulderHalfWidth = 13;
  shape.ShoulderRise = 33;
  shape.NeckRise = 39;
  shape.HeadRise = 49;
  shape.UpperArm = 17;
  shape.Forearm = 16;
  shape.FootWidth = 3.9f;
  shape.FootLength = 7;
  const float lean = pose == TPose::Strike ? 0.15f : pose == TPose::Hurt ? -0.35f : 0;
  // The strike brings the torch shoulder forward; the block turns it back.
  const float twist = pose == TPose::Strike ? 0.3f : pose == TPose::Block ? -0.3f : 0;
  TRig rig = BuildRig(shape, pose, lean, twist, p.GetView());
  const TArms arms = ArmsFor(pose, rig);
  rig.SetArm(RIGHT, arms.TorchHand, arms.TorchPole, shape);
  rig.SetArm(LEFT, arms.FreeHand, arms.FreePole, shape);
  const TVec right = rig.UpperDirection({1, 0, 0}), forward = rig.UpperDirection({0, 1, 0});
  const TVec up = rig.UpperDirection({0, 0, 1});

  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Hip[side], rig.Knee[side], 5.0f, 4.3f, HOSE);
    p.Limb(rig.Knee[side], rig.Ankle[side], 4.3f, 3.8f, HOSE);
    // The boot starts 40% of the way down the shin and is thicker than the hose, so it covers it.
    p.Limb(Lerp(rig.Knee[side], rig.Ankle[side], 0.4f), rig.Ankle[side], 4.7f, 4.4f, BOOTS);
    DrawFoot(p, rig, shape, side, BOOTS);
  }
  TMaterial tunic = Material(TUNIC, 0, 0.12f);
  tunic.Pattern = Tunic;
  // The skirt takes the plain figure axes and stays level over the hips, while the belt and all
  // above it follow the upper body's bend.
  p.Ellipsoid(rig.Pelvis + TVec{0, 0, -6}, {1, 0, 0}, {0, 1, 0}, 12.5f, 10, 12.5f, tunic);
  p.Ellipsoid(rig.Upper(rig.PelvisUpright + TVec{0, 0, 4}), right, forward, 12.6f, 9.6f, 2.6f,
              BELT);
  p.Ellipsoid(rig.Upper(rig.PelvisUpright + TVec{0, 9.4f, 4}), right, forward, 2.4f, 1.4f, 2.2f,
              BRASS);
  TMaterial chest = Material(TUNIC, 0, 0.12f);
  chest.Pattern = Chest;
  p.Ellipsoid(rig.Chest + up * 1, right, forward, 13, 9, 15.5f, chest);
  const TMaterial hood = Material(HOOD, 0, 0.15f);
  p.Ellipsoid(rig.Neck - up * 4, right, forward, 15.5f, 11, 7, hood);
  TMaterial face = Material(SKIN);
  face.Pattern = Face;
  p.Ellipsoid(rig.Head, right, forward, 9, 9.5f, 10, face);
  TMaterial hoodTop = hood;
  hoodTop.Pattern = Hood;
  // The shell is larger than the head on every axis, so the face shows only through the opening
  // that Hood leaves.
  p.Ellipsoid(rig.Head + up * 1 - forward * 1.2f, right, forward, 10.8f, 11.2f, 11.6f, hoodTop);
  p.Limb(rig.Head + up * 7 - forward * 7, rig.Head + up * 1 - forward * 15, 3.8f, 1.5f, hood);

  // A satchel on the left hip, its strap across the chest from the right shoulder.
  // It hangs at the hip, which stays over the feet when the upper body leans.
  const TVec bag = rig.Upper(rig.PelvisUpright + TVec{-14, 2, -1}) - rig.UpperShift;
  TMaterial satchel = Material(SATCHEL, 0.05f, 0.2f);
  satchel.Pattern = Satchel;
  p.Ellipsoid(bag, forward, up, 6.8f, 6, 3.8f, satchel);
  // The mark sits on the bag's outer side, 3.8 being its half size across the body.
  p.Mark(TMark::Satchel, bag + right * -3.8f);
  const TVec strapTop = rig.Shoulder[RIGHT] + up * 2.5f - right * 3;
  // The chest is 9 deep from its middle, so 9.2 puts this point just outside it. Going by way of a
  // front and a back point takes the strap round the body; one straight limb from shoulder to bag
  // would run through the chest.
  const TVec strapMiddle = rig.Chest + forward * 9.2f + up * 1;
  const TVec strapBack = rig.Chest - forward * 9.2f + up * 1;
  p.Limb(strapTop, strapMiddle, 1.7f, 1.7f, STRAP);
  p.Limb(strapMiddle, bag + up * 4.5f, 1.7f, 1.7f, STRAP);
  p.Limb(strapTop, strapBack, 1.7f, 1.7f, STRAP);
  p.Limb(strapBack, bag + up * 4.5f, 1.7f, 1.7f, STRAP);

  const TMaterial sleeve = Material(TUNIC, 0, 0.12f);
  const TMaterial skin = Material(SKIN);
  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Shoulder[side], rig.Elbow[side], 4.2f, 3.7f, sleeve);
    p.Limb(rig.Elbow[side], rig.Hand[side], 3.6f, 3.1f, sleeve);
    p.Sphere(rig.Hand[side], 3.3f, skin);
  }
  // The hood's top is 12.6 above the head's middle: raised by 1, with a half height of 11.6.
  MarkBody(p, rig, 12.6f);
  // The direction is bent with the upper body, as the hand is, so the torch keeps its angle in the
  // grip.
  DrawTorch(p, rig.Hand[RIGHT], rig.UpperDirection(arms.TorchDir),
            pose == TPose::Dead ? 0.6f : 1.0f);
}
