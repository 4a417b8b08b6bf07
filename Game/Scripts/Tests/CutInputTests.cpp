// The input service and the drag inputs over the engine's input manager: registration, the lock and
// the back key, the shared capture, the snap cut input's capture rules on a 4 x 4 square, the
// object input's relay, and level loads. Expected values follow the documented rules.
#include <gtest/gtest.h>

#include <cmath>

#include "Game/Scripts/Common/GameException.h"
#include "Game/Scripts/Cutting/CutInputFactory.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Cutting/ObjectPointerInput.h"
#include "Game/Scripts/Cutting/SnapCutInput.h"
#include "Game/Scripts/Tests/CutWorld.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedVirtualMember.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Player/Input/InputManager.h"

namespace oe = OrvixEngine;

namespace
{
// Runs no frames for pointer actions: the helpers set the input manager's state directly and then
// call Tick on the given inputs, so a test decides which input sees the state and in what order.
class CutInputTest : public CutWorld
{
protected:
    // A built square and its snap input, ticked by hand after each frame.
    SnapCutInput* NewSquareInput(const char* name)
    {
        PolygonShape* shape = NewShapeObject(name);
        shape->drawOutline = false;
        // The shape is built before its mesh is handed to the factory on the next line.
        shape->Build();
        return ManagedCastTo<SnapCutInput>(
            GameServices::get_CutInputs()->Create(shape->get_gameObject(), 1, shape->get_Mesh()));
    }
    // Ticks in list order, which matters when two inputs compete: the first to tick can take the
    // shared capture before the second looks at it.
    void Tick(std::initializer_list<SnapCutInput*> inputs)
    {
        for (SnapCutInput* input : inputs)
            input->Tick();
    }
    // The pointer acts, then the inputs tick within the same frame's state.
    void PressAndTick(Vector2 p, std::initializer_list<SnapCutInput*> inputs)
    {
        PointerAtHeld(p, true);
        Tick(inputs);
    }
    // Makes the same calls as PressAndTick. Whether they amount to a press or a move depends on
    // whether the button was already held before.
    void MoveAndTick(Vector2 p, std::initializer_list<SnapCutInput*> inputs)
    {
        PointerAtHeld(p, true);
        Tick(inputs);
    }
    void ReleaseAndTick(Vector2 p, std::initializer_list<SnapCutInput*> inputs)
    {
        PointerAtHeld(p, false);
        Tick(inputs);
    }

private:
    void PointerAtHeld(Vector2 p, bool held);
};

void CutInputTest::PointerAtHeld(Vector2 p, bool held)
{
    // Clearing comes first, so a button change from the previous call is forgotten while the one
    // made below is still there when the inputs tick. Clearing after SetKeyState would hide the
    // press or release from them.
    m_Input->ClearPerFrameState();
    // World units become pixels here, so at ten pixels to a unit the point (2, -2) is set as (20,
    // -20).
    m_Input->SetMousePosition(Vector2f(p.x * FakeComponents::kPixelsPerUnit, p.y * FakeComponents::kPixelsPerUnit));
    m_Input->SetKeyState(323, held);
}

// Crossing points are computed in floats, so each axis may differ by just under 0.0001.
bool Same(Vector2 a, Vector2 b)
{
    return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f;
}

TEST_F(CutInputTest, TheAccessPointLogsEveryMissingReadAndLetsTheLastRegistrationWin)
{
    // SetUp has already registered a mouse input. It must be forgotten first, or the reads below
    // would find it and log nothing.
    InputAccess::ResetForTests();
    Logged().clear();
    EXPECT_EQ(InputAccess::get_Instance(), nullptr);
    EXPECT_EQ(InputAccess::get_Instance(), nullptr);
    EXPECT_EQ(CountLogged(InputAccess::kMissingMessage), 2);

    // Adding the component is enough to register it; no frame has to run. The first one replaces
    // nothing, so only the second logs the replaced message.
    MouseInput* first = NewObject("first")->AddComponent<MouseInput>();
    EXPECT_EQ(CountLogged(InputAccess::kReplacedMessage), 0);
    MouseInput* second = NewObject("second")->AddComponent<MouseInput>();
    EXPECT_EQ(CountLogged(InputAccess::kReplacedMessage), 1);
    EXPECT_EQ(InputAccess::get_Instance(), second);
    EXPECT_NE(InputAccess::get_Instance(), first);
    // Still the two from before: reads that find an instance add no message.
    EXPECT_EQ(CountLogged(InputAccess::kMissingMessage), 2);
}

TEST_F(CutInputTest, TheLockSilencesThePointerButNotTheBackKey)
{
    KestromObject* service = InputAccess::get_Instance();
    ASSERT_EQ(service, m_Mouse);
    struct Case
    {
        bool locked;
        int32_t key; // 0: none
        bool down, held, back;
    };
    const Case cases[] = {
        {false, 0, true, true, false},
        {true, 0, false, false, false},
        {true, MouseInput::kEscapeKey, false, false, true},
        {true, MouseInput::kBackspaceKey, false, false, true},
        {false, MouseInput::kEscapeKey, true, true, true},
    };
    for (const Case& c : cases)
    {
        // The keys are let go between two clears, so neither a held key nor a fresh release is
        // carried over from the previous case when the lock is set and the button pressed.
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(323, false);
        m_Input->SetKeyState(MouseInput::kEscapeKey, false);
        m_Input->SetKeyState(MouseInput::kBackspaceKey, false);
        m_Input->ClearPerFrameState();
        // The lock is set before the button goes down, so a locked case has to hide both the press
        // and the held state.
        IInputService::SetLockedOf(service, c.locked);
        m_Input->SetKeyState(323, true);
        if (c.key != 0)
            KeyDown(c.key);
        EXPECT_EQ(IInputService::IsLockedOf(service), c.locked);
        EXPECT_EQ(IInputService::PointerDownOf(service), c.down) << c.locked << " " << c.key;
        EXPECT_EQ(IInputService::PointerHeldOf(service), c.held) << c.locked << " " << c.key;
        EXPECT_EQ(IInputService::BackRequestedOf(service), c.back) << c.locked << " " << c.key;
        EXPECT_FALSE(IInputService::UsesDragInputsOf(service));
    }
    // A level never starts locked.
    Step();
    // The lock is put on by hand just before the load, so only the load can have taken it off.
    IInputService::SetLockedOf(service, true);
    LoadNextLevel();
    EXPECT_FALSE(IInputService::IsLockedOf(service));
}

TEST_F(CutInputTest, APressExactlyOnTheOutlineCapturesOnlyOnceThePointerMovesInside)
{
    // The square spans -2..2 on both axes.
    struct Case
    {
        Vector2 press;
        bool capturedAtPress;
        Vector2 inside;
        Vector2 start;
    };
    const Case cases[] = {
        {{0, 0}, true, {1, 1}, {0, 0}},        // strictly inside: captured at once, the press is the start
        {{2, 0}, false, {1, 0}, {2, 0}},       // on the outline: captured on the way in, at the crossing
        {{4, 1}, false, {0, 1}, {2, 1}},       // outside: the entry point is the start, not the press point
        {{-2, -2}, false, {-1, -1}, {-2, -2}}, // a corner
    };
    for (const Case& c : cases)
    {
        // Each case gets its own input and disposes of it at the end, so no state or capture
        // passes from one case to the next.
        SnapCutInput* input = NewSquareInput("square");
        PressAndTick(c.press, {input});
        EXPECT_EQ(input->IsDragging(), c.capturedAtPress) << c.press.x << "," << c.press.y;
        if (!c.capturedAtPress)
        {
            // Pressed means that the button is down but the capture is not taken; start and end
            // stay at zero until it is. For the press at (4, 1), the move to (0, 1) crosses the
            // right edge x = 2, so the start becomes (2, 1) while the end is the pointer itself.
            EXPECT_EQ(input->state, PointerState::Pressed);
            EXPECT_TRUE(Same(input->GetStart(), {0, 0}));
            EXPECT_TRUE(Same(input->GetEnd(), {0, 0}));
        }
        MoveAndTick(c.inside, {input});
        EXPECT_TRUE(input->IsDragging()) << c.press.x << "," << c.press.y;
        EXPECT_TRUE(Same(input->GetStart(), c.start)) << input->GetStart().x << "," << input->GetStart().y;
        EXPECT_TRUE(Same(input->GetEnd(), c.inside));
        ReleaseAndTick(c.inside, {input});
        EXPECT_TRUE(input->IsReleased());
        // The capture is free in the same tick as the release, while the Released state stays
        // readable until the next tick.
        EXPECT_EQ(PointerInput::get_Capture(), nullptr);
        // Released lasts one tick.
        input->Tick();
        EXPECT_EQ(input->state, PointerState::Idle);
        input->Dispose();
    }
}

TEST_F(CutInputTest, OfTwoOverlappingPiecesOnlyTheFirstCaptures)
{
    SnapCutInput* first = NewSquareInput("first");
    SnapCutInput* second = NewSquareInput("second");
    // Both squares lie under the pointer, and first is ticked first, so it takes the capture and
    // second can only become Pressed.
    PressAndTick({0, 0}, {first, second});
    EXPECT_TRUE(first->IsDragging());
    EXPECT_EQ(second->state, PointerState::Pressed);
    EXPECT_EQ(PointerInput::get_Capture(), first);
    EXPECT_TRUE(SnapCutInput::IsCaptureSnapInput());
    // Capture taken: the second one stays pressed however the pointer moves.
    for (Vector2 p : {Vector2{3, 0}, Vector2{1, 0}, Vector2{-3, 0}, Vector2{0.5f, 0.5f}})
    {
        // The path leaves the square and comes back in, from (3, 0) to (1, 0), a move that would
        // capture for a lone input.
        MoveAndTick(p, {first, second});
        EXPECT_EQ(second->state, PointerState::Pressed);
        EXPECT_FALSE(second->TryCapture());
        EXPECT_EQ(second->state, PointerState::Pressed);
    }
    ReleaseAndTick({0, 0}, {first, second});
    EXPECT_TRUE(first->IsReleased());
    // An input that never held the capture goes from Pressed straight to Idle, without passing
    // through Released.
    EXPECT_EQ(second->state, PointerState::Idle);
    EXPECT_FALSE(SnapCutInput::IsCaptureSnapInput());
}

TEST_F(CutInputTest, ALockedServiceNeitherStartsNorEndsADrag)
{
    SnapCutInput* input = NewSquareInput("square");
    m_Mouse->SetLocked(true);
    PressAndTick({0, 0}, {input});
    EXPECT_EQ(input->state, PointerState::Idle);
    // Brings the button up again, so the press after unlocking is a new one.
    ReleaseAndTick({0, 0}, {input});
    m_Mouse->SetLocked(false);
    PressAndTick({0, 0}, {input});
    ASSERT_TRUE(input->IsDragging());
    m_Mouse->SetLocked(true);
    ReleaseAndTick({1, 0}, {input});
    // The release happened under the lock, so the input did not see it and goes on dragging with
    // the button up.
    EXPECT_TRUE(input->IsDragging());
    m_Mouse->SetLocked(false);
    // The button has to go down again first, so that the next line gives a release the unlocked
    // input can see.
    PressAndTick({1, 0}, {input});
    ReleaseAndTick({1, 0}, {input});
    EXPECT_TRUE(input->IsReleased());
}

TEST_F(CutInputTest, ALevelLoadFreesTheCaptureAndIdlesTheInput)
{
    SnapCutInput* input = NewSquareInput("square");
    PressAndTick({0, 0}, {input});
    ASSERT_EQ(PointerInput::get_Capture(), input);
    LoadNextLevel();
    EXPECT_EQ(PointerInput::get_Capture(), nullptr);
    EXPECT_EQ(input->state, PointerState::Idle);
    // Whoever holds it: a capture taken by an input made elsewhere is freed too.
    SnapCutInput* other = NewSquareInput("other");
    // This input was never pressed, so the load must free the capture without relying on the
    // holder's own drag state.
    PointerInput::set_Capture(other);
    LoadNextLevel();
    EXPECT_EQ(PointerInput::get_Capture(), nullptr);
}

TEST_F(CutInputTest, DisposedInputsNoLongerListenForLevelLoads)
{
    // Each input used to stay subscribed (and alive) after its piece was gone.
    const int32_t before = LevelLoadingListeners();
    for (int32_t i = 0; i < 100; ++i)
    {
        SnapCutInput* input = NewSquareInput("square");
        // The previous input is disposed of before the next is made, so the count stays one above
        // the start. If disposing left the handler behind, the second round would already show
        // two.
        EXPECT_EQ(LevelLoadingListeners(), before + 1);
        input->Dispose();
    }
    EXPECT_EQ(LevelLoadingListeners(), before);
}

TEST_F(CutInputTest, TheObjectInputTakesTheCaptureFromItsRelay)
{
    oe::GameObject* owner = NewObject("button");
    // Kind 0 without a mesh gives the object input, which is not a cut input; NewSquareInput
    // passes 1 and a mesh to get the snap input.
    KestromObject* made = GameServices::get_CutInputs()->Create(owner, 0, nullptr);
    ObjectPointerInput* input = ManagedCastTo<ObjectPointerInput>(made);
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(ManagedAs<ICutInput>(made), nullptr);
    PointerInputRelay* relay = owner->GetComponent<PointerInputRelay>();
    ASSERT_EQ(relay, input->relay);
    // Both bits of 20 (16 and 4) must be set; other flags may be set as well.
    EXPECT_EQ(relay->get_hideFlags() & 20, 20);

    // A press message without the pointer held does nothing; with it, the capture is taken.
    relay->OnMousePress();
    EXPECT_EQ(PointerInput::get_Capture(), nullptr);
    m_Input->SetKeyState(323, true);
    relay->OnMousePress();
    EXPECT_EQ(PointerInput::get_Capture(), input);
    EXPECT_TRUE(IPointerInput::IsDraggingOf(input));
    // The button still counts as held here, so the release message alone frees the capture. The
    // state is Idle at once, with no Released tick as in the snap input.
    relay->OnMouseRelease();
    EXPECT_EQ(PointerInput::get_Capture(), nullptr);
    EXPECT_EQ(input->state, PointerState::Idle);

    // An object input refuses a forced drag by raising, rather than ignoring the call.
    EXPECT_EQ(CatchRaised([&] { ManagedVirtualOf<&PointerInput::ForceDrag>(input); }).className, "GameException");

    // The button is still held from above, so this takes the capture again and the input is
    // disposed of in the middle of a drag.
    relay->OnMousePress();
    IPointerInput::DisposeOf(input);
    EXPECT_EQ(PointerInput::get_Capture(), nullptr);
    EXPECT_EQ(input->relay, nullptr);
    // The input drops its reference at once, but the relay component is only checked as gone from
    // the owner after a frame has run.
    Step();
    EXPECT_EQ(owner->GetComponent<PointerInputRelay>(), nullptr);
}
} // namespace
