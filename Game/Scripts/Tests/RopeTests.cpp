// Spring-joint ropes over stand-in bodies, joints and line renderers: the chain's segment count,
// placement and masses, the refused link prefab, the ends moving at cuts, and the drags of B.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/RopeBuilder.h"
#include "Game/Scripts/Pieces/RopeDragApplier.h"
#include "Game/Scripts/Tests/PieceWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

namespace oe = OrvixEngine;

namespace
{
// Two flag bits, 20 together. The checks compare (flags & kUnsaved) with kUnsaved, so both bits
// must be set while other flags may be present.
const int32_t kUnsaved = 4 | 16;

class RopeTest : public PieceWorld
{
protected:
    // Has no outline, so it suits ends that are not cut; NewPiece makes the ones a cut has to
    // choose between.
    oe::GameObject* NewBody(const char* name, Vector2 at)
    {
        oe::GameObject* body = NewObject(name);
        body->get_transform()->set_position(Vector3{at.x, at.y, 0.0f});
        m_Fakes->Add<oe::Rigidbody2D>(body);
        return body;
    }
    // A link: body, spring joint and (unless told otherwise) a line with sorting 3 / 7.
    oe::GameObject* NewLinkPrefab(bool withLine = true)
    {
        oe::GameObject* prefab = NewObject("Link");
        m_Fakes->Add<oe::Rigidbody2D>(prefab);
        m_Fakes->Add<oe::SpringJoint2D>(prefab);
        if (withLine)
        {
            RopeLine* line = prefab->AddComponent<RopeLine>();
            // Distinct non-zero values, so a test can tell that they reached the line renderers
            // and were not swapped.
            line->sortingLayerID = 3;
            line->sortingOrder = 7;
        }
        return prefab;
    }
    // Fills the builder first and then calls Start by hand, since Start builds the chain from
    // these fields. Anchors are in the body's own space: 0.5 on a body at x 1 is world x 1.5.
    // Fields set after this returns, such as the drags in the last test, take no part in the
    // build.
    RopeBuilder* NewRope(oe::GameObject* a, Vector2 anchorA, oe::GameObject* b, Vector2 anchorB, oe::GameObject* prefab)
    {
        RopeBuilder* rope = NewObject("Rope")->AddComponent<RopeBuilder>();
        rope->bodyA = a;
        rope->anchorA = anchorA;
        rope->bodyB = b;
        rope->anchorB = anchorB;
        rope->linkPrefab = prefab;
        // Slack that each joint gets on top of its share of the rope's length.
        rope->extraDistance = 0.5f;
        rope->Start();
        return rope;
    }
    // A piece whose outline is the axis-aligned box [x0, x1] x [-1, 1], with a body.
    oe::GameObject* NewPiece(const char* name, float x0, float x1)
    {
        PolygonShape* shape = NewShapeObject(name);
        shape->drawOutline = false;
        // Anticlockwise from the lower left. The halves [-1, 0] and [0, 1] share the edge x = 0,
        // so the tests keep their anchors off it, at 0.5 and -0.5.
        const Outline box{{x0, -1}, {x1, -1}, {x1, 1}, {x0, 1}};
        shape->InitFromPath(PolygonPath(box));
        m_Fakes->Add<oe::Rigidbody2D>(shape->get_gameObject());
        return shape->get_gameObject();
    }
    // Returns the record by reference, so a test that holds on to it sees later changes too.
    static FakeRecord& Of(KestromObject* fake) { return FakeComponents::Of(fake); }
    static oe::Rigidbody2D* BodyOf(oe::GameObject* object) { return object->GetComponent<oe::Rigidbody2D>(); }
    static oe::LineRenderer* LineOf(RopeLine* line) { return line->line; }
    static int32_t Attachments(oe::GameObject* body)
    {
        return int32_t(body->GetComponentsArray<RopeAttachment>()->Length());
    }
    // Zero or more means that a destroy was requested, which shows before RunFrame carries it out;
    // a negative value means that none was.
    static bool Gone(KestromObject* fake) { return Of(fake).destroyedAfter >= 0.0f; }
};

TEST_F(RopeTest, SegmentCountDistanceAndLinkMassesFollowTheLength)
{
    struct Case
    {
        float length;
        int32_t links;
        float distance;
        // Only the first `links` entries are read; the empty list of the shortest rope leaves
        // zeros that no check reaches.
        float masses[2];
    };
    // Lengths 2, 4 and 7 at 0.3 segments per unit: 0.6, 1.2 and 2.1000001 rounded up.
    const Case cases[] = {
        {2.0f, 0, 0.5f + 2.0f, {}},
        {4.0f, 1, 0.5f + 2.0f, {0.1256f}},
        {7.0f, 2, 0.5f + 7.0f / 3.0f, {0.1256f, 0.1884f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        oe::GameObject* a = NewBody("A", {0, 0});
        oe::GameObject* b = NewBody("B", {c.length, 0});
        RopeBuilder* rope = NewRope(a, {0, 0}, b, {0, 0}, NewLinkPrefab());
        // An assertion, since the loop below would otherwise index links that do not exist.
        ASSERT_EQ(rope->links->Count(), c.links);
        // The length over the segments plus the slack: 7 gives two links, so three segments, and
        // 0.5 + 2.3333 = 2.8333.
        EXPECT_NEAR(rope->segmentDistance, c.distance, 1e-5);
        EXPECT_NEAR(Of(rope->firstJoint).distance, c.distance, 1e-5);
        EXPECT_EQ(Of(rope->firstJoint).frequency, 10.0f);
        EXPECT_EQ(Of(rope->firstJoint).dampingRatio, 1.0f);
        EXPECT_EQ(Of(rope->lastJoint).connectedBody, BodyOf(b));
        for (int32_t k = 0; k < c.links; ++k)
        {
            oe::GameObject* link = (*rope->links)[k];
            EXPECT_NEAR(Of(BodyOf(link)).mass, c.masses[k], 1e-5);
            const Vector3 at = link->get_transform()->get_position();
            // Links divide the rope evenly: at length 7 the two sit at 7 / 3 = 2.3333 and 14 / 3 =
            // 4.6667.
            EXPECT_NEAR(at.x, c.length * float(k + 1) / float(c.links + 1), 1e-4);
            EXPECT_EQ(link->get_transform()->get_parent(), rope->get_transform());
            // Each joint holds the next link at its centre.
            oe::SpringJoint2D* previous =
                k == 0 ? rope->firstJoint : (*rope->links)[k - 1]->GetComponent<oe::SpringJoint2D>();
            EXPECT_EQ(Of(previous).connectedBody, BodyOf(link));
        }
        // Without links a single joint spans from A to B, so the first and the last joint are one
        // object, and so are the lines.
        if (c.links == 0)
        {
            EXPECT_EQ(rope->firstJoint, rope->lastJoint);
            EXPECT_EQ(rope->firstLine, rope->lastLine);
        }
        else
            EXPECT_NE(rope->firstLine, rope->lastLine);
    }
}

TEST_F(RopeTest, LinksTurnWithTheRope)
{
    struct Case
    {
        Vector2 toB;
        float degrees;
    };
    // Downwards is the negative angle (-90, read back as 270); along -x is 180.
    const Case cases[] = {{{0, 4}, 90.0f}, {{0, -4}, 270.0f}, {{-4, 0}, 180.0f}, {{4, 0}, 0.0f}};
    // Each rope is 4 long, which makes exactly one link, and its rotation shows the direction from
    // A to B.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.degrees);
        RopeBuilder* rope = NewRope(NewBody("A", {0, 0}), {0, 0}, NewBody("B", c.toB), {0, 0}, NewLinkPrefab());
        ASSERT_EQ(rope->links->Count(), 1);
        const float z = (*rope->links)[0]->get_transform()->GetEulerAngles().z;
        // Adding 360 before the remainder makes equal angles compare alike: -90 and 270 both
        // become 270, and 360 becomes 0.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.degrees, 1e-3);
    }
}

TEST_F(RopeTest, EverythingMadeIsUnsavedAndLinesDrawFromAnchorToAnchor)
{
    oe::GameObject* a = NewBody("A", {1, 0});
    oe::GameObject* b = NewBody("B", {1, -4});
    // The world ends are (1.5, 0) and (1, -3.75). Their distance of about 3.78 times 0.3 is 1.13,
    // rounded up to two segments, hence one link.
    RopeBuilder* rope = NewRope(a, {0.5f, 0}, b, {0, 0.25f}, NewLinkPrefab());
    ASSERT_EQ(rope->links->Count(), 1);
    oe::GameObject* link = (*rope->links)[0];
    for (KestromObject* fake :
         {static_cast<KestromObject*>(rope->firstJoint), static_cast<KestromObject*>(rope->lastJoint)})
        EXPECT_EQ(Of(fake).hideFlags & kUnsaved, kUnsaved);
    EXPECT_EQ(link->get_hideFlags() & kUnsaved, kUnsaved);
    EXPECT_EQ(rope->firstLine->get_hideFlags() & kUnsaved, kUnsaved);
    EXPECT_EQ(rope->attachmentA->get_hideFlags() & kUnsaved, kUnsaved);
    EXPECT_EQ(rope->attachmentB->get_hideFlags() & kUnsaved, kUnsaved);
    // The field was not set by the test, and building the rope must not fill it in.
    EXPECT_EQ(rope->lineMaterial, nullptr);

    // The first line runs from A's anchor (world 1.5, 0) to the link's centre (1.25, -2).
    FakeRecord& first = Of(LineOf(rope->firstLine));
    ASSERT_EQ(first.positions.size(), 2u);
    EXPECT_NEAR(first.positions[0].x, 1.5f, 1e-5);
    // The only link sits halfway between the anchors: x is (1.5 + 1) / 2 = 1.25 and y is (0 -
    // 3.75) / 2 = -1.875.
    EXPECT_NEAR(first.positions[1].x, 1.25f, 1e-5);
    EXPECT_NEAR(first.positions[1].y, -1.875f, 1e-5);
    EXPECT_EQ(first.startWidth, 0.3f);
    EXPECT_EQ(first.endWidth, 0.3f);
    EXPECT_EQ(first.sortingLayerID, 3);
    EXPECT_EQ(first.sortingOrder, 7);
    EXPECT_EQ(Of(LineOf(rope->firstLine)).hideFlags & kUnsaved, kUnsaved);
    // The last one ends on B's anchor, and follows B when it moves.
    FakeRecord& last = Of(LineOf(rope->lastLine));
    EXPECT_NEAR(last.positions[1].y, -3.75f, 1e-5);
    b->get_transform()->set_position(Vector3{1, -5, 0});
    // Called by hand, as no frame runs here. It reads B's position again, so the end moves from -4
    // + 0.25 = -3.75 to -5 + 0.25 = -4.75, and `last` shows it because it refers to the live
    // record.
    rope->lastLine->Update();
    EXPECT_NEAR(last.positions[1].y, -4.75f, 1e-5);
}

TEST_F(RopeTest, ALinkPrefabWithoutALineIsRefusedBeforeAnythingIsBuilt)
{
    oe::GameObject* a = NewBody("A", {0, 0});
    oe::GameObject* b = NewBody("B", {7, 0});
    // The body has drag 1 and the rope asks for 2, so a Start that touched the body before
    // refusing the prefab would show in the drag check below.
    BodyOf(a)->set_drag(1.0f);
    // Set up without NewRope, because dragA has to be in place before Start runs.
    RopeBuilder* rope = NewObject("Rope")->AddComponent<RopeBuilder>();
    rope->bodyA = a;
    rope->bodyB = b;
    rope->dragA = 2.0f;
    rope->linkPrefab = NewLinkPrefab(false);
    rope->Start();
    EXPECT_EQ(CoreApiWorld::CountLogged("has no RopeLine"), 1);
    // Nothing half-built may remain: no joint on A, no link in the list and no attachment on
    // either end.
    EXPECT_TRUE(FakeComponents::AttachedOf(a, oe::SpringJoint2D::ManagedClass()).empty());
    EXPECT_EQ(Of(BodyOf(a)).drag, 1.0f);
    EXPECT_EQ(rope->links->Count(), 0);
    EXPECT_EQ(Attachments(a), 0);
    EXPECT_EQ(Attachments(b), 0);
}

// Takes a cut through its two steps. OnCutStarted takes down A's joint and line; OnCutFinished
// puts them up again on the piece that holds the anchor, tied to the same first link.
TEST_F(RopeTest, ACutOfAMovesTheRopeToThePieceHoldingTheAnchor)
{
    oe::GameObject* whole = NewPiece("whole", -1, 1);
    oe::GameObject* b = NewBody("B", {0, -4});
    RopeBuilder* rope = NewRope(whole, {0.5f, 0}, b, {0, 0}, NewLinkPrefab());
    ASSERT_EQ(rope->links->Count(), 1);
    // Kept in a local, because OnCutStarted sets rope->firstJoint to null.
    oe::SpringJoint2D* oldJoint = rope->firstJoint;
    RopeLine* oldLine = rope->firstLine;
    oe::Rigidbody2D* firstLink = BodyOf((*rope->links)[0]);
    // The point at which the joint holds the link; the rebuilt joint must use the same one, or the
    // rope would shift at the cut.
    const Vector2 heldAt = Of(oldJoint).connectedAnchor;

    ICutStartListener::OnCutStarted(rope->attachmentA);
    // Switched off as well as destroyed, since a destroyed component lives on until the frame ends
    // and would go on pulling at the link.
    EXPECT_FALSE(Of(oldJoint).enabled);
    EXPECT_TRUE(Gone(oldJoint));
    EXPECT_EQ(rope->firstJoint, nullptr);
    EXPECT_EQ(oldLine->line, nullptr);

    // The anchor (0.5, 0) lies in the right half, the second piece.
    oe::GameObject* left = NewPiece("left", -1, 0);
    oe::GameObject* right = NewPiece("right", 0, 1);
    // Read before OnCutFinished, which puts a new attachment on the right piece into
    // rope->attachmentA.
    RopeAttachment* oldAttachment = rope->attachmentA;
    ICutListener::OnCutFinished(oldAttachment, left, right);
    EXPECT_EQ(rope->bodyA, right);
    EXPECT_EQ(rope->firstJoint->get_gameObject(), right);
    EXPECT_EQ(Of(rope->firstJoint).connectedBody, firstLink);
    EXPECT_EQ(Of(rope->firstJoint).connectedAnchor.x, heldAt.x);
    // The pieces keep the coordinates of the whole, so the anchor is still 0.5 on the right one.
    EXPECT_EQ(Of(rope->firstJoint).anchor.x, 0.5f);
    EXPECT_EQ(rope->firstLine->get_gameObject(), right);
    EXPECT_NE(rope->firstLine->line, nullptr);
    EXPECT_EQ(rope->attachmentA->get_gameObject(), right);
    // The old attachment loses its owner at once, but it is gone only after the frame has run.
    EXPECT_TRUE(oldAttachment->HasNoOwner());
    EXPECT_EQ(Attachments(left), 0);
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(oldAttachment));
}

TEST_F(RopeTest, ACutOfBReconnectsTheLastJointAndOtherCutsChangeNothing)
{
    oe::GameObject* a = NewBody("A", {0, 4});
    oe::GameObject* whole = NewPiece("whole", -1, 1);
    RopeBuilder* rope = NewRope(a, {0, 0}, whole, {-0.5f, 0}, NewLinkPrefab());
    oe::SpringJoint2D* lastJoint = rope->lastJoint;

    // A body the rope does not hold: nothing moves.
    oe::GameObject* left = NewPiece("left", -1, 0);
    oe::GameObject* right = NewPiece("right", 0, 1);
    // The body passed in is at neither end, so the rope must ignore the cut even though the left
    // piece covers B's anchor.
    rope->AfterBodyCut(NewBody("other", {5, 5}), left, right);
    EXPECT_EQ(rope->bodyB, whole);
    EXPECT_EQ(Attachments(left) + Attachments(right), 0);

    // No OnCutStarted is needed for this check: B's joint sits on the last link and not on the cut
    // body, so the same joint stays and only its connected body and attachment change.
    ICutListener::OnCutFinished(rope->attachmentB, left, right);
    EXPECT_EQ(rope->bodyB, left);
    EXPECT_EQ(rope->lastJoint, lastJoint);
    EXPECT_EQ(Of(lastJoint).connectedBody, BodyOf(left));
    EXPECT_EQ(Of(lastJoint).connectedAnchor.x, -0.5f);
    EXPECT_EQ(rope->attachmentB->get_gameObject(), left);
    EXPECT_TRUE(rope->IsAttachedTo(left));
    EXPECT_FALSE(rope->IsAttachedTo(whole));
}

TEST_F(RopeTest, CopiedAttachmentsWithoutAnOwnerRemoveThemselves)
{
    oe::GameObject* a = NewBody("A", {0, 4});
    oe::GameObject* b = NewBody("B", {0, 0});
    RopeBuilder* rope = NewRope(a, {0, 0}, b, {0, 0}, NewLinkPrefab());
    // AddComponent alone gives the attachment no owner, which is the state of one that was copied
    // along with its body.
    RopeAttachment* copy = NewBody("copy", {0, 0})->AddComponent<RopeAttachment>();
    ICutListener::OnSiblingCreated(copy, b);
    RopeAttachment* kept = rope->attachmentB;
    // The same call on an attachment that a rope holds must leave it alone; only a missing owner
    // leads to removal.
    ICutListener::OnSiblingCreated(kept, a);
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(copy));
    EXPECT_TRUE(oe::Object::op_Implicit(kept));
    EXPECT_FALSE(kept->HasNoOwner());
}

TEST_F(RopeTest, DragsOfBComeBackOnlyWhenNoRopeHoldsIt)
{
    oe::GameObject* b = NewBody("B", {0, 0});
    // Both values are exact binary fractions, so the checks can compare them without a tolerance.
    BodyOf(b)->set_drag(0.25f);
    BodyOf(b)->set_angularDrag(0.125f);
    RopeBuilder* first = NewRope(NewBody("A1", {0, 4}), {0, 0}, b, {0, 0}, NewLinkPrefab());
    RopeBuilder* second = NewRope(NewBody("A2", {2, 4}), {0, 0}, b, {0, 0}, NewLinkPrefab());
    first->dragB = 3.0f;
    first->angularDragB = 4.0f;
    first->get_gameObject()->AddComponent<RopeDragApplier>()->ApplyDrag();
    EXPECT_EQ(Of(BodyOf(b)).drag, 3.0f);
    EXPECT_EQ(Of(BodyOf(b)).angularDrag, 4.0f);
    // Applying the drag through the first rope also saves B's old values on the second. Either
    // rope may be the last to let go, and it must then know 0.25 and not the 3 now in force.
    EXPECT_TRUE(second->dragSaved);
    EXPECT_EQ(second->savedDragB, 0.25f);

    // This ends the first rope, but the second still holds B, so the drag stays at 3. Only when
    // the second lets go as well does 0.25 come back.
    first->BodyRemoved(first->bodyA);
    EXPECT_EQ(Of(BodyOf(b)).drag, 3.0f);
    second->BodyRemoved(second->bodyA);
    EXPECT_EQ(Of(BodyOf(b)).drag, 0.25f);
    EXPECT_EQ(Of(BodyOf(b)).angularDrag, 0.125f);
    RunFrame();
    EXPECT_FALSE(oe::Object::op_Implicit(first));
    EXPECT_EQ(Attachments(b), 0);
}
} // namespace
