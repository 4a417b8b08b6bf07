#pragma once
// An island's joints laid out for the loops of its velocity and position passes. A
// revolute joint with neither motor nor limit in force this step (the links of ropes,
// chains and nets) becomes a row holding what its passes read, solved inline from the
// row; any other joint is solved through its own functions, at its place in the order.
// Each row's passes are the joint's own operations in the joint's order, so the result
// is the same bit for bit.
#include <cstdint>

#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

class b2Joint;
class b2RevoluteJoint;

struct b2JointRow
{
    b2Joint* joint;
    // Nonzero when the passes run from the row; otherwise through the joint.
    int32_t inlined;
    int32_t indexA;
    int32_t indexB;
    float invMassA;
    float invMassB;
    float invIA;
    float invIB;
    // Lever arms of the step.
    b2Vec2 rA;
    b2Vec2 rB;
    // The point block of the effective mass and its inverse determinant.
    float k11, k12, k21, k22;
    float inverseDeterminant;
    // The accumulated point impulse, the joint's until StoreImpulses.
    b2Vec2 impulse;
    // The local anchors less the bodies' local centres.
    b2Vec2 anchorA;
    b2Vec2 anchorB;
};

struct b2JointRows
{
    // Sets up the joint for the step (as its InitVelocityConstraints does) and fills its
    // row. transforms, when given, are the island bodies' transforms at the step's start,
    // made from the angles the positions hold until they are integrated.
    static void Initialize(b2JointRow* row, b2Joint* joint, const b2SolverData& data, const b2Transform* transforms);
    // One velocity iteration over rows begin..end, in order.
    static void SolveVelocities(b2JointRow* rows, int32_t begin, int32_t end, const b2SolverData& data);
    // One position iteration over rows begin..end, in order; true when every one is within tolerance.
    static bool SolvePositions(const b2JointRow* rows, int32_t begin, int32_t end, const b2SolverData& data);
    // Hands the rows' accumulated impulses back to their joints (after the velocity iterations).
    static void StoreImpulses(const b2JointRow* rows, int32_t begin, int32_t end);

private:
    // The revolute joint's InitVelocityConstraints for a joint with neither motor nor limit
    // enabled, its lever arms from the given rotations of its bodies (the sines and cosines
    // of their angles, as the joint would compute them).
    static void InitializePlainRevolute(b2RevoluteJoint* joint, const b2SolverData& data, const b2Rot& qA,
                                        const b2Rot& qB);
};
