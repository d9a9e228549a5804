// A small body rig for the character art: joints per pose, turned to a facing and projected.
#pragma once

#include "art/paint.h"

// The footprint's middle line in a frame.
constexpr float FRAME_MIDDLE_X = 127.0f;

// The sheet's columns.
enum class TPose { Stand, Walk2, Walk3, Walk4, Strike, Block, Hurt, Dead };

// Figure space: A to the figure's right, B forward, C up; the origin lies on the ground under
// the figure's middle. The view turns that to the sheet row's facing, sets it on the frame's
// ground where the rig placed the body, and projects it onto the frame.
class TView {
 public:
  // walkPace: map pixels the character covers while one walk frame shows (0: never walks). It
  // sets the walking stride.
  TView(int row, TPose pose, float walkPace = 0);
  TVec Point(TVec local) const;      // frame pixel x, y and depth
  TVec Direction(TVec local) const;  // the same without the shift and the scale
  // World up in figure space (differs for a figure lying down), for flames.
  TVec Up() const { return Fallen ? TVec{0, 1, 0} : TVec{0, 0, 1}; }
  bool IsFallen() const { return Fallen; }
  TPose Pose() const { return PoseShown; }
  // 1 for a figure facing the viewer (south), -1 facing away, 0 side on; lets a thrust dip
  // towards the viewer so it does not hide behind its own hand.
  float TowardViewer() const { return Cos; }
  // How far a planted foot travels back along the figure's forward axis from one walk frame to
  // the next, so that it keeps its place on the floor as the character moves.
  float HalfStep() const { return Step; }
  // How far the upper body turns beyond the legs (radians, positive brings the right shoulder
  // forward): on diagonals the legs keep the screen diagonal, the chest and head turn on.
  float UpperTurn() const { return Turned; }

  // The ground seen from above, in map pixels: X east, Y south, from the frame's ground point.
  TVec Forward() const { return {Sin, Cos, 0}; }
  TVec Right() const { return {-Cos, Sin, 0}; }
  // Frame pixels a ground vector (Z up) moves a point by, and the ground vector that moves a
  // point on the ground the given pixels across and down the frame.
  TVec ScreenOf(TVec ground) const;
  static TVec GroundFor(float across, float down);
  // A ground vector in the figure's own axes (right, forward, up).
  TVec ToFigure(TVec ground) const;
  // Where on the ground the figure's origin stands; BuildRig sets it.
  void PlaceBody(TVec ground) { Body = ground; }
  // Moves the walking figure's upper body over its hips by this much on the ground, so that
  // its middle keeps one place in every facing.
  void NudgeStanding(TVec ground) { Nudge = ground; }
  TVec StandingNudge() const { return Nudge; }
  TVec BodyPlace() const { return Body; }
  // Draws bigger, with the frame point (x, y) at (left, top) of the picture.
  void Frame(float scale, float left, float top);
  float Scale() const { return Zoom; }

 private:
  TVec Turn(TVec local) const;  // figure space to world space (X east, Y south, Z up)
  float Sin, Cos;
  bool Fallen;
  TPose PoseShown;
  float Step = 0, Turned = 0;
  TVec Body, Nudge;
  float Zoom = 1, Left = 0, Top = 0;
};

// Body measures, in pixels of figure space.
struct TBodyShape {
  float HipHalfWidth = 8, Thigh = 25, Shin = 25, AnkleHeight = 5;
  float ShoulderHalfWidth = 15, ShoulderRise = 31, UpperArm = 19, Forearm = 18;
  float NeckRise = 36, HeadRise = 46;
  float Stride = 13;  // feet apart in fighting stances
  float Lunge = 0;    // how far a strike carries the body ahead of the feet
  // The foot: a flat ellipsoid this far ahead of the ankle and below it, of these half sizes.
  float FootAhead = 3, FootDrop = 2.5f, FootLength = 7.2f, FootWidth = 4, FootHeight = 3;
  // How high each swinging foot (right, left) clears the floor while walking; a low one drags.
  float StepLift[2] = {4, 4};
  // How far the walking feet fall from the midline, as a share of the hips' half width. Feet
  // near the midline meet the same line seen side on, even with the near foot lifted.
  float WalkSpread = 0.25f;
};

constexpr int RIGHT = 0, LEFT = 1;

struct TRig {
  TVec Pelvis, Chest, Neck, Head;
  TVec Hip[2], Knee[2], Ankle[2];
  TVec Shoulder[2], Elbow[2], Hand[2];
  float ArmSwing[2] = {0, 0};  // -1 back .. 1 forward, for arms left free while walking
  // The upper body's bend: forward lean (radians, negative leans back) and twist (positive
  // brings the right shoulder forward), about the pelvis.
  float Lean = 0, Twist = 0;
  TVec PelvisUpright;
  TVec UpperShift;  // moves the upper body over the hips, in figure space

  // Places a point given in the upright body frame onto the bent upper body.
  TVec Upper(TVec upright) const;
  TVec UpperDirection(TVec upright) const;
  // Bends the arm so the hand reaches the target (upright frame); pole says where the elbow goes.
  void SetArm(int side, TVec handTarget, TVec pole, const TBodyShape& shape);
};

// Legs and trunk for a pose; the arms are left to the figure (SetArm). Plans where the feet
// stand on the frame's ground (the walk follows the view's pace) and places the body over them
// in the view.
TRig BuildRig(const TBodyShape& shape, TPose pose, float lean, float twist, TView& view);

// Points of a frame that the art is judged by, in frame pixels.
enum class TMark {
  RightShoulder,
  LeftShoulder,
  RightHand,
  LeftHand,
  HeadTop,
  Chest,
  Pelvis,
  RightKnee,
  LeftKnee,
  RightFoot,
  LeftFoot,
  BladeHilt,
  BladeTip,
  Satchel,
  Count
};
struct TFrameMarks {
  TVec At[static_cast<int>(TMark::Count)];
  bool Set[static_cast<int>(TMark::Count)] = {};
  TVec operator[](TMark mark) const { return At[static_cast<int>(mark)]; }
  bool Has(TMark mark) const { return Set[static_cast<int>(mark)]; }
};

class TPainter;
// The foot of one side, as the stance planning reckons with it.
void DrawFoot(TPainter& p, const TRig& rig, const TBodyShape& shape, int side,
              const TMaterial& material);

// Marks the shoulders, hands, knees, chest, pelvis and the top of the head (headTop above its
// middle).
void MarkBody(TPainter& p, const TRig& rig, float headTop);

// Draws parts given in figure space.
class TPainter {
 public:
  TPainter(TCanvas& canvas, TView& view) : Canvas(canvas), View(view) {}
  void Sphere(TVec centre, float radius, const TMaterial& material);
  // Axes a and b need not be exact; c completes them.
  void Ellipsoid(TVec centre, TVec axisA, TVec axisB, float ra, float rb, float rc,
                 const TMaterial& material);
  void Limb(TVec a, TVec b, float ra, float rb, const TMaterial& material);
  TView& GetView() { return View; }
  void Mark(TMark mark, TVec local);
  const TFrameMarks& Marks() const { return Marked; }

 private:
  TCanvas& Canvas;
  TView& View;
  TFrameMarks Marked;
};

void PaintKnight(TPainter& painter, TPose pose);
void PaintTorchBearer(TPainter& painter, TPose pose);
void PaintSkeleton(TPainter& painter, TPose pose);
void PaintZombie(TPainter& painter, TPose pose);
