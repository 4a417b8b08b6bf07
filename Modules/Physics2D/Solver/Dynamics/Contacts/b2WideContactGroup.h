#pragma once
// The contact solver's packed form of a colour's contacts for its wide passes: eight
// contacts to a group, each field an array over the lanes, and the passes over them
// that the processor's vector width allows (four lanes at a time with SSE2, eight with
// AVX2 where the processor has it). Every lane does the one-at-a-time pass's operations
// in its order, so the width changes nothing in the result.
#include <cstdint>

#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

constexpr int32_t b2_wideLanes = 8;

struct alignas(32) b2WideContactGroup
{
    struct Point
    {
        alignas(32) float rAx[b2_wideLanes];
        alignas(32) float rAy[b2_wideLanes];
        alignas(32) float rBx[b2_wideLanes];
        alignas(32) float rBy[b2_wideLanes];
        alignas(32) float normalImpulse[b2_wideLanes];
        alignas(32) float tangentImpulse[b2_wideLanes];
        alignas(32) float normalMass[b2_wideLanes];
        alignas(32) float tangentMass[b2_wideLanes];
        alignas(32) float velocityBias[b2_wideLanes];
    };

    Point points[2];
    alignas(32) float normalX[b2_wideLanes];
    alignas(32) float normalY[b2_wideLanes];
    alignas(32) float friction[b2_wideLanes];
    alignas(32) float tangentSpeed[b2_wideLanes];
    alignas(32) float invMassA[b2_wideLanes];
    alignas(32) float invIA[b2_wideLanes];
    alignas(32) float invMassB[b2_wideLanes];
    alignas(32) float invIB[b2_wideLanes];
    alignas(32) float kExX[b2_wideLanes];
    alignas(32) float kExY[b2_wideLanes];
    alignas(32) float kEyX[b2_wideLanes];
    alignas(32) float kEyY[b2_wideLanes];
    alignas(32) float nExX[b2_wideLanes];
    alignas(32) float nExY[b2_wideLanes];
    alignas(32) float nEyX[b2_wideLanes];
    alignas(32) float nEyY[b2_wideLanes];
    // All bits set where the lane has at least one point, exactly one, exactly two.
    alignas(32) int32_t anyPoint[b2_wideLanes];
    alignas(32) int32_t onePoint[b2_wideLanes];
    alignas(32) int32_t twoPoints[b2_wideLanes];
    // The position pass's constraint: its own point count (the velocity pass may drop a
    // redundant second point), manifold geometry in the bodies' frames.
    alignas(32) int32_t positionPoint1[b2_wideLanes];
    alignas(32) int32_t positionPoint2[b2_wideLanes];
    alignas(32) int32_t circles[b2_wideLanes];
    alignas(32) int32_t faceB[b2_wideLanes];
    alignas(32) float localCenterAx[b2_wideLanes];
    alignas(32) float localCenterAy[b2_wideLanes];
    alignas(32) float localCenterBx[b2_wideLanes];
    alignas(32) float localCenterBy[b2_wideLanes];
    alignas(32) float localNormalX[b2_wideLanes];
    alignas(32) float localNormalY[b2_wideLanes];
    alignas(32) float localPointX[b2_wideLanes];
    alignas(32) float localPointY[b2_wideLanes];
    alignas(32) float localPointsX[2][b2_wideLanes];
    alignas(32) float localPointsY[2][b2_wideLanes];
    alignas(32) float radiusA[b2_wideLanes];
    alignas(32) float radiusB[b2_wideLanes];
    int32_t indexA[b2_wideLanes];
    int32_t indexB[b2_wideLanes];
    // Whether the lane's side is movable and so written back.
    bool storeA[b2_wideLanes];
    bool storeB[b2_wideLanes];
    // Over the group's contacts (empty lanes count as anything): whether some have one
    // point, some two, and whether all have two, all one, all at least one. Masks that
    // hold for every contact are left out, and parts no contact needs are skipped.
    bool someOnePoint;
    bool someTwoPoints;
    bool allOnePoint;
    bool allTwoPoints;
    bool allPoints;
    // The same for the position pass: its point counts, circle and face-B manifolds.
    bool allPositionPoints;
    bool allTwoPositionPoints;
    bool someTwoPositionPoints;
    bool someCircles;
    bool someFaceB;
    bool allFaceB;
    int32_t firstContact;
    int32_t laneCount;
};

// The constants the position pass reads from the tuning.
struct b2WidePositionTuning
{
    float baumgarte;
    float linearSlop;
    float maxLinearCorrection;
};

// The passes eight lanes at a time, from the AVX2 build of the kernels; only called
// where the processor has AVX2.
void b2SolveVelocityGroupsAvx2(b2WideContactGroup* groups, int32_t beginGroup, int32_t endGroup,
                               b2Velocity* velocities);
float b2SolvePositionGroupsAvx2(const b2WideContactGroup* groups, int32_t beginGroup, int32_t endGroup,
                                b2Position* positions, const b2WidePositionTuning& tuning);
