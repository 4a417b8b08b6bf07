// Writes the 2D physics reader fuzzer's seed corpus with the records' own writers: a material,
// plain, rounded and tiled boxes, a circle, polygons with a hole, a far point and a sliver, bodies
// of each type, settings, and hinges and springs (breakable, motored, limited, rigid), each under
// both readers. Usage: Physics2DReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/Fuzz/Physics2DFuzzSupport.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTilingTestSupport.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Builds sample records through their setters or fields and saves each one twice, once for each
// reader. Make produces an object with default values, main changes what the sample is about, and
// WriteSeeds puts the fuzzer's mode byte in front of the stored bytes. WriteSeeds also destroys
// the object, so a pointer passed to it must not be used again and every sample needs an object of
// its own.
void WriteSeeds(const std::string& folder, const std::string& name, Physics2DFuzzRecord record, Object& object)
{
    for (bool safe : {false, true})
    {
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        // The fuzzer takes this byte off before reading the record. A hinge, record 6, gets 6 << 2
        // = 24 for the binary reader and 25 for the safe one.
        bytes.push_back(Physics2DFuzzMode(record, safe));
        // Flags of 0 agree with the mode byte: its bit 1 stays clear, and the fuzzer then reads
        // with flags 0 too.
        const dynamic_array<uint8_t> body = WriteObjectBytes(object, 0);
        bytes.insert(bytes.end(), body.begin(), body.end());
        WriteFuzzSeed(folder, name + (safe ? "-safe" : "-binary"), bytes);
    }
    DestroyObjectImmediate(&object, true);
}

// The cast holds because the object is produced from T's own type record. Defaults are set just as
// the fuzzer sets them before reading, so fields a sample leaves alone hold default values.
template <class T> T* Make()
{
    T* object = static_cast<T*>(ProduceFuzzObject(T::GetClassTypeRecord()));
    object->SetDefaultValues();
    return object;
}

void SetPaths(PolygonCollider2D& collider, std::initializer_list<std::initializer_list<Vector2f>> paths)
{
    Polygon2D& polygon = collider.GetPolygonForEditing();
    // The count comes first so that each SetPath below has a slot to fill.
    polygon.SetPathCount(int(paths.size()));
    int index = 0;
    for (const auto& path : paths)
        polygon.SetPath(index++, path.begin(), int(path.size()));
}
} // namespace

int main(int argc, char** argv)
{
    // Exactly one argument is accepted; anything else prints the usage and exits with 2 before a
    // world is made.
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Must precede the first Make, so that the object world exists while samples are produced,
    // written and destroyed.
    Physics2DFuzzScope scope;

    PhysicsMaterial2D* material = Make<PhysicsMaterial2D>();
    material->SetName("bouncy");
    material->SetFriction(0.9f);
    material->SetBounciness(0.5f);
    WriteSeeds(folder, "material", kFuzzPhysicsMaterial2D, *material);

    BoxCollider2D* box = Make<BoxCollider2D>();
    WriteSeeds(folder, "box", kFuzzBoxCollider2D, *box);
    BoxCollider2D* rounded = Make<BoxCollider2D>();
    rounded->SetSize(Vector2f(2.0f, 0.5f));
    rounded->SetEdgeRadius(0.1f);
    rounded->SetOffset(Vector2f(0.25f, -0.5f));
    WriteSeeds(folder, "box-rounded", kFuzzBoxCollider2D, *rounded);
    BoxCollider2D* tiled = Make<BoxCollider2D>();
    // Tiling is active only with this switch on and a usable record whose draw mode is not simple,
    // so the sample sets both.
    tiled->SetAutoTiling(true);
    tiled->OnSpriteTilingPropertyChange(BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled));
    tiled->SetOffset(Vector2f(0.5f, 0.5f));
    tiled->SetSize(Vector2f(0.4f, 0.4f));
    WriteSeeds(folder, "box-tiled", kFuzzBoxCollider2D, *tiled);

    CircleCollider2D* circle = Make<CircleCollider2D>();
    circle->SetRadius(0.75f);
    circle->SetIsTrigger(true);
    WriteSeeds(folder, "circle", kFuzzCircleCollider2D, *circle);

    PolygonCollider2D* holed = Make<PolygonCollider2D>();
    // The 2 by 2 square lies wholly inside the 4 by 4 one, with no shared edge or corner.
    SetPaths(*holed, {{Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(-2, 2)},
                      {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)}});
    WriteSeeds(folder, "polygon-hole", kFuzzPolygonCollider2D, *holed);
    PolygonCollider2D* awkward = Make<PolygonCollider2D>();
    // Three awkward outlines in one collider: a point at 1e7, which is 1e14 in Clipper units and
    // far past 32 bits; a triangle 0.1 wide but only 0.000002 high, about 20 Clipper units; and a
    // square whose top edge dips to (3.5, 0.5), making it concave.
    SetPaths(*awkward, {{Vector2f(0, 0), Vector2f(1e7f, 0), Vector2f(0, 1)},
                        {Vector2f(0, 0), Vector2f(0.1f, 0), Vector2f(0.05f, 0.000002f)},
                        {Vector2f(3, 0), Vector2f(4, 0), Vector2f(4, 1), Vector2f(3.5f, 0.5f), Vector2f(3, 1)}});
    WriteSeeds(folder, "polygon-far-sliver-concave", kFuzzPolygonCollider2D, *awkward);
    PolygonCollider2D* tiledPolygon = Make<PolygonCollider2D>();
    // An outline 0.8 on a side, given the same 2 by 2 tiled record as the box above.
    SetPaths(*tiledPolygon, {{Vector2f(0.1f, 0.1f), Vector2f(0.9f, 0.1f), Vector2f(0.9f, 0.9f), Vector2f(0.1f, 0.9f)}});
    tiledPolygon->SetAutoTiling(true);
    tiledPolygon->OnSpriteTilingPropertyChange(BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled));
    WriteSeeds(folder, "polygon-tiled", kFuzzPolygonCollider2D, *tiledPolygon);

    WriteSeeds(folder, "body", kFuzzRigidbody2D, *Make<Rigidbody2D>());
    Rigidbody2D* kinematic = Make<Rigidbody2D>();
    kinematic->SetBodyType(kRigidbodyTypeKinematic);
    kinematic->SetInterpolation(kInterpolationInterpolate);
    kinematic->SetSleepingMode(kSleepModeNeverSleep);
    kinematic->SetConstraints(kFreezeRotation);
    WriteSeeds(folder, "body-kinematic", kFuzzRigidbody2D, *kinematic);
    Rigidbody2D* frozen = Make<Rigidbody2D>();
    frozen->SetMass(3.0f);
    frozen->SetLinearDrag(0.5f);
    frozen->SetAngularDrag(2.0f);
    frozen->SetGravityScale(-2.0f);
    frozen->SetInterpolation(kInterpolationExtrapolate);
    frozen->SetSleepingMode(kSleepModeStartAsleep);
    frozen->SetConstraints(kFreezePositionX | kFreezePositionY);
    WriteSeeds(folder, "body-frozen", kFuzzRigidbody2D, *frozen);
    Rigidbody2D* autoMass = Make<Rigidbody2D>();
    autoMass->SetUseAutoMass(true);
    autoMass->SetBodyType(kRigidbodyTypeStatic);
    WriteSeeds(folder, "body-static-auto-mass", kFuzzRigidbody2D, *autoMass);

    WriteSeeds(folder, "settings", kFuzzPhysics2DSettings, *Make<Physics2DSettings>());
    Physics2DSettings* tuned = Make<Physics2DSettings>();
    // Plain field writes change this object alone; it is never installed in the manager slot here,
    // so the scope's world keeps its own settings.
    tuned->m_Gravity = Vector2f(2.0f, -20.0f);
    tuned->m_VelocityIterations = 12;
    tuned->m_PositionIterations = 6;
    tuned->m_Tuning.maxTranslationSpeed = 50.0f;
    tuned->m_Tuning.timeToSleep = 0.1f;
    tuned->m_Tuning.defaultContactOffset = 0.05f;
    tuned->m_AutoSyncTransforms = false;
    // Row 0 loses only bit 0, while row 31 below is cleared whole. Bit 31 of row 0 is thus set and
    // bit 0 of row 31 is not: the two rows disagree about the same pair of layers.
    tuned->m_LayerCollisionMatrix[0] = 0xFFFFFFFEu;
    tuned->m_LayerCollisionMatrix[31] = 0u;
    WriteSeeds(folder, "settings-tuned", kFuzzPhysics2DSettings, *tuned);
    Physics2DSettings* shortMatrix = Make<Physics2DSettings>();
    shortMatrix->m_Gravity = Vector2f(0.0f, 0.0f);
    // Leaves rows 0 to 2, so the stored array is shorter than the one above, and the fuzzer later
    // asks about layers 5 and 31 as well.
    shortMatrix->m_LayerCollisionMatrix.resize(3);
    WriteSeeds(folder, "settings-short-matrix", kFuzzPhysics2DSettings, *shortMatrix);

    // For joints the fuzzer also uses the first stored byte to choose the other body's type and
    // what the joint connects to, so that choice follows from the record's own leading byte.
    WriteSeeds(folder, "hinge", kFuzzHingeJoint2D, *Make<HingeJoint2D>());
    HingeJoint2D* motored = Make<HingeJoint2D>();
    JointMotor2D motor;
    motor.m_MotorSpeed = -720.0f;
    motor.m_MaximumMotorForce = 50.0f;
    motored->SetMotor(motor);
    JointAngleLimits2D limits;
    // The limits are passed in reverse order, with lower at 45 above upper at -10.
    limits.m_LowerAngle = 45.0f;
    limits.m_UpperAngle = -10.0f;
    motored->SetLimits(limits);
    motored->SetBreakTorque(5.0f);
    motored->SetAnchor(Vector2f(0.5f, 0.0f));
    motored->SetEnableCollision(true);
    WriteSeeds(folder, "hinge-motor-limits-breakable", kFuzzHingeJoint2D, *motored);
    WriteSeeds(folder, "spring", kFuzzSpringJoint2D, *Make<SpringJoint2D>());
    SpringJoint2D* rod = Make<SpringJoint2D>();
    // Turned off so that the sample stores a fixed distance of 0.75 together with the automatic
    // mode disabled.
    rod->SetAutoConfigureDistance(false);
    rod->SetDistance(0.75f);
    // Zero frequency is the rigid case among the springs; the last sample uses 4 instead.
    rod->SetFrequency(0.0f);
    rod->SetDampingRatio(0.5f);
    // A threshold of zero, against 1 in the last sample, so the two springs store different
    // breaking points.
    rod->SetBreakForce(0.0f);
    rod->SetConnectedAnchor(Vector2f(0.0f, 3.0f));
    WriteSeeds(folder, "spring-rod-breaking", kFuzzSpringJoint2D, *rod);
    SpringJoint2D* automatic = Make<SpringJoint2D>();
    automatic->SetAutoConfigureConnectedAnchor(true);
    automatic->SetFrequency(4.0f);
    automatic->SetBreakForce(1.0f);
    WriteSeeds(folder, "spring-auto-anchor", kFuzzSpringJoint2D, *automatic);
    return 0;
}
