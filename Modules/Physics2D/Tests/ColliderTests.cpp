// Colliders on bodies and on the ground: where their fixtures go, the material and density they
// carry, the box and circle shapes, tiling, the polygon collider, and the range checks.
#include "Modules/Physics2D/Tests/ColliderTestSupport.h"

#include <cmath>

#include "Modules/Physics2D/ColliderShapeList.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2CircleShape.h"
#include "Modules/Physics2D/Solver/Collision/Shapes/b2PolygonShape.h"
#include "Modules/Physics2D/Solver/Common/b2Tuning.h"
#include "Modules/Physics2D/Solver/Dynamics/Contacts/b2Contact.h"
#include "Runtime/Graphics/Sprite/NinePatchGeometry.h"
#include "Runtime/Graphics/Sprite/TestSupport/SpriteTilingTestSupport.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

namespace
{
// Runs colliders in a live 2D world and checks what reaches the solver. Live tests add components
// with the fixture's Add, change them through setters or messages, then read friction, density,
// vertices or fixture counts from the resulting b2Fixture objects. Loading tests send a stored
// struct through ReadStored instead and look at the getters of a detached collider. SetUp builds a
// new world for each TEST_F, so no fixtures or settings carry over between them. The helpers here
// read polygon fixtures and deliver tiling records.
const b2PolygonShape& PolygonOf(const b2Fixture* fixture)
{
    // The cast is unchecked, so the fixture must hold a polygon shape. Box and polygon colliders
    // qualify here; the circle test casts to b2CircleShape itself.
    return *static_cast<const b2PolygonShape*>(fixture->GetShape());
}

// The body-space box of a polygon fixture (without its skin).
b2AABB CoreBounds(const b2Fixture* fixture)
{
    const b2PolygonShape& shape = PolygonOf(fixture);
    b2AABB box;
    // Seeded from the first vertex rather than from zero: a box around (-5, 1) would otherwise be
    // stretched to include the origin and its centre would be wrong. The shape needs at least one
    // vertex.
    box.lowerBound = box.upperBound = shape.m_Vertices[0];
    for (int i = 1; i < shape.m_Count; ++i)
    {
        box.lowerBound = b2Min(box.lowerBound, shape.m_Vertices[i]);
        box.upperBound = b2Max(box.upperBound, shape.m_Vertices[i]);
    }
    return box;
}

// Delivers the record the way a message does, by address and with a null type. The property stays
// the caller's, and a temporary passed here lives until the call's full expression ends.
void SendTiling(Collider2D* collider, const SpriteTilingProperty& property)
{
    MessageData data;
    data.SetData(&property, nullptr);
    collider->ReceiveMessage(kSpriteTilingPropertyChangeMessage, data);
}

} // namespace

// Each collider is placed in the space of the body it lands on. The three positions differ, so a
// collider placed in the wrong space shows up as a wrong fixture centre.
TEST_F(ColliderTest, CollidersAttachToTheirOwnBodyAnAncestorsOrTheGround)
{
    GameObject* root = NewGameObject("root");
    TransformOf(root)->SetPosition(Vector3f(3.0f, 4.0f, 0.0f));
    Rigidbody2D* body = Add<Rigidbody2D>(root);
    ASSERT_NE(nullptr, body->GetBody());

    // Own body: the body carries the position, the fixture stays around the body origin.
    BoxCollider2D* own = Add<BoxCollider2D>(root);
    ASSERT_EQ(1u, own->GetFixtures().size());
    EXPECT_EQ(body->GetBody(), own->GetAttachedBody());
    EXPECT_EQ(body, own->GetAttachedRigidbody(false));
    // The root stands at x = 3, so a fixture built in world coordinates would be centred at 3
    // instead of 0.
    EXPECT_NEAR(0.0f, CoreBounds(own->GetFixtures()[0]).GetCenter().x, 1e-6f);

    // A child without a body: placed by its transform relative to the body.
    GameObject* child = NewGameObject("child", root);
    // The child's world position is (5, 4), but relative to the body it is (2, 0), which is what
    // the vertices have to show.
    TransformOf(child)->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.0f));
    BoxCollider2D* onChild = Add<BoxCollider2D>(child);
    ASSERT_EQ(1u, onChild->GetFixtures().size());
    EXPECT_EQ(body->GetBody(), onChild->GetAttachedBody());
    EXPECT_NEAR(2.0f, CoreBounds(onChild->GetFixtures()[0]).GetCenter().x, 1e-5f);
    EXPECT_NEAR(0.0f, CoreBounds(onChild->GetFixtures()[0]).GetCenter().y, 1e-5f);

    // No body above: the ground body, in world coordinates.
    GameObject* loose = NewGameObject("loose");
    TransformOf(loose)->SetPosition(Vector3f(-5.0f, 1.0f, 0.0f));
    BoxCollider2D* onGround = Add<BoxCollider2D>(loose);
    EXPECT_EQ(GetPhysicsManager2D()->GetGroundBody(), onGround->GetAttachedBody());
    // Being on the ground body is not the same as having a rigidbody: the solver body is set while
    // the component lookup gives null.
    EXPECT_EQ(nullptr, onGround->GetAttachedRigidbody(true));
    EXPECT_NEAR(-5.0f, CoreBounds(onGround->GetFixtures()[0]).GetCenter().x, 1e-5f);
    EXPECT_NEAR(1.0f, CoreBounds(onGround->GetFixtures()[0]).GetCenter().y, 1e-5f);
}

// Each row takes away the nearest remaining source, so the next one in line has to supply the
// values. The three materials share no number, which makes a value from the wrong source visible.
// With no material anywhere, the fixture gets friction 0.4 and bounciness 0, whether the settings
// lack a default or are absent altogether.
TEST_F(ColliderTest, MaterialComesFromColliderThenBodyThenSettingsThenDefaults)
{
    PhysicsMaterial2D* colliderMaterial = NewMaterial(0.1f, 0.2f);
    PhysicsMaterial2D* bodyMaterial = NewMaterial(0.3f, 0.4f);
    PhysicsMaterial2D* defaultMaterial = NewMaterial(0.5f, 0.6f);
    const struct
    {
        const char* name;
        PhysicsMaterial2D* onCollider;
        PhysicsMaterial2D* onBody;
        PhysicsMaterial2D* inSettings;
        bool settings;
        float friction, bounciness;
    } cases[] = {
        {"collider's own", colliderMaterial, bodyMaterial, defaultMaterial, true, 0.1f, 0.2f},
        {"body's", nullptr, bodyMaterial, defaultMaterial, true, 0.3f, 0.4f},
        {"settings' default", nullptr, nullptr, defaultMaterial, true, 0.5f, 0.6f},
        {"settings without one", nullptr, nullptr, nullptr, true, 0.4f, 0.0f},
        {"no settings", nullptr, nullptr, nullptr, false, 0.4f, 0.0f},
    };
    // Held by reference because the loop may clear the manager slot; the object itself stays alive
    // and can be put back afterwards.
    Physics2DSettings& settings = m_World->Settings();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The settings are put in place before the collider is added, as its fixture is already
        // built with a material at that point.
        settings.m_DefaultMaterial = PPtr<PhysicsMaterial2D>(c.inSettings);
        SetManagerInTable(kPhysics2DSettingsSlot, c.settings ? &settings : nullptr);
        GameObject* gameObject = NewGameObject(c.name);
        Rigidbody2D* body = Add<Rigidbody2D>(gameObject);
        body->SetMaterial(PPtr<PhysicsMaterial2D>(c.onBody));
        CircleCollider2D* collider = Add<CircleCollider2D>(gameObject);
        // Set after the fixture exists, so the first row also shows that a new material reaches a
        // live collider's fixture.
        collider->SetMaterial(PPtr<PhysicsMaterial2D>(c.onCollider));
        ASSERT_EQ(1u, collider->GetFixtures().size());
        EXPECT_EQ(c.friction, collider->GetFixtures()[0]->GetFriction());
        EXPECT_EQ(c.bounciness, collider->GetFixtures()[0]->GetRestitution());
    }
    // The last row leaves the slot null, so the settings are published again before the world is
    // torn down.
    SetManagerInTable(kPhysics2DSettingsSlot, &settings);
}

TEST_F(ColliderTest, TouchingMaterialsMixAsGeometricMeanAndLargerBounce)
{
    GameObject* ground = NewGameObject("ground");
    BoxCollider2D* box = Add<BoxCollider2D>(ground);
    box->SetSize(Vector2f(10.0f, 1.0f));
    box->SetMaterial(PPtr<PhysicsMaterial2D>(NewMaterial(0.4f, 0.0f)));

    GameObject* ball = NewGameObject("ball");
    // The ground box is 1 high around y = 0, so its top is at 0.5. The ball's default radius of
    // 0.5 puts its bottom at 0.4, an overlap of 0.1 that makes the pair touch in the first step.
    TransformOf(ball)->SetPosition(Vector3f(0.0f, 0.9f, 0.0f));
    Add<Rigidbody2D>(ball);
    CircleCollider2D* circle = Add<CircleCollider2D>(ball);
    circle->SetMaterial(PPtr<PhysicsMaterial2D>(NewMaterial(0.9f, 0.5f)));

    World().Step(1.0f / 60.0f, 8, 3);
    // Must hold before the list is read: with no contact the head would be null, and with exactly
    // one the head is the pair under test.
    ASSERT_EQ(1, World().GetContactCount());
    const b2Contact* contact = World().GetContactList();
    EXPECT_TRUE(contact->IsTouching());
    EXPECT_NEAR(0.6f, contact->GetFriction(), 1e-6f); // sqrt(0.4 * 0.9)
    // The larger of 0 and 0.5; a mean or a product would give another value.
    EXPECT_EQ(0.5f, contact->GetRestitution());
}

// A collider's density of 3 reaches the fixture when the body both computes its mass automatically
// and is dynamic. Failing either condition, or without a body, the fixture has density 1. In the
// ground row the autoMass and type columns are not used.
TEST_F(ColliderTest, DensityCountsOnlyOnAutoMassDynamicBodies)
{
    const struct
    {
        const char* name;
        bool body;
        bool autoMass;
        int32_t type;
        float density;
    } cases[] = {
        {"auto mass, dynamic", true, true, kRigidbodyTypeDynamic, 3.0f},
        {"auto mass, kinematic", true, true, kRigidbodyTypeKinematic, 1.0f},
        {"set mass, dynamic", true, false, kRigidbodyTypeDynamic, 1.0f},
        {"ground", false, false, 0, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = NewGameObject(c.name);
        if (c.body)
        {
            Rigidbody2D* body = Add<Rigidbody2D>(gameObject);
            // Mass mode and body type are settled before the collider is added, so the fixture is
            // made for the final kind of body.
            body->SetUseAutoMass(c.autoMass);
            body->SetBodyType(c.type);
        }
        BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
        box->SetDensity(3.0f);
        ASSERT_EQ(1u, box->GetFixtures().size());
        EXPECT_EQ(c.density, box->GetFixtures()[0]->GetDensity());
    }
}

// Two repairs are told apart. A finite value is clamped per component: size (-2, 3) becomes
// (0.0001, 3). A vector with one component that is not finite is replaced whole by its default:
// size (2, infinity) becomes (1, 1), and the 2 is lost. Edge radius and density clamp to 0 and
// 1e6, but infinity gives their defaults, 0 and 1, not the upper limit.
TEST_F(ColliderTest, StoredValuesAreKeptInRange)
{
    const struct
    {
        const char* name;
        Vector2f size;
        float edgeRadius;
        float density;
        Vector2f offset;
        Vector2f expectedSize;
        float expectedEdge;
        float expectedDensity;
        Vector2f expectedOffset;
    } cases[] = {
        {"zero size", Vector2f(0, 0), 0.0f, 1.0f, Vector2f(1, 2), Vector2f(0.0001f, 0.0001f), 0.0f, 1.0f,
         Vector2f(1, 2)},
        {"not finite", Vector2f(NAN, 1), NAN, NAN, Vector2f(INFINITY, 0), Vector2f(1, 1), 0.0f, 1.0f, Vector2f(0, 0)},
        {"infinite size", Vector2f(2, INFINITY), INFINITY, INFINITY, Vector2f(0, NAN), Vector2f(1, 1), 0.0f, 1.0f,
         Vector2f(0, 0)},
        {"negative", Vector2f(-2, 3), -1.0f, -1.0f, Vector2f(0, 0), Vector2f(0.0001f, 3), 0.0f, 0.0f, Vector2f(0, 0)},
        {"too large", Vector2f(5, 5), 2e6f, 2e6f, Vector2f(0, 0), Vector2f(5, 5), 1e6f, 1e6f, Vector2f(0, 0)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        StoredBox stored;
        stored.m_Size = c.size;
        stored.m_EdgeRadius = c.edgeRadius;
        stored.m_Density = c.density;
        stored.m_Offset = c.offset;
        // ReadStored calls CheckConsistency after reading, the step that loading relies on for
        // these limits. The collider has no game object, so values are compared and not fixtures.
        BoxCollider2D* box = ReadStored<BoxCollider2D>(stored);
        EXPECT_EQ(c.expectedSize.x, box->GetSize().x);
        EXPECT_EQ(c.expectedSize.y, box->GetSize().y);
        EXPECT_EQ(c.expectedEdge, box->GetEdgeRadius());
        EXPECT_EQ(c.expectedDensity, box->GetDensity());
        EXPECT_EQ(c.expectedOffset.x, box->GetOffset().x);
        EXPECT_EQ(c.expectedOffset.y, box->GetOffset().y);
    }
}

TEST_F(ColliderTest, OlderStoredFormsConvert)
{
    // Version 1 boxes and circles kept the offset as "m_Center".
    StoredBox box;
    box.version = 1;
    // m_Offset stays at its default (0, 0), so an offset of (2, 3) can come from m_Center alone.
    box.m_Center = Vector2f(2.0f, 3.0f);
    BoxCollider2D* readBox = ReadStored<BoxCollider2D>(box);
    EXPECT_EQ(2.0f, readBox->GetOffset().x);
    EXPECT_EQ(3.0f, readBox->GetOffset().y);
    box.m_Center = Vector2f(NAN, 3.0f);
    // Looks at y, the finite component: clearing just the NaN would leave 3 here, while the
    // expected 0 shows that the whole vector is reset.
    EXPECT_EQ(0.0f, ReadStored<BoxCollider2D>(box)->GetOffset().y);

    StoredCircle circle;
    circle.version = 1;
    circle.m_Center = Vector2f(-1.0f, 0.5f);
    CircleCollider2D* readCircle = ReadStored<CircleCollider2D>(circle);
    EXPECT_EQ(-1.0f, readCircle->GetOffset().x);
    EXPECT_EQ(0.5f, readCircle->GetOffset().y);

    // The current version has no "m_Center": a stray one is not read.
    box.version = 2;
    box.m_Center = Vector2f(7.0f, 7.0f);
    // The two fields hold different values, so the result tells which was read: 1 from m_Offset, 7
    // from m_Center.
    box.m_Offset = Vector2f(1.0f, 1.0f);
    EXPECT_EQ(1.0f, ReadStored<BoxCollider2D>(box)->GetOffset().x);

    // Polygons stored their paths as "m_Poly"; points that are not finite become (0, 0).
    StoredPolygon polygon;
    const Vector2f points[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(INFINITY, 1)};
    polygon.m_Poly.SetPath(0, points, 3);
    PolygonCollider2D* readPolygon = ReadStored<PolygonCollider2D>(polygon);
    ASSERT_EQ(1, readPolygon->GetPolygon().GetPathCount());
    // The infinite point is replaced, not dropped, so the path keeps three points and the indices
    // of its neighbours do not shift.
    ASSERT_EQ(3u, readPolygon->GetPolygon().GetPath(0).size());
    EXPECT_EQ(1.0f, readPolygon->GetPolygon().GetPath(0)[1].x);
    EXPECT_EQ(0.0f, readPolygon->GetPolygon().GetPath(0)[2].x);
}

// The unit box has corners at ±0.5, which the scale (2, 3) takes to ±1 and ±1.5. The edge radius
// is not scaled and does not move the corners: it is added to the solver's contact offset as the
// polygon's radius.
TEST_F(ColliderTest, BoxCornersGoThroughTheMatrixWithTheEdgeRadiusAsSkin)
{
    GameObject* gameObject = NewGameObject("box");
    TransformOf(gameObject)->SetLocalScale(Vector3f(2.0f, 3.0f, 1.0f));
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    box->SetEdgeRadius(0.25f);
    ASSERT_EQ(1u, box->GetFixtures().size());
    const b2AABB bounds = CoreBounds(box->GetFixtures()[0]);
    EXPECT_FLOAT_EQ(-1.0f, bounds.lowerBound.x);
    EXPECT_FLOAT_EQ(-1.5f, bounds.lowerBound.y);
    EXPECT_FLOAT_EQ(1.0f, bounds.upperBound.x);
    EXPECT_FLOAT_EQ(1.5f, bounds.upperBound.y);
    EXPECT_FLOAT_EQ(0.25f + b2_defaultContactOffset, PolygonOf(box->GetFixtures()[0]).m_Radius);
}

TEST_F(ColliderTest, DegenerateBoxHasNoShapeAndStatusOne)
{
    GameObject* gameObject = NewGameObject("flat");
    // Zero x scale puts the four corners on one line. With no area there is no polygon to build,
    // and the collider reports that through its status instead of holding a fixture.
    TransformOf(gameObject)->SetLocalScale(Vector3f(0.0f, 1.0f, 1.0f));
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(Collider2D::kShapesNone, box->GetShapeStatus());
}

// A change of 0.000005 is dropped entirely: the getters still return the old values and the
// fixture stays the same object. Code that adds up tiny steps through these setters therefore sees
// no movement.
TEST_F(ColliderTest, ChangesWithinTheToleranceDoNotRebuild)
{
    GameObject* gameObject = NewGameObject("box");
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    const b2Fixture* first = box->GetFixtures()[0];
    // The number of broad-phase proxies is taken before the rebuild to compare against later; a
    // replaced fixture that left its proxy behind would raise it.
    const int32_t proxiesBefore = World().GetProxyCount();

    box->SetSize(Vector2f(1.000005f, 1.0f));
    box->SetOffset(Vector2f(0.000005f, 0.0f));
    EXPECT_EQ(1.0f, box->GetSize().x);
    EXPECT_EQ(0.0f, box->GetOffset().x);
    EXPECT_EQ(first, box->GetFixtures()[0]);

    box->SetSize(Vector2f(2.0f, 1.0f));
    EXPECT_EQ(2.0f, box->GetSize().x);
    ASSERT_EQ(1u, box->GetFixtures().size());
    // Width 2 around the origin puts the right edge at 1, so the new size has reached the solver
    // and not just the field.
    EXPECT_FLOAT_EQ(1.0f, CoreBounds(box->GetFixtures()[0]).upperBound.x);
    EXPECT_EQ(proxiesBefore, World().GetProxyCount());
}

// A circle cannot become an ellipse, so the radius takes one factor: the larger of |2| and |-3|,
// ignoring the sign. The offset still goes through the transform per axis, so (1, 0) moves to (2,
// 0) and not to (3, 0).
TEST_F(ColliderTest, CircleGrowsByTheLargerAbsoluteScale)
{
    GameObject* gameObject = NewGameObject("circle");
    TransformOf(gameObject)->SetLocalScale(Vector3f(2.0f, -3.0f, 1.0f));
    CircleCollider2D* circle = Add<CircleCollider2D>(gameObject);
    circle->SetOffset(Vector2f(1.0f, 0.0f));
    ASSERT_EQ(1u, circle->GetFixtures().size());
    const b2CircleShape& shape = *static_cast<const b2CircleShape*>(circle->GetFixtures()[0]->GetShape());
    EXPECT_FLOAT_EQ(1.5f, shape.m_Radius); // 3 x 0.5
    EXPECT_FLOAT_EQ(2.0f, shape.m_P.x);
    EXPECT_FLOAT_EQ(0.0f, shape.m_P.y);
}

// Unlike box sizes and edge radii, an infinite radius is clamped to 1e6 and not reset. NaN has no
// place in the range and takes the default 0.5, while zero and negative values rise to 0.0001.
TEST_F(ColliderTest, CircleRadiusAndCompositeFlagChecks)
{
    const struct
    {
        float stored;
        float expected;
    } cases[] = {{0.0f, 0.0001f}, {-1.0f, 0.0001f}, {2e6f, 1e6f}, {INFINITY, 1e6f}, {NAN, 0.5f}, {2.0f, 2.0f}};
    for (const auto& c : cases)
    {
        StoredCircle stored;
        stored.m_Radius = c.stored;
        EXPECT_EQ(c.expected, ReadStored<CircleCollider2D>(stored)->GetRadius()) << c.stored;
    }

    // Only colliders that can feed a composite keep the flag.
    StoredCircle circle;
    circle.m_UsedByComposite = true;
    StoredBox box;
    box.m_UsedByComposite = true;
    EXPECT_FALSE(ReadStored<CircleCollider2D>(circle)->GetUsedByComposite());
    EXPECT_TRUE(ReadStored<BoxCollider2D>(box)->GetUsedByComposite());
}

// Setters on a live collider: a value that is not a number takes the field's default, and the
// shapes are rebuilt with it.
TEST_F(ColliderTest, SettersKeepValuesInRangeAndNotANumberAtTheDefault)
{
    GameObject* gameObject = NewGameObject("setters");
    // Auto mass, so that the density reaches the fixture.
    Add<Rigidbody2D>(gameObject)->SetUseAutoMass(true);
    CircleCollider2D* circle = Add<CircleCollider2D>(gameObject);
    // On its own object without a body, so it hangs on the ground and its changes leave the
    // circle's body alone.
    BoxCollider2D* box = Add<BoxCollider2D>(NewGameObject("box"));
    const struct
    {
        const char* name;
        Collider2D* collider;
        // Plain function pointers, which lambdas without captures convert to, let circle, box and
        // base-class properties share one table. The casts inside rely on each row naming the
        // matching collider.
        void (*set)(Collider2D&, float);
        float (*get)(const Collider2D&);
        float before, value, expected;
    } cases[] = {
        {"radius NaN", circle, [](Collider2D& c, float v) { static_cast<CircleCollider2D&>(c).SetRadius(v); },
         [](const Collider2D& c) { return static_cast<const CircleCollider2D&>(c).GetRadius(); }, 2.0f, NAN, 0.5f},
        {"radius 0", circle, [](Collider2D& c, float v) { static_cast<CircleCollider2D&>(c).SetRadius(v); },
         [](const Collider2D& c) { return static_cast<const CircleCollider2D&>(c).GetRadius(); }, 2.0f, 0.0f, 0.0001f},
        {"radius too large", circle, [](Collider2D& c, float v) { static_cast<CircleCollider2D&>(c).SetRadius(v); },
         [](const Collider2D& c) { return static_cast<const CircleCollider2D&>(c).GetRadius(); }, 2.0f, 2e6f, 1e6f},
        {"density NaN", circle, [](Collider2D& c, float v) { c.SetDensity(v); },
         [](const Collider2D& c) { return c.GetDensity(); }, 3.0f, NAN, 1.0f},
        {"density negative", circle, [](Collider2D& c, float v) { c.SetDensity(v); },
         [](const Collider2D& c) { return c.GetDensity(); }, 3.0f, -1.0f, 0.0f},
        {"edge radius NaN", box, [](Collider2D& c, float v) { static_cast<BoxCollider2D&>(c).SetEdgeRadius(v); },
         [](const Collider2D& c) { return static_cast<const BoxCollider2D&>(c).GetEdgeRadius(); }, 0.25f, NAN, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // First set to a valid value that differs from the expected one; otherwise a setter that
        // ignored its argument could pass on a field already at its default.
        c.set(*c.collider, c.before);
        ASSERT_EQ(c.before, c.get(*c.collider));
        c.set(*c.collider, c.value);
        EXPECT_EQ(c.expected, c.get(*c.collider));
        ASSERT_EQ(1u, c.collider->GetFixtures().size());
        // For the circle this is its radius and for the box its skin, so a NaN from either setter
        // would reach the solver here.
        EXPECT_FALSE(std::isnan(c.collider->GetFixtures()[0]->GetShape()->m_Radius));
    }
    // The rebuilt circle carries the defaults, not the NaN.
    circle->SetRadius(NAN);
    circle->SetDensity(NAN);
    ASSERT_EQ(1u, circle->GetFixtures().size());
    EXPECT_EQ(0.5f, circle->GetFixtures()[0]->GetShape()->m_Radius);
    EXPECT_EQ(1.0f, circle->GetFixtures()[0]->GetDensity());
}

TEST_F(ColliderTest, TiledBoxIsOneShapePerTileUntilDrawnSimpleAgain)
{
    GameObject* gameObject = NewGameObject("tiled");
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    box->SetAutoTiling(true);
    // The box covers the sprite's centre cell; drawn 2 x 2 the centre is tiled 3 x 3.
    box->SetOffset(Vector2f(0.5f, 0.5f));
    box->SetSize(Vector2f(0.4f, 0.4f));
    SendTiling(box, BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled));
    EXPECT_EQ(9u, box->GetFixtures().size());

    // The size is the same as before and just the draw mode differs, so the mode alone takes the
    // box from nine fixtures back to one.
    SendTiling(box, BorderedProperty(Vector2f(2.0f, 2.0f), 0));
    EXPECT_EQ(1u, box->GetFixtures().size());
}

TEST_F(ColliderTest, TilingRecordsTheOutlineCannotFollowAreIgnored)
{
    GameObject* gameObject = NewGameObject("tiled");
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    box->SetAutoTiling(true);
    box->SetOffset(Vector2f(0.5f, 0.5f));
    box->SetSize(Vector2f(0.4f, 0.4f));
    // With a centre 0.5 wide, a side of 1e6 asks for about two million tiles along each axis, far
    // too many to turn into fixtures.
    SpriteTilingProperty huge = BorderedProperty(Vector2f(1e6f, 1e6f), kSpriteDrawModeTiled);
    SpriteTilingProperty notFinite = BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled);
    // The size is the same 2 x 2 that is accepted below, so the NaN pivot is the sole reason for
    // refusing this record.
    notFinite.pivot.x = NAN;
    // A negative size mirrors the sprite and tiles as often as its magnitude asks (the fuzzer
    // stored one that asked for hundreds of millions of tiles).
    SpriteTilingProperty mirroredHuge = BorderedProperty(Vector2f(-2e8f, 2.0f), kSpriteDrawModeTiled);
    for (const SpriteTilingProperty& property : {huge, notFinite, mirroredHuge})
    {
        EXPECT_FALSE(ColliderTilingExtension::IsTilingRecordUsable(property));
        SendTiling(box, property);
        // A refused record leaves the box as it was, with its single untiled fixture; it is
        // neither emptied nor partly tiled.
        EXPECT_FALSE(box->IsTilingActive());
        EXPECT_EQ(1u, box->GetFixtures().size());
    }
    // 2 x 2 drawn of a sprite whose centre is 0.5 wide: nine tiles are fine, mirrored or not.
    EXPECT_TRUE(
        ColliderTilingExtension::IsTilingRecordUsable(BorderedProperty(Vector2f(2.0f, 2.0f), kSpriteDrawModeTiled)));
    EXPECT_TRUE(
        ColliderTilingExtension::IsTilingRecordUsable(BorderedProperty(Vector2f(-2.0f, 2.0f), kSpriteDrawModeTiled)));
}

// Needs no world, since AddOutlineShapes is static and fills a plain shape list.
TEST(BoxOutlineShapes, PiecesShorterThanFourPointsAreSkipped)
{
    // The tiling generator hands over quadrilaterals; a shorter piece must not be read past its end.
    Polygon2D outline;
    outline.SetPathCount(3);
    const Vector2f quad[] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    const Vector2f pair[] = {Vector2f(2, 0), Vector2f(3, 0)};
    const Vector2f triangle[] = {Vector2f(4, 0), Vector2f(5, 0), Vector2f(5, 1)};
    // The quadrilateral sits between two short pieces, so the loop has to step over the first and
    // go on, and must not take the triangle either, though three points would make a valid
    // polygon.
    outline.SetPath(0, pair, 2);
    outline.SetPath(1, quad, 4);
    outline.SetPath(2, triangle, 3);
    Matrix4x4f identity;
    identity.SetIdentity();
    ColliderShapeList shapes;
    // The return value counts the shapes added, not the paths visited: 1 of 3. The radius passed
    // in becomes the shape's skin unchanged.
    EXPECT_EQ(1, BoxCollider2D::AddOutlineShapes(shapes, outline, identity, 0.01f));
    ASSERT_EQ(1, shapes.GetCount());
    EXPECT_EQ(0.01f, shapes.GetShape(0).m_Radius);
}

TEST_F(ColliderTest, PolygonColliderBuildsItsPathsAndReportsWhatIsMissing)
{
    GameObject* gameObject = NewGameObject("polygon");
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(gameObject);
    // Without a renderer it starts as a pentagon of radius 1.
    ASSERT_EQ(1, polygon->GetPolygon().GetPathCount());
    // The point count is fixed, but for the pentagon the test asks just for some fixture, leaving
    // open how many pieces it is built from.
    EXPECT_EQ(5u, polygon->GetPolygon().GetPath(0).size());
    EXPECT_FALSE(polygon->GetFixtures().empty());

    const Vector2f square[] = {Vector2f(-1, -1), Vector2f(1, -1), Vector2f(1, 1), Vector2f(-1, 1)};
    polygon->SetPath(0, square, 4);
    // A convex square fits in one solver polygon, so it gives exactly one fixture with its four
    // vertices.
    ASSERT_EQ(1u, polygon->GetFixtures().size());
    EXPECT_EQ(4, PolygonOf(polygon->GetFixtures()[0]).m_Count);
    EXPECT_EQ(Collider2D::kShapesBuilt, polygon->GetShapeStatus());

    // Passes the first two points of the square. They enclose no area, so the old fixture has to
    // go rather than linger with the former outline.
    polygon->SetPath(0, square, 2);
    EXPECT_TRUE(polygon->GetFixtures().empty());
    EXPECT_EQ(Collider2D::kShapesNone, polygon->GetShapeStatus());

    // Non-finite points given by a script become (0, 0) before use.
    const Vector2f withNan[] = {Vector2f(NAN, 0), Vector2f(1, 0), Vector2f(0, 1)};
    // With the first point at (0, 0) the path is a proper triangle with (1, 0) and (0, 1), so the
    // repaired input still yields a fixture.
    polygon->SetPath(0, withNan, 3);
    EXPECT_EQ(0.0f, polygon->GetPolygon().GetPath(0)[0].x);
    EXPECT_EQ(1u, polygon->GetFixtures().size());
}

TEST_F(ColliderTest, DisablingAndDeactivatingRemoveTheFixtures)
{
    GameObject* gameObject = NewGameObject("box");
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    b2Body* ground = GetPhysicsManager2D()->GetGroundBody();
    // The box has no body and is the sole collider in the world, so the ground body's fixture
    // count follows this one collider.
    ASSERT_EQ(1, ground->GetFixtureCount());

    box->SetEnabled(false);
    // Both sides are checked, the collider's own list and the body's, because a fixture removed
    // from just one would leave the other holding a stale pointer.
    EXPECT_TRUE(box->GetFixtures().empty());
    EXPECT_EQ(0, ground->GetFixtureCount());
    box->SetEnabled(true);
    EXPECT_EQ(1, ground->GetFixtureCount());

    // The collider itself is still enabled; deactivating its object is enough to take the fixture
    // away.
    gameObject->Deactivate(0);
    EXPECT_EQ(0, ground->GetFixtureCount());
}

TEST_F(ColliderTest, SetPolygonMessageFitsBoxesAndReplacesPolygonPaths)
{
    Polygon2D outline;
    // Deliberately not a rectangle, so the box has to use the bounds: x from 1 to 4 and y from 1
    // to 3 give centre (2.5, 2) and size (3, 2).
    const Vector2f points[] = {Vector2f(1, 1), Vector2f(4, 1), Vector2f(4, 2), Vector2f(1, 3)};
    outline.SetPath(0, points, 4);
    MessageData data;
    // The message carries the polygon's address together with its type, so the polygon must stay
    // alive while the message is delivered.
    data.SetData(&outline, &PseudoTypes::Polygon2D);

    GameObject* gameObject = NewGameObject("fitted");
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    box->ReceiveMessage(kSetPolygon2DMessage, data);
    EXPECT_EQ(2.5f, box->GetOffset().x);
    EXPECT_EQ(2.0f, box->GetOffset().y);
    EXPECT_EQ(3.0f, box->GetSize().x);
    EXPECT_EQ(2.0f, box->GetSize().y);

    // A polygon without points has no bounds: the box keeps its shape.
    Polygon2D empty;
    data.SetData(&empty, &PseudoTypes::Polygon2D);
    box->ReceiveMessage(kSetPolygon2DMessage, data);
    EXPECT_EQ(3.0f, box->GetSize().x);

    GameObject* other = NewGameObject("replaced");
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(other);
    // The shared message data still points at the empty polygon and has to be aimed at the outline
    // again.
    data.SetData(&outline, &PseudoTypes::Polygon2D);
    polygon->ReceiveMessage(kSetPolygon2DMessage, data);
    // The collider started as a pentagon, so four points show that the path was replaced and not
    // added to.
    ASSERT_EQ(4u, polygon->GetPolygon().GetPath(0).size());
    EXPECT_EQ(4.0f, polygon->GetPolygon().GetPath(0)[1].x);
    EXPECT_FALSE(polygon->GetFixtures().empty());
}
