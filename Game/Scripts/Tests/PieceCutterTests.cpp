// The piece cutter over stand-in components, driven by the pointer through the input manager: drags
// on a 4 x 4 square (complete, partial, locked, preset), the cut line, refused and failing splits,
// velocities, two preset cuts in a row, and the preview's tiling, markers and reused children.
// Expected values are the documented rules worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "Game/Scripts/Amounts/FractionException.h"
#include "Game/Scripts/Amounts/FractionTable.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Cutting/CutGuide.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Tests/CutWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Quarters, thirds and halves.
const char* const kFractions = R"(<fractions><default name="default"/>
<set name="default"><entries><fraction numerator="1" denominator="4"/><fraction numerator="1" denominator="3"/>
<fraction numerator="1" denominator="2"/><fraction numerator="2" denominator="3"/>
<fraction numerator="3" denominator="4"/></entries></set></fractions>)";

// A cut target and listener that writes down what it is told; it may fail the cut.
struct CutRecorder : oe::MonoBehaviour
{
    // Any value but 1 lets the cut go through. The field is set on the component after it is added
    // and before the drag, so it is in place when OnCut runs.
    int32_t failWith; // 0 no, 1 an invalid-operation error

    static KestromClass* ManagedClass();
    void ApplyCut(oe::GameObject*, oe::GameObject*, float startX, float startY, float endX, float endY)
    {
        // The line goes into a static list because a finished cut destroys the piece that carries
        // this recorder, and the test reads the line afterwards.
        lines().push_back({startX, startY, endX, endY});
    }
    void OnCut(oe::GameObject* a, oe::GameObject* b)
    {
        // Both halves are noted before the error can be raised. The failing case depends on this
        // order: it looks the halves up here afterwards to check that they were destroyed.
        Pieces()->Add(a);
        Pieces()->Add(b);
        if (failWith == 1)
            KestromThrowCorlib("InvalidOperationException", "broken listener");
    }
    // Nothing is noted here, but the method is still registered in ManagedClass along with the
    // others.
    void OnCutFinished(oe::GameObject*, oe::GameObject*) {}
    void OnSiblingCreated(oe::GameObject*) { ++siblings(); }

    static std::vector<std::array<float, 4>>& lines()
    {
        // One list serves every recorder and outlives each test, so SetUp empties it, and a test
        // that loops over cases and reads it empties it again for each case.
        static std::vector<std::array<float, 4>> s_Lines;
        return s_Lines;
    }
    static int32_t& siblings()
    {
        static int32_t s_Siblings = 0;
        return s_Siblings;
    }
    // Kept where the collector looks.
    static ManagedList<oe::GameObject>*& Pieces()
    {
        // Building the class is what fills s_PiecesField, so it has to come before the field is
        // used. Without this call, a test that touches the list before adding a recorder would
        // pass a null field.
        ManagedClass();
        return ManagedStatic<ManagedList<oe::GameObject>*>(s_PiecesField);
    }
    // Null until ManagedClass has run for the first time; Pieces() makes sure of that before
    // reading it.
    static KestromField* s_PiecesField;
};
KestromField* CutRecorder::s_PiecesField = nullptr;

KestromClass* CutRecorder::ManagedClass()
{
    // The initializer of a function-local static runs once, so the class is defined on the first
    // call and each later call returns the same pointer.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<CutRecorder>(GameImage(), "", "CutRecorder", ManagedClassOf<oe::MonoBehaviour>())
                .Field<&CutRecorder::failWith>("failWith")
                .Method<&CutRecorder::ApplyCut>("ApplyCut")
                .Method<&CutRecorder::OnCut>("OnCut")
                .Method<&CutRecorder::OnCutFinished>("OnCutFinished")
                .Method<&CutRecorder::OnSiblingCreated>("OnSiblingCreated")
                .Implementing(ManagedClassOf<ICutTarget>())
                .Implementing(ManagedClassOf<ICutListener>())
                .Done();
        // The static field is added to a finished class, so this has to follow Done().
        s_PiecesField = AddManagedStaticField<ManagedList<oe::GameObject>*>(klass, "pieces");
        return klass;
    }();
    return s_Class;
}

// Absolute tolerance for coordinates that come out of snapping and edge intersections. It suits
// values of the size used here, a few units at most.
bool Near(float a, float b)
{
    return std::fabs(a - b) < 1e-4f;
}

class PieceCutterTest : public CutWorld
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the lines below already use m_Resources and create
        // managed objects.
        CutWorld::SetUp();
        m_Resources->Put(FractionTable::kResourcePath, kFractions);
        CutRecorder::lines().clear();
        CutRecorder::siblings() = 0;
        // Each test gets a fresh managed list. TearDown sets the field back to null, so Pieces()
        // must not be dereferenced outside a running test.
        CutRecorder::Pieces() = ManagedList<oe::GameObject>::New();
    }
    void TearDown() override
    {
        // Dropping the list first means the static field no longer keeps the halves of this test
        // reachable while the world is taken down.
        CutRecorder::Pieces() = nullptr;
        FractionTable::ClearInstance();
        CutWorld::TearDown();
    }

    // Plain pointers into one piece. After a successful cut the object is destroyed, so a test may
    // then pass it to Alive but should read results from the halves instead. The amount is null
    // when NewPiece was asked for none.
    struct Piece
    {
        PieceCutter* cutter;
        CutRecorder* recorder;
        FractionPiece* amount;
        oe::GameObject* object;
    };
    // A whole square with a recorder (first among its listeners) and, when asked, its amount.
    Piece NewPiece(bool withAmount = true)
    {
        PieceCutter* cutter = NewCutPiece("piece");
        oe::GameObject* object = cutter->get_gameObject();
        // The recorder goes on before the amount so that it hears of a cut first.
        CutRecorder* recorder = object->AddComponent<CutRecorder>();
        FractionPiece* amount = nullptr;
        if (withAmount)
        {
            amount = object->AddComponent<FractionPiece>();
            amount->shape = cutter->shape;
        }
        // The components are all in place and wired before this frame, in which the cutter does
        // its start-up.
        Step();
        return {cutter, recorder, amount, object};
    }
    // Press, drag through the points, release at the last; then the split frame and the check frame.
    void Drag(std::initializer_list<Vector2> points)
    {
        // At least two points are needed, as the release reads the one after the press. With three
        // points A, B, C the calls are Press(A), MoveTo(B), Release(C); with two the loop does not
        // run and the press is followed directly by the release.
        const Vector2* p = points.begin();
        Press(*p);
        for (++p; p + 1 < points.end(); ++p)
            MoveTo(*p);
        Release(*p);
        Step();
        Step();
    }
    // A destroyed object leaves a non-null pointer behind, so the engine's own conversion is asked
    // instead of comparing with nullptr.
    static bool Alive(oe::Object* object) { return oe::Object::op_Implicit(object); }
    oe::GameObject* Child(oe::GameObject* owner, const char* name)
    {
        // A missing child gives null rather than a failure, which lets callers treat a child that
        // was never made as one that is not shown.
        oe::Transform* found = owner->get_transform()->Find(KestromStringFromUTF8(name));
        return found != nullptr ? found->get_gameObject() : nullptr;
    }
    static std::string AmountText(oe::GameObject* piece)
    {
        FractionAmount* amount = piece->GetComponent<FractionPiece>()->GetAmount();
        return std::to_string(amount->get_Numerator()) + "/" + std::to_string(amount->get_Denominator());
    }
    static ManagedValueList<PresetCut>* PresetList(std::initializer_list<PresetCut> cuts)
    {
        ManagedValueList<PresetCut>* list = ManagedValueList<PresetCut>::New(0);
        for (const PresetCut& cut : cuts)
            list->Add(cut);
        return list;
    }
};

TEST_F(PieceCutterTest, DragsOnASquare)
{
    // The square spans -2..2; one subdivision puts snap points at the corners and edge middles.
    // Preset pieces carry the vertical cut through the middle (authored on the unit shape).
    struct Case
    {
        const char* what;
        bool preset;
        bool locked;
        // The preview is checked at the second point, while the button is still down; the cut is
        // decided at the third.
        Vector2 press, through, release;
        bool shownMidway;
        // Read only when shownMidway is true, so the case with no preview leaves it 0.
        int32_t statusMidway;
        bool cut;
        // Start x, y and end x, y of the expected cut, compared only when cut is true.
        std::array<float, 4> line;
    };
    // In the first case the start snaps to the top middle (0, 2). The release at (0.3, -5) lies 7
    // below it and the bottom edge 4 below it, so the line leaves the square at x = 0.3 * 4 / 7,
    // about 0.171, and y = -2.
    const Case cases[] = {
        {"complete, released far outside: the line ends at the exit",
         false,
         false,
         {0, 1.8f},
         {0, -3},
         {0.3f, -5},
         true,
         CutStatus::Complete,
         true,
         {0, 2, 0.3f * 4 / 7, -2}},
        {"released over a partial cut",
         false,
         false,
         {0, 1.8f},
         {0, 0.5f},
         {0, -1},
         true,
         CutStatus::Partial,
         false,
         {}},
        {"locked: previewed, not cut", false, true, {0, 1.8f}, {0, -3}, {0, -3}, true, CutStatus::Complete, false, {}},
        {"preset, entering through an edge without preset ends",
         true,
         false,
         {-3, 0.5f},
         {3, 0.5f},
         {3, 0.5f},
         false,
         0,
         false,
         {}},
        // The end follows the preset cut; the halves, with no preset cut left, lose their cutters.
        {"preset, along its cut",
         true,
         false,
         {0.2f, -1.8f},
         {0.4f, 3},
         {0.5f, 3},
         true,
         CutStatus::Complete,
         true,
         {0, -2, 0, 2}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The recorder's lists are shared by all cases, so what the previous case left has to go
        // before this one counts its own.
        CutRecorder::lines().clear();
        CutRecorder::Pieces()->Clear();
        PieceCutter* cutter = NewCutPiece("piece");
        oe::GameObject* object = cutter->get_gameObject();
        object->AddComponent<CutRecorder>();
        // Mode, cuts and lock are set before the first frame, so the cutter starts up with them.
        // The preset ends at y = -1 and 1 on the unit shape become -2 and 2 on this square.
        cutter->presetMode = c.preset;
        if (c.preset)
            cutter->presetCuts = PresetList({{{0, -1}, {0, 1}}});
        cutter->SetLocked(c.locked);
        Step();

        Press(c.press);
        MoveTo(c.through);
        // The preview makes its children at the first Show, so in a case that never shows a line
        // the child may not exist at all.
        oe::GameObject* line = Child(object, CutPreview::kLineName);
        const bool shown = line != nullptr && line->get_activeSelf();
        EXPECT_EQ(shown, c.shownMidway);
        if (shown)
        {
            const FakeRecord& renderer = FakeComponents::Of(line->GetComponent<oe::LineRenderer>());
            // White stands for a complete cut and black for a partial one. The two differ in every
            // colour channel, so one channel from each end of the line is enough to tell them
            // apart.
            const oe::Color expected =
                c.statusMidway == CutStatus::Complete ? oe::Color{1, 1, 1, 1} : oe::Color{0, 0, 0, 1};
            EXPECT_EQ(renderer.startColor.r, expected.r);
            EXPECT_EQ(renderer.endColor.g, expected.g);
            EXPECT_EQ(Child(object, CutPreview::kEndMarkerName)->get_activeSelf(),
                      c.statusMidway == CutStatus::Complete);
            EXPECT_EQ(renderer.materials.at(0),
                      c.statusMidway == CutStatus::Complete ? m_CompleteMaterial : m_PartialMaterial);
        }
        // The line has to vanish with the release itself, before any further frame runs.
        Release(c.release);
        if (line != nullptr)
        {
            EXPECT_FALSE(line->get_activeSelf());
        }
        // The release only starts the cut. The next frame does the split and clears the flag, and
        // the old piece is gone after the frame that follows.
        EXPECT_EQ(cutter->IsCutting(), c.cut);
        Step();
        EXPECT_FALSE(cutter->IsCutting());
        Step();
        EXPECT_EQ(Alive(object), !c.cut);
        // A fatal check, because the code below reads the first entry.
        ASSERT_EQ(CutRecorder::lines().size(), c.cut ? 1u : 0u);
        if (c.cut)
        {
            const std::array<float, 4>& drawn = CutRecorder::lines()[0];
            for (int32_t i = 0; i < 4; ++i)
                EXPECT_TRUE(Near(drawn[i], c.line[i])) << i << ": " << drawn[i];
            ASSERT_EQ(CutRecorder::Pieces()->Count(), 2);
            for (int32_t i = 0; i < 2; ++i)
            {
                oe::GameObject* half = (*CutRecorder::Pieces())[i];
                EXPECT_TRUE(Alive(half));
                EXPECT_EQ(half->GetComponent<PieceCutter>() != nullptr, !c.preset);
                // Leftover halves lie where the next case puts its square, and those with a cutter
                // could react to its drag.
                oe::Object::Destroy(half);
            }
        }
        else
        {
            oe::Object::Destroy(object);
        }
        // Gives the destroyed objects a frame to go before the next piece is made.
        Step();
    }
}

TEST_F(PieceCutterTest, BothHalvesMoveOnWithTheOldVelocitiesAndSplitTheAmount)
{
    Piece piece = NewPiece();
    FakeRecord& body = FakeComponents::Of(piece.object->GetComponent<oe::Rigidbody2D>());
    // Set just before the drag, with values that are all nonzero, so a half left at rest would be
    // noticed.
    body.velocity = {1.5f, -2.0f};
    body.angularVelocity = 45.0f;
    // Taken while the old piece is still listening. The cut removes that one and adds two, a net
    // change of one: 1 listener would become 1 - 1 + 2 = 2.
    const int32_t listening = LevelLoadingListeners();
    Drag({{0, 1.8f}, {0, -3}, {0, -3}});
    EXPECT_FALSE(Alive(piece.object));
    ASSERT_EQ(CutRecorder::Pieces()->Count(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        oe::GameObject* half = (*CutRecorder::Pieces())[i];
        const FakeRecord& halfBody = FakeComponents::Of(half->GetComponent<oe::Rigidbody2D>());
        EXPECT_EQ(halfBody.velocity.x, 1.5f);
        EXPECT_EQ(halfBody.velocity.y, -2.0f);
        EXPECT_EQ(halfBody.angularVelocity, 45.0f);
        EXPECT_EQ(AmountText(half), "1/2");
        // The whole is 4 x 4 = 16, so each half has an area of 8.
        EXPECT_NEAR(half->GetComponent<PolygonShape>()->get_Mesh()->get_Path()->get_Area(), 8.0, 1e-3);
    }
    EXPECT_EQ(CutRecorder::siblings(), 2);
    // The old piece's input stopped listening; each half's own input listens.
    EXPECT_EQ(LevelLoadingListeners(), listening + 1);
}

TEST_F(PieceCutterTest, ARefusedOrFailingSplitLeavesOnlyTheOldPiece)
{
    struct Case
    {
        const char* what;
        int32_t failWith;
        int32_t subdivisions;
        std::initializer_list<Vector2> drag;
        const char* message;
    };
    // In the first case the drag snaps to (-2, -1) and (-1, -2), which cuts off a triangle with
    // legs of 1: area 0.5 out of 16, or 1/32. The rest is 31/32, nearer to 1 than to 3/4, the
    // largest fraction in the table.
    const Case cases[] = {
        // A corner of 1/32 of the whole: the big side snaps to 1 and leaves nothing for the other.
        {"refused by the amounts", 0, 3, {{-1.9f, -1.1f}, {-0.5f, -2.5f}, {-0.5f, -2.5f}}, nullptr},
        // Used to end the task where it was raised, leaving the copies in the level.
        {"a listener that fails", 1, 1, {{0, 1.8f}, {0, -3}, {0, -3}}, "broken listener"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CutRecorder::Pieces()->Clear();
        CutRecorder::siblings() = 0;
        Logged().clear();
        PieceCutter* cutter = NewCutPiece("piece");
        cutter->subdivisions = c.subdivisions;
        oe::GameObject* object = cutter->get_gameObject();
        // The recorder is added before the amount so that it has already noted the halves when the
        // amounts refuse the split; the count of 2 below rests on that.
        object->AddComponent<CutRecorder>()->failWith = c.failWith;
        object->AddComponent<FractionPiece>()->shape = cutter->shape;
        Step();
        Drag(c.drag);
        EXPECT_TRUE(Alive(object));
        EXPECT_EQ(AmountText(object), "1/1");
        EXPECT_NEAR(cutter->shape->get_Mesh()->get_Path()->get_Area(), 16.0, 1e-3);
        // The halves were made and announced before the split failed, so there are two to look up,
        // and both must be gone again.
        ASSERT_EQ(CutRecorder::Pieces()->Count(), 2);
        EXPECT_FALSE(Alive((*CutRecorder::Pieces())[0]));
        EXPECT_FALSE(Alive((*CutRecorder::Pieces())[1]));
        // Siblings are announced after a split has succeeded, so a cancelled one must not reach
        // this call.
        EXPECT_EQ(CutRecorder::siblings(), 0);
        // Counts the log lines that begin with the cancel prefix; exactly one is expected per
        // failed cut. The text after the prefix is compared only where the case gives a message.
        int32_t cancelled = 0;
        for (const std::string& line : Logged())
            if (line.rfind(PieceCutter::kCutCancelled, 0) == 0)
            {
                ++cancelled;
                if (c.message != nullptr)
                {
                    EXPECT_EQ(line, std::string(PieceCutter::kCutCancelled) + c.message);
                }
            }
        EXPECT_EQ(cancelled, 1);
        oe::Object::Destroy(object);
        Step();
    }
}

TEST_F(PieceCutterTest, APresetPieceWithNoCutLeftCanNoLongerBeCut)
{
    PieceCutter* cutter = NewCutPiece("piece");
    oe::GameObject* object = cutter->get_gameObject();
    object->AddComponent<CutRecorder>();
    object->AddComponent<FractionPiece>()->shape = cutter->shape;
    cutter->presetMode = true;
    // The two cuts cross in the centre, so cutting along either one splits the other into two
    // pieces.
    cutter->presetCuts = PresetList({{{0, -1}, {0, 1}}, {{-1, 0}, {1, 0}}});
    Step();
    ASSERT_EQ(cutter->presetCuts->get_Count(), 2);

    // Along the vertical cut: each half keeps the horizontal one, in its own coordinates.
    Drag({{0.2f, -1.8f}, {0.4f, 0}, {0.5f, 3}});
    ASSERT_EQ(CutRecorder::Pieces()->Count(), 2);
    // Kept in a local because the list is cleared before the second drag, and the test still has
    // to see this half destroyed.
    oe::GameObject* left = (*CutRecorder::Pieces())[0];
    for (int32_t i = 0; i < 2; ++i)
    {
        PieceCutter* half = (*CutRecorder::Pieces())[i]->GetComponent<PieceCutter>();
        ASSERT_NE(half, nullptr);
        ASSERT_EQ(half->presetCuts->get_Count(), 1);
        // The backing array may be longer than the list, so index 0 is valid only because the
        // count was checked just above.
        const PresetCut kept = half->presetCuts->_items->Elements()[0];
        // The horizontal cut spanned 4 units on the whole square, so each half, 2 units wide,
        // keeps a length of 2. The absolute value leaves open which end is the start.
        EXPECT_TRUE(Near(kept.start.y, 0) && Near(kept.end.y, 0));
        EXPECT_TRUE(Near(std::fabs(kept.start.x - kept.end.x), 2.0f));
    }

    // The left half along its horizontal cut: its quarters have none left and lose their cutters.
    CutRecorder::Pieces()->Clear();
    // The left half spans x = -2 to 0, so the press lies near its left edge and the release at x =
    // 1 is past its right edge, which makes the cut complete.
    Drag({{-1.8f, 0.2f}, {-1, 0.3f}, {1, 0.3f}});
    ASSERT_EQ(CutRecorder::Pieces()->Count(), 2);
    EXPECT_FALSE(Alive(left));
    for (int32_t i = 0; i < 2; ++i)
    {
        oe::GameObject* quarter = (*CutRecorder::Pieces())[i];
        // Halved twice: 1/1 to 1/2 to 1/4.
        EXPECT_EQ(AmountText(quarter), "1/4");
        EXPECT_EQ(quarter->GetComponent<PieceCutter>(), nullptr);
    }
}

TEST_F(PieceCutterTest, TheStartUpOfACutterWithoutShapeIsLoggedAndItStaysInert)
{
    PieceCutter* cutter = NewCutPiece("shapeless");
    // The shape is removed before the first frame, because the cutter looks for it during
    // start-up.
    cutter->shape = nullptr;
    Logged().clear();
    Step();
    EXPECT_EQ(
        CountLogged((std::string(PieceCutter::kNoShapeBefore) + "shapeless" + PieceCutter::kNoShapeAfter).c_str()), 1);
    EXPECT_FALSE(cutter->ready);
    EXPECT_EQ(cutter->input, nullptr);
    // Neither the pointer nor a direct StartCut may begin a cut on a cutter that is not ready.
    Press({0, 0});
    Release({0, 0});
    cutter->StartCut(0, -2, 0, 2);
    EXPECT_FALSE(cutter->IsCutting());
}

TEST_F(PieceCutterTest, PreviewTilingMarkersAndReusedChildren)
{
    struct Tiling
    {
        float length;
        // Worked through: 0.2 gives 0.4, rounds to 0 and is raised to 1; 1.25 gives 2.5 and goes
        // to the even 2; 1.75 gives 3.5 and goes to the even 4.
        int32_t tiles;
    };
    // Twice per unit, rounded half to even, at least one.
    for (const Tiling& t : {Tiling{0.2f, 1}, Tiling{1.25f, 2}, Tiling{0.0f, 1}, Tiling{1.75f, 4}, Tiling{3.0f, 6}})
        EXPECT_EQ(CutPreview::TilesFor({0, 0}, {t.length, 0}), t.tiles) << t.length;

    oe::GameObject* owner = NewObject("owner");
    CutPreview* preview = CutPreview::New();
    // Before Init, and with no objects made yet, nothing happens.
    preview->Show(CutStatus::Complete, {0, 0}, {1, 0});
    preview->Hide();
    EXPECT_EQ(owner->get_transform()->get_childCount(), 0);
    preview->Init(owner, m_LinePrefab, m_StartPrefab, m_EndPrefab);
    // Init alone makes no children either, so hiding a preview that was never shown has nothing to
    // do.
    preview->Hide();
    EXPECT_EQ(owner->get_transform()->get_childCount(), 0);

    // The first Show makes the line and both markers together, though a partial cut leaves the end
    // marker inactive.
    preview->Show(CutStatus::Partial, {0, 0}, {1.25f, 0});
    EXPECT_EQ(owner->get_transform()->get_childCount(), 3);
    EXPECT_FALSE(Child(owner, CutPreview::kEndMarkerName)->get_activeSelf());
    // Held by reference, so the checks after the second Show read the current state of the same
    // renderer.
    const FakeRecord& line = FakeComponents::Of(Child(owner, CutPreview::kLineName)->GetComponent<oe::LineRenderer>());
    ASSERT_EQ(line.positions.size(), 2u);
    EXPECT_EQ(line.positions[1].x, 1.25f);
    EXPECT_EQ(FakeComponents::Of(line.materials.at(0)).textureScale.x, 2.0f);
    preview->Show(CutStatus::Complete, {0, 0}, {0.2f, 0});
    EXPECT_TRUE(Child(owner, CutPreview::kEndMarkerName)->get_activeSelf());
    EXPECT_EQ(line.materials.at(0), m_CompleteMaterial);
    // The scale is read from the shared material itself: a length of 0.2 gives one tile.
    EXPECT_EQ(FakeComponents::Of(m_CompleteMaterial).textureScale.x, 1.0f);
    EXPECT_EQ(
        FakeComponents::Of(Child(owner, CutPreview::kStartMarkerName)->GetComponent<oe::SpriteRenderer>()).color.r,
        1.0f);

    // A copy carries the three children; its own preview finds them instead of making new ones.
    oe::GameObject* copy = oe::Object::CloneObject(owner);
    CutPreview* copied = CutPreview::New();
    copied->Init(copy, m_LinePrefab, m_StartPrefab, m_EndPrefab);
    copied->Show(CutStatus::Complete, {0, 0}, {1, 0});
    // Had the copy's preview made its own children, there would be six here.
    EXPECT_EQ(copy->get_transform()->get_childCount(), 3);
    EXPECT_EQ(copied->line, Child(copy, CutPreview::kLineName));
    EXPECT_EQ(copied->startMarker, Child(copy, CutPreview::kStartMarkerName));
    EXPECT_EQ(copied->endMarker, Child(copy, CutPreview::kEndMarkerName));
}
} // namespace
