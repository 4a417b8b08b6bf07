#pragma once
// The steps that turn an evaluated human pose into the avatar's body: the body's motion about its
// pivot foot, the goals the pose itself reaches, the foot goals pulled from where the feet stood
// last frame at limited speeds, the IK pass over the workspace's skeleton pose, and the write of the
// result into the avatar's skeleton pose. All but the first do nothing for avatars without a human
// whose skeleton has nodes.
#include "Modules/Animation/Motivra/Controller/AvatarRecords.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"

#include <cstdint>

namespace motivra
{

// The speed a stored foot may move toward its goal: slow drift (at most 0.1 a second, 10 degrees
// a second) is held still so planted feet do not slide, and fast moves (above 1 a second, 100
// degrees a second) get twice the speed so feet keep up with the body.
float LimitFootSpeed(float speed);
float LimitFootAngularSpeed(float speed);

// The body's motion about its pivot foot: after the first evaluation the motion's velocity is
// corrected horizontally by where the stored pivot lies from the one the feet's goals now give
// (blended by the stored pivot weight, scaled by the input's feet-pivot weight and the motion's
// horizontal weight); the new pivot weight leans toward the slower foot (its speed from the motion's
// foot deltas over the motion's delta time) and the pivot is stored between the goals by it. `outX`
// becomes the memory's avatar transform moved by the corrected delta (times the human scale).
void ComputeBodyPivotMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory, xform& outX,
                            AvatarOutput& output);

// The goals of the output's pose become where the pose itself puts the feet and hands (the pose
// turned into the workspace's first two skeleton poses with the memory's avatar transform); with
// `fromOutput` the output's second pose is first made the same as its first. Every goal, hint and
// look-at weight is then cleared, and with the input's fourth switch the foot goals are pulled from
// the memory's feet (ComputeGoalFromFootMemory for 1, then 0).
void ComputeHumanGoals(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output,
                       const AvatarMemory& memory, AvatarWorkspace& workspace, bool fromOutput);

// For goal index 1 the left foot goal (0), for 0 the right one (1): its position and rotation
// weights become 1; with the input's first switch set and the first evaluation done, it is moved
// from the foot the memory stored toward where the pose puts it, no faster than the limited speeds
// of the goal relative to the body (the motion's foot delta) plus the clip's own foot speed.
void ComputeGoalFromFootMemory(int32_t goalIndex, const AvatarConstant& constant, const AvatarInput& input,
                               const AvatarMemory& memory, AvatarOutput& output);

// With the workspace's second flag: writes the pose's root into node 0 of the first workspace pose
// and, when a goal, hint or look-at weight is positive (or the first flag forces it), converts the
// pose into that skeleton pose and solves the IK; forced, the goals' hints are recomputed. The
// memory keeps the foot goals for the next frame; every goal and look-at weight is cleared.
// When it converts, the workspace's third flag says the first workspace pose holds the pose.
void SolveHumanIKStep(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace);

// The avatar's skeleton pose from the human's: node 0 takes the memory's avatar transform; the first
// workspace pose (as the IK pass left it, else converted from the output's pose now, both placed by
// the avatar transform) is made global; every avatar node that a human node drives takes that
// node's local transform, or, where its avatar parent is not its human parent's node (the root
// chain: the body root is no avatar node of its own), the transform that gives it that node's
// global; nodes no human node drives keep theirs. The memory then tells that the pose is written.
void WriteHumanSkeletonPose(const AvatarConstant& constant, AvatarOutput& output, AvatarMemory& memory,
                            AvatarWorkspace& workspace);

} // namespace motivra
