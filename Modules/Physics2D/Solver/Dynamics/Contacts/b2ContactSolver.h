#pragma once
// Sequential-impulse solver for the contacts of one island: warm-started velocity
// iterations with a block solver for two-point manifolds, and Baumgarte-style
// position correction. Per-contact data sit in flat arrays in island order.
#include <cstdint>

#include "Modules/Physics2D/Solver/Collision/b2Manifold.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"
#include "Modules/Physics2D/Solver/Common/b2TimeStep.h"
#include "Modules/Physics2D/Solver/Dynamics/b2SolverData.h"

class b2Contact;
class b2StackAllocator;
struct b2WideContactGroup;

struct b2VelocityConstraintPoint
{
    b2Vec2 rA;
    b2Vec2 rB;
    float normalImpulse;
    float tangentImpulse;
    float normalMass;
    float tangentMass;
    float velocityBias;
};

struct b2ContactVelocityConstraint
{
    b2VelocityConstraintPoint points[b2_maxManifoldPoints];
    b2Vec2 normal;
    b2Mat22 normalMass;
    b2Mat22 K;
    int32_t indexA;
    int32_t indexB;
    float invMassA, invMassB;
    float invIA, invIB;
    float friction;
    float restitution;
    float tangentSpeed;
    int32_t pointCount;
    int32_t contactIndex;
};

struct b2ContactPositionConstraint
{
    b2Vec2 localPoints[b2_maxManifoldPoints];
    b2Vec2 localNormal;
    b2Vec2 localPoint;
    int32_t indexA;
    int32_t indexB;
    float invMassA, invMassB;
    b2Vec2 localCenterA, localCenterB;
    float invIA, invIB;
    b2Manifold::Type type;
    float radiusA, radiusB;
    int32_t pointCount;
};

struct b2ContactSolverDef
{
    b2TimeStep step;
    b2Contact** contacts;
    int32_t count;
    b2Position* positions;
    b2Velocity* velocities;
    b2StackAllocator* allocator;
    // The constraints are filled from the contacts later, range by range, with
    // PrepareConstraints (so that several threads may share the work), not at construction.
    bool deferPreparation = false;
};

class b2ContactSolver
{
public:
    explicit b2ContactSolver(const b2ContactSolverDef* def);
    ~b2ContactSolver();
    b2ContactSolver(const b2ContactSolver&) = delete;
    b2ContactSolver& operator=(const b2ContactSolver&) = delete;

    void InitializeVelocityConstraints();
    void WarmStart();
    void SolveVelocityConstraints();
    // Writes the accumulated impulses back into the manifolds for warm starting.
    void StoreImpulses();
    // True when the smallest separation is at least MinPositionSeparation().
    bool SolvePositionConstraints();
    // Only the two event bodies move; true at a smallest separation of at least -1.5 linear slops.
    bool SolveTOIPositionConstraints(int32_t toiIndexA, int32_t toiIndexB);

    // The same passes over the constraints begin..end only, for solving a range of
    // constraints that share no movable body with the ones solved meanwhile. A side
    // whose body is immovable (zero inverse mass and inertia) is read, never written.
    // Fills constraints begin..end from their contacts (done at construction unless deferred).
    void PrepareConstraints(int32_t begin, int32_t end);
    void InitializeVelocityConstraints(int32_t begin, int32_t end);
    void WarmStart(int32_t begin, int32_t end);
    void SolveVelocityConstraints(int32_t begin, int32_t end);
    // The velocity pass four or eight contacts at a time as the processor allows (the same
    // result, bit for bit), over groups of contacts that share no body they write (a colour's).
    // The groups are set up once per step: allocated, given their contacts, then filled
    // straight from the contacts (set-up and velocity set-up in one pass, the constraints of
    // the groups' contacts left unfilled); warm start, velocity iterations and the impulses'
    // storing then read and write only the packed form.
    static constexpr int32_t kWideLanes = 8;
    static int32_t WideGroupCount(int32_t contactCount) { return (contactCount + kWideLanes - 1) / kWideLanes; }
    void AllocateWideGroups(int32_t groupCount);
    // Group g takes the laneCount (1 to kWideLanes) contacts from firstContact on.
    void AssignWideGroup(int32_t group, int32_t firstContact, int32_t laneCount);
    // Needs the bodies' positions, velocities and (if given) transforms at the step's start.
    void PrepareWideGroups(int32_t beginGroup, int32_t endGroup);
    void WarmStartWide(int32_t beginGroup, int32_t endGroup);
    void SolveVelocityConstraintsWide(int32_t beginGroup, int32_t endGroup);
    // Writes the groups' accumulated impulses into their contacts' manifolds, as StoreImpulses.
    void StoreImpulsesWide(int32_t beginGroup, int32_t endGroup);
    // The position pass over the same groups; returns the smallest separation seen.
    float SolvePositionConstraintsWide(int32_t beginGroup, int32_t endGroup);
    // Caps the lanes the wide passes take at once (4 leaves out the eight-wide pass, for
    // comparing the two); returns the previous cap. Eight lanes need AVX2 in the processor.
    static int32_t SetWideLaneLimit(int32_t lanes);
    void StoreImpulses(int32_t begin, int32_t end);
    // Returns the smallest separation seen (at most zero).
    float SolvePositionConstraints(int32_t begin, int32_t end);

    // Position correction counts as done at this separation: three linear slops of overlap.
    static float MinPositionSeparation();

    b2TimeStep m_Step;
    b2Position* m_Positions;
    b2Velocity* m_Velocities;
    b2StackAllocator* m_Allocator;
    b2ContactPositionConstraint* m_PositionConstraints;
    b2ContactVelocityConstraint* m_VelocityConstraints;
    b2Contact** m_Contacts;
    int32_t m_Count;
    // The island bodies' transforms at the step's start, when the caller has them (else the
    // velocity set-up computes them per contact).
    const b2Transform* m_BodyTransforms = nullptr;
    void* m_WideGroupMemory = nullptr;
    b2WideContactGroup* m_WideGroups = nullptr;
    int32_t m_WideGroupCount = 0;

private:
    // Constraint set-up and velocity set-up of one contact, into the given constraints.
    void PrepareConstraint(int32_t index, b2ContactVelocityConstraint* vc, b2ContactPositionConstraint* pc) const;
    void InitializeVelocityConstraint(b2ContactVelocityConstraint* vc, const b2ContactPositionConstraint* pc) const;
    float SolvePositions(int32_t begin, int32_t end, float baumgarte, int32_t toiIndexA, int32_t toiIndexB,
                         bool toiOnly);
};
