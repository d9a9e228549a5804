// A small body rig for the character art: joints per pose, turned to a facing and projected.
#pragma once

#include "art/paint.h"

// The sheet's columns.
enum class TPose { Stand, Walk2, Walk3, Walk4, Strike, Block, Hurt, Dead };

// Figure space: A to the figure's right, B forward, C up; the origin lies on the ground between
// the feet. The view turns that to the sheet row's facing and projects it onto the frame.
class TView {
 public:
  // walkPace: map pixels the character covers while one walk frame shows (0: never walks). It
  // sets the walking stride, and places the figure so the foot nearest the viewer stands on
  // the footprint's foot line.
  TView(int row, bool fallen, float walkPace = 0);
  TVec Point(TVec local) const;      // frame pixel x, y and depth
  TVec Direction(TVec local) const;  // the same without the shift
  // World up in figure space (differs for a figure lying down), for flames.
  TVec Up() const { return Fallen ? TVec{0, 1, 0} : TVec{0, 0, 1}; }
  bool IsFallen() const { return Fallen; }
  // 1 for a figure facing the viewer (south), -1 facing away, 0 side on; lets a thrust dip
  // towards the viewer so it does not hide behind its own hand.
  float TowardViewer() const { return Cos; }
  // How far a planted foot travels back along the figure's forward axis from one walk frame to
  // the next, so that it keeps its place on the floor as the character moves.
  float HalfStep() const { return Step; }

 private:
  TVec Turn(TVec local) const;  // figure space to world space (X east, Y south, Z up)
  float Sin, Cos;
  bool Fallen;
  float Step = 0, Footing = 0;  // Footing: the figure's shift along its forward axis
};

// Body measures, in pixels of figure space.
struct TBodyShape {
  float HipHalfWidth = 8, Thigh = 25, Shin = 25, AnkleHeight = 5;
  float ShoulderHalfWidth = 15, ShoulderRise = 31, UpperArm = 19, Forearm = 18;
  float NeckRise = 36, HeadRise = 46;
  float Stride = 13;   // feet apart in fighting stances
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

  // Places a point given in the upright body frame onto the bent upper body.
  TVec Upper(TVec upright) const;
  TVec UpperDirection(TVec upright) const;
  // Bends the arm so the hand reaches the target (upright frame); pole says where the elbow goes.
  void SetArm(int side, TVec handTarget, TVec pole, const TBodyShape& shape);
};

// Legs and trunk for a pose; the arms are left to the figure (SetArm). The walk follows the
// view's pace.
TRig BuildRig(const TBodyShape& shape, TPose pose, float lean, float twist, const TView& view);

// Draws parts given in figure space.
class TPainter {
 public:
  TPainter(TCanvas& canvas, const TView& view) : Canvas(canvas), View(view) {}
  void Sphere(TVec centre, float radius, const TMaterial& material);
  // Axes a and b need not be exact; c completes them.
  void Ellipsoid(TVec centre, TVec axisA, TVec axisB, float ra, float rb, float rc,
                 const TMaterial& material);
  void Limb(TVec a, TVec b, float ra, float rb, const TMaterial& material);
  const TView& GetView() const { return View; }

 private:
  TCanvas& Canvas;
  const TView& View;
};

void PaintKnight(TPainter& painter, TPose pose);
void PaintTorchBearer(TPainter& painter, TPose pose);
void PaintSkeleton(TPainter& painter, TPose pose);
void PaintZombie(TPainter& painter, TPose pose);
