// The zombie: grey-green skin, a torn shirt and trousers, arms reaching forward.
#include "art/figure_rig.h"

#include <algorithm>
#include <cmath>

namespace {

const TColour SKIN_COLOUR = {128, 152, 112}, SHIRT_COLOUR = {150, 142, 122},
              TROUSER_COLOUR = {92, 76, 62}, WOUND = {104, 52, 46}, FRAYED = {70, 62, 50};
const TMaterial SKIN = Material(SKIN_COLOUR, 0.05f, 0.35f);
const TMaterial DARK_SKIN = Material({98, 120, 88}, 0, 0.35f);
const TMaterial TROUSERS = Material(TROUSER_COLOUR, 0, 0.3f);

// The shirt hangs in tatters over a bare belly, with holes and a stain.
bool Shirt(const TVec& q, TColour& colour) {
  const float around = std::atan2(q.X, q.Y);
  const float hem = q.Z + 0.38f - 0.24f * std::sin(7 * around) - 0.12f * std::sin(13 * around + 1);
  const float hole = std::sin(q.X * 11 + 1) * std::sin(q.Z * 9) * std::sin(q.Y * 7 + 2);
  if (hem < 0 || hole > 0.5f) {
    colour = SKIN_COLOUR;
  } else if (hem < 0.07f || hole > 0.4f) {
    colour = FRAYED;
  } else {
    const float sx = q.X - 0.3f, sz = q.Z - 0.15f;
    colour = sx * sx + sz * sz < 0.05f && q.Y > 0 ? Mix(SHIRT_COLOUR, WOUND, 0.6f) : SHIRT_COLOUR;
  }
  return true;
}

// Capsule coordinates: X from -1 at the first end to 1 at the second.
bool RaggedShin(const TVec& q, TColour& colour) {
  colour = q.X < -0.35f + 0.3f * std::sin(q.Y * 9 + q.Z * 5) ? TROUSER_COLOUR : SKIN_COLOUR;
  return true;
}

bool RaggedSleeve(const TVec& q, TColour& colour) {
  colour = q.X < 0.1f + 0.35f * std::sin(q.Y * 8 + 1) ? SHIRT_COLOUR : SKIN_COLOUR;
  return true;
}

bool Face(const TVec& q, TColour& colour) {
  if (q.Y > 0.45f) {
    const float ex = (q.X < 0 ? -q.X : q.X) - 0.36f, ez = q.Z - 0.1f;
    const float eye = ex * ex + ez * ez;
    if (eye < 0.006f)
      colour = {226, 220, 120};
    else if (eye < 0.04f)
      colour = {38, 30, 30};
    else if (q.X > -0.42f && q.X < 0.34f && q.Z > -0.6f && q.Z < -0.34f)
      colour = {74, 30, 30};
  }
  // A few strands of hair left.
  if (q.Z > 0.6f && q.Y < 0.3f && std::sin(q.X * 17 + q.Y * 3) > 0.7f) colour = {56, 50, 40};
  return true;
}

struct TArms {
  TVec Hand[2], Pole[2];
};

TArms ArmsFor(TPose pose, const TRig& rig, float towardViewer) {
  // Seen from behind, arms held forward rise up the screen past the head and read as hands
  // held up: there they hang lower, so only the forearms show over the shoulders.
  const float away = towardViewer < 0 ? -towardViewer : 0;
  const float toward = towardViewer > 0 ? towardViewer : 0;
  const float swingR = rig.ArmSwing[RIGHT], swingL = rig.ArmSwing[LEFT];
  switch (pose) {
    case TPose::Strike: {
      // A lunge with both claws far forward. From behind they close in ahead of the lowered
      // head; from the front they come at the viewer wide apart at chest height, beside the
      // body rather than over it.
      const float close = 1 - 0.75f * away, wide = 14 * toward;
      return {{{(12 + wide) * close, 42 + 4 * away, 84 - 2 * toward + 2 * away},
               {(-10 - wide) * close, 40 + 6 * away, 80 - toward + 2 * away}},
              {{1, -0.5f, 0}, {-1, -0.5f, 0}}};
    }
    case TPose::Block: return {{{5, 15, 88}, {-5, 17, 92}}, {{1, 0, -1}, {-1, 0, -1}}};
    case TPose::Hurt: return {{{23, -2, 70}, {-23, -2, 72}}, {{0, -1, 0.3f}, {0, -1, 0.3f}}};
    case TPose::Dead: return {{{28, -6, 70}, {-27, -6, 66}}, {{0, 0, 1}, {0, 0, 1}}};
    default: {
      // The arms reach out all the way through the shuffle, the standing frame (its first) too.
      const float wide = 11 + 2 * away, low = 24 * away;
      const float ahead = 29 - 3 * away;
      return {{{wide, ahead + 3 * swingR, 91 + 2 * swingR - low},
               {-wide, ahead + 3 * swingL, 90 - low}},
              {{1, 0, -1}, {-1, 0, -1}}};
    }
  }
}

}  // namespace

void PaintZombie(TPainter& p, TPose pose) {
  TBodyShape shape;
  shape.HipHalfWidth = 8;
  shape.Thigh = 24;
  shape.Shin = 23;
  shape.ShoulderHalfWidth = 15;
  shape.ShoulderRise = 34;
  shape.NeckRise = 40;
  shape.HeadRise = 49;
  shape.UpperArm = 19;
  shape.Forearm = 18;
  shape.Stride = 11;
  // Seen from the front a lunge past the feet would fold the figure into a crouch: there the
  // claws reach out instead.
  shape.Lunge = 22 - 16 * std::max(0.0f, p.GetView().TowardViewer());
  shape.FootLength = 7;
  // Shuffles: short steps (its pace is half the heroes'), the swinging foot dragged low.
  shape.StepLift[RIGHT] = shape.StepLift[LEFT] = 2.5f;
  // Hunched over, reaching.
  const float away = std::max(0.0f, -p.GetView().TowardViewer());
  const float toward = std::max(0.0f, p.GetView().TowardViewer());
  // The lunge stays upright: the body is carried ahead, not bent down into a crouch.
  const float lean = pose == TPose::Strike ? 0.12f + 0.35f * away - 0.07f * toward
                     : pose == TPose::Hurt ? -0.3f
                                           : 0.1f;
  const float twist = pose == TPose::Strike ? 0.25f : 0;
  TRig rig = BuildRig(shape, pose, lean, twist, p.GetView());
  // Lunging, the head juts forward between the shoulders; seen from behind it sinks a little
  // more, so the claws show over it.
  if (pose == TPose::Strike)
    rig.Head =
        rig.Upper(rig.PelvisUpright + TVec{0, 8, shape.HeadRise - 4 - 5 * away + 3 * toward});
  const TArms arms = ArmsFor(pose, rig, p.GetView().TowardViewer());
  rig.SetArm(RIGHT, arms.Hand[RIGHT], arms.Pole[RIGHT], shape);
  rig.SetArm(LEFT, arms.Hand[LEFT], arms.Pole[LEFT], shape);
  const TVec right = rig.UpperDirection({1, 0, 0}), forward = rig.UpperDirection({0, 1, 0});
  const TVec up = rig.UpperDirection({0, 0, 1});

  TMaterial shin = SKIN;
  shin.Pattern = RaggedShin;
  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Hip[side], rig.Knee[side], 5.6f, 5.0f, TROUSERS);
    p.Limb(rig.Knee[side], rig.Ankle[side], 4.6f, 3.6f, shin);
    DrawFoot(p, rig, shape, side, DARK_SKIN);
  }
  p.Ellipsoid(rig.Pelvis + TVec{0, 0, -3}, {1, 0, 0}, {0, 1, 0}, 12.5f, 9.5f, 10, TROUSERS);
  TMaterial shirt = Material(SHIRT_COLOUR, 0, 0.15f);
  shirt.Pattern = Shirt;
  p.Ellipsoid(rig.Chest + up * 1, right, forward, 13.5f, 8.8f, 16, shirt);
  p.Limb(rig.Neck, rig.Head, 4.3f, 4.3f, SKIN);
  // The head juts forward and lolls to one side.
  TMaterial face = SKIN;
  face.Pattern = Face;
  const TVec loll = Normalise(right - up * 0.25f);
  p.Ellipsoid(rig.Head + forward * 3, loll, forward, 9.5f, 10, 10.5f, face);

  MarkBody(p, rig, 10.5f);
  // Rags of the shirt hanging from its hem.
  const TMaterial rag = Material(SHIRT_COLOUR, 0, 0.25f);
  const TMaterial frayed = Material(FRAYED, 0, 0.25f);
  const float rags[4][3] = {
      {-9, 6, 7.5f}, {-3, 8, 10}, {5, 7.5f, 6.5f}, {10, 3, 8}};  // across, ahead, length
  for (const auto& r : rags) {
    const TVec top = rig.Upper(rig.PelvisUpright + TVec{r[0], r[1], 12});
    p.Limb(top, top - up * r[2] + forward * 1.5f, 2.2f, 1.0f, r[0] < 0 ? frayed : rag);
  }
  TMaterial sleeve = SKIN;
  sleeve.Pattern = RaggedSleeve;
  for (int side = 0; side < 2; ++side) {
    p.Limb(rig.Shoulder[side], rig.Elbow[side], 4.6f, 4.0f, sleeve);
    p.Limb(rig.Elbow[side], rig.Hand[side], 3.8f, 3.2f, SKIN);
    p.Sphere(rig.Hand[side], 3.8f, DARK_SKIN);
    // Clawed fingers, along the forearm.
    const TVec along = Normalise(rig.Hand[side] - rig.Elbow[side]);
    const TVec across = Normalise(Cross(along, up));
    for (int finger = -1; finger <= 1; ++finger) {
      const TVec root = rig.Hand[side] + across * (2.0f * finger);
      p.Limb(root, root + along * 6 - up * 1.5f, 1.3f, 0.9f, DARK_SKIN);
    }
  }
}
