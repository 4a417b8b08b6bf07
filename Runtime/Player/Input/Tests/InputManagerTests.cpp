// The input manager: key state and its per-frame clearing, key and joystick
// axes, name lookups, the default axes and the serialized form with the
// version-1 additions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Input/KeyNames.h"
#include "Runtime/Player/TestSupport/PlayerTestSupport.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/TestSupport/TransferTestSupport.h"
#include "Runtime/Serialize/TypeTree/TypeTreeUtility.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/StringTransfer.h"

namespace
{
// The arrow keys of the first default axis: 275 is the positive and 276 the negative button of
// Axis(0).
const int32_t kRight = 275, kLeft = 276;

// Drives the managers by hand on a manual clock. SetUp registers the classes, produces both
// managers and passes the time manager's first frames, so that a test can set key, joystick or
// mouse state, run one update and read the axes. Axis values that move over time need Frame; tests
// of raw values, joysticks and the mouse call ProcessInput directly and clear the frame state
// themselves.
class InputManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The managers are produced by class, so their classes are registered before anything is
        // produced.
        RegisterManagerClasses(&RegisterInputManagerClass, &RegisterTimeManagerClass);
        InitializeManagerTypeTable();
        m_Input = ProduceManager<InputManager>();
        m_Time = ProduceManager<TimeManager>();
        // ProcessInput takes no time argument. The frame length that the key axes move by comes
        // from the time manager, which has to be in its slot before the first Frame.
        SetManagerInTable(kTimeManagerSlot, m_Time);
        // Reset, skipped frame, nominal frame: from here each frame takes real time.
        m_Time->ResetTime(true);
        m_Time->Update();
        m_Time->Update();
    }

    // One frame of the given real length, then the axis update.
    void Frame(double seconds)
    {
        // The clock moves before the time update, so that this update measures the given seconds
        // and ProcessInput moves the axes by exactly that frame.
        m_Clock.Advance(seconds);
        m_Time->Update();
        m_Input->ProcessInput();
        // Clearing comes last because ProcessInput still has to see a key that went down and up
        // within the frame. After Frame returns, the down and up events of that frame are gone and
        // held keys remain.
        m_Input->ClearPerFrameState();
    }

    // Axes are picked by position because names repeat: "Horizontal" is both 0 (keys) and 9
    // (joystick). The reference lets a test edit the axis in place; it must not be kept across a
    // push_back, which can move the elements.
    InputAxis& Axis(int index) { return m_Input->GetAxes()[index]; }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ObjectRegistryTestScope m_Scope;
    ManualPlatformClock m_Clock;
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
};

// Stored input data of version 1: the same axes without the Submit and Cancel rows.
struct StoredInputVersion1
{
    // Starts empty; the test that writes this adds its own axis.
    dynamic_array<InputAxis> axes = dynamic_array<InputAxis>(kMemTempAlloc);
    // A member and not a constant, so that the same axes can be stored once as version 1 and once
    // as version 2.
    int32_t version = 1;
    static const char* GetTypeString() { return "InputManager"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(version);
        // The type string and this field name match those of the real manager, which is how the
        // stored data finds its way into m_Axes on loading.
        transfer.Transfer(axes, "m_Axes");
    }
};
// An axis whose positive button is stored under a name that is no key.
struct StoredAxisWithUnknownButton
{
    core::string name = "Boost";
    // A string where the loaded axis holds an integer key code, so loading has to go through the
    // name lookup.
    core::string button = "hyperspace";
    static const char* GetTypeString() { return "InputAxis"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(button, "positiveButton");
    }
};
struct StoredInputWithUnknownButton
{
    // One element, which carries the default name and button above.
    dynamic_array<StoredAxisWithUnknownButton> axes = dynamic_array<StoredAxisWithUnknownButton>(1, kMemTempAlloc);
    static const char* GetTypeString() { return "InputManager"; }
    template <class V> void Transfer(V& transfer)
    {
        // Stored as version 2, so that loading adds no Submit or Cancel rows and exactly one axis
        // is expected.
        transfer.SetVersion(2);
        transfer.Transfer(axes, "m_Axes");
    }
};
} // namespace

TEST_F(InputManagerTest, DefaultAxesHoldTheirKeyCodes)
{
    // An assertion that stops the test, because the loop below indexes 18 axes.
    ASSERT_EQ(m_Input->GetAxes().size(), 18u);
    const struct
    {
        // Each row gives name, type, then the negative, positive, alternative negative and
        // alternative positive key codes, with 0 for no key. In these rows type 0 goes with keys,
        // 1 with the mouse and 2 with the joystick.
        const char* name;
        int32_t type, negative, positive, altNegative, altPositive;
    } rows[] = {
        {"Horizontal", 0, 276, 275, 97, 100}, {"Vertical", 0, 274, 273, 115, 119}, {"Fire1", 0, 0, 306, 0, 323},
        {"Fire2", 0, 0, 308, 0, 324},         {"Fire3", 0, 0, 304, 0, 325},        {"Jump", 0, 0, 32, 0, 0},
        {"Mouse X", 1, 0, 0, 0, 0},           {"Mouse Y", 1, 0, 0, 0, 0},          {"Mouse ScrollWheel", 1, 0, 0, 0, 0},
        {"Horizontal", 2, 0, 0, 0, 0},        {"Vertical", 2, 0, 0, 0, 0},         {"Fire1", 0, 0, 330, 0, 0},
        {"Fire2", 0, 0, 331, 0, 0},           {"Fire3", 0, 0, 332, 0, 0},          {"Jump", 0, 0, 333, 0, 0},
        {"Submit", 0, 0, 13, 0, 330},         {"Submit", 0, 0, 271, 0, 32},        {"Cancel", 0, 0, 27, 0, 331}};
    for (int i = 0; i < 18; ++i)
    {
        SCOPED_TRACE(i);
        const InputAxis& axis = Axis(i);
        EXPECT_EQ(axis.GetName(), core::string(rows[i].name));
        EXPECT_EQ(axis.type, rows[i].type);
        EXPECT_EQ(axis.negativeButton, rows[i].negative);
        EXPECT_EQ(axis.positiveButton, rows[i].positive);
        EXPECT_EQ(axis.altNegativeButton, rows[i].altNegative);
        EXPECT_EQ(axis.altPositiveButton, rows[i].altPositive);
    }
    // The vertical joystick axis is inverted: a reading of 1 gives -1. The joystick test below
    // depends on this and on the dead zone of 0.19.
    EXPECT_TRUE(Axis(10).invert);
    EXPECT_FLOAT_EQ(Axis(9).dead, 0.19f);
    EXPECT_EQ(Axis(7).axis, 1);
    EXPECT_EQ(Axis(8).axis, 2);

    // SetDefaultValues has to rebuild the axes from an empty array and also drop the composition
    // string. Calling it with the 18 axes still present would not show whether it refills them.
    m_Input->GetAxes().clear();
    m_Input->SetCompositionString("kana");
    m_Input->SetDefaultValues();
    EXPECT_EQ(m_Input->GetAxes().size(), 18u);
    EXPECT_EQ(m_Input->GetCompositionString().size(), 0u);
}

TEST_F(InputManagerTest, KeyAxisMovesWithSensitivityAndGravity)
{
    m_Input->SetKeyState(kRight, true);
    // Sensitivity is 3 per second, so 0.1 s moves the value from 0 to 0.3, while the raw value
    // jumps to 1 at once.
    Frame(0.1);
    EXPECT_NEAR(Axis(0).value, 0.3f, 1e-6);
    EXPECT_EQ(Axis(0).rawValue, 1.0f);
    m_Input->SetKeyState(kRight, false);
    // With no key held the value falls back at the gravity of 3 per second: 0.3 - 0.05 * 3 = 0.15.
    Frame(0.05);
    EXPECT_NEAR(Axis(0).value, 0.15f, 1e-6);
    EXPECT_EQ(Axis(0).rawValue, 0.0f);

    // Snap: the opposite key first drops to 0, then moves toward -1.
    m_Input->SetKeyState(kLeft, true);
    // This whole frame is used up by the snap: the value goes from 0.15 to 0, not to -0.15 or
    // -0.3. The raw value already shows the new direction.
    Frame(0.1);
    EXPECT_EQ(Axis(0).value, 0.0f);
    EXPECT_EQ(Axis(0).rawValue, -1.0f);
    Frame(0.1);
    EXPECT_NEAR(Axis(0).value, -0.3f, 1e-6);
    // One third of a second at 3 per second is a full step of 1, which would reach -1.3 from -0.3;
    // the value is held at -1.
    Frame(1.0 / 3.0);
    EXPECT_EQ(Axis(0).value, -1.0f);

    // Both directions: the value stays, the raw value is 0.
    m_Input->SetKeyState(kRight, true);
    Frame(0.1);
    EXPECT_EQ(Axis(0).value, -1.0f);
    EXPECT_EQ(Axis(0).rawValue, 0.0f);
    // Two axes carry this name. The key axis gives 0 because its directions cancel, and the
    // joystick axis has no reading.
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 0.0f);
}

TEST_F(InputManagerTest, KeyStateAcrossFrames)
{
    // Pressed and released within one frame: held for that frame's update.
    m_Input->SetKeyState(32, true);
    m_Input->SetKeyState(32, false);
    // The key is already up again, yet it reads as held until the frame state is cleared.
    // Otherwise a tap shorter than a frame would be lost to the axis update.
    EXPECT_TRUE(m_Input->GetKey(32));
    EXPECT_TRUE(m_Input->GetKeyDown(32));
    EXPECT_TRUE(m_Input->GetKeyUp(32));
    EXPECT_TRUE(m_Input->GetButtonDown("Jump"));
    // Space is the alternative button of the second Submit row; the first has 13 and 330. The
    // lookup therefore has to go past the first axis of a name and look at alternative buttons
    // too.
    EXPECT_TRUE(m_Input->GetButtonDown("Submit"));
    EXPECT_FALSE(m_Input->GetButtonDown("Fire1"));
    // The trailing space makes this a name that no default axis has; names have to match in full.
    EXPECT_FALSE(m_Input->GetButtonDown("Horizontal "));
    m_Input->ProcessInput();
    // The axis update sees the tap as well, although the release came before it.
    EXPECT_EQ(m_Input->GetAxisRaw("Jump"), 1.0f);
    m_Input->ClearPerFrameState();
    EXPECT_FALSE(m_Input->GetKey(32));
    EXPECT_FALSE(m_Input->GetButtonDown("Jump"));

    // Held keys stay held but report no event after the frame.
    m_Input->SetKeyState(323, true);
    // A repeated press of a held key is harmless: one clear is still enough to end the down event.
    m_Input->SetKeyState(323, true);
    EXPECT_TRUE(m_Input->GetMouseButtonDown(0));
    m_Input->ClearPerFrameState();
    EXPECT_TRUE(m_Input->GetMouseButton(0));
    EXPECT_FALSE(m_Input->GetMouseButtonDown(0));
    EXPECT_FALSE(m_Input->GetMouseButtonUp(0));
    m_Input->SetKeyState(323, false);
    EXPECT_TRUE(m_Input->GetMouseButtonUp(0));
    // Unlike the tap of key 32 above, this press belongs to an earlier frame, so the key reads as
    // up as soon as it is released.
    EXPECT_FALSE(m_Input->GetMouseButton(0));
}

TEST_F(InputManagerTest, KeyCodesOutsideTheBitArraysAreIgnored)
{
    // 670 bits: codes past them would read and write outside the arrays.
    for (int32_t key : {670, 700, 100000, -1, std::numeric_limits<int32_t>::min()})
    {
        SCOPED_TRACE(key);
        m_Input->SetKeyState(key, true);
        EXPECT_FALSE(m_Input->GetKey(key));
        EXPECT_FALSE(m_Input->GetKeyDown(key));
        EXPECT_FALSE(m_Input->GetKeyUp(key));
    }
    // Mouse button b is key 323 + b, so these ask for keys -77 and 723, both outside 0 to 669.
    EXPECT_FALSE(m_Input->GetMouseButton(-400));
    EXPECT_FALSE(m_Input->GetMouseButton(400));
    // An axis naming such a code never triggers.
    Axis(5).positiveButton = 5000;
    m_Input->ProcessInput();
    EXPECT_EQ(Axis(5).rawValue, 0.0f);
    EXPECT_FALSE(m_Input->GetButtonDown("Jump"));
}

TEST_F(InputManagerTest, JoystickAxesWithDeadZone)
{
    // The dead zone of 0.19 is cut off and the rest stretched back to the full range: (0.595 -
    // 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5. A reading of 0.1 lies inside the zone and gives 0;
    // -1.5 would give about -1.62 and is limited to -1.
    const struct
    {
        float reading;
        float horizontal;
        float vertical;
    } cases[] = {{0.1f, 0.0f, 0.0f}, {0.595f, 0.5f, -0.5f}, {-1.5f, -1.0f, 1.0f}, {1.0f, 1.0f, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reading);
        // The reading is set on joystick 3, while axes 9 and 10 are expected to follow it through
        // the merge of all joysticks.
        m_Input->SetJoystickAxis(3, 0, c.reading);
        m_Input->SetJoystickAxis(3, 1, c.reading);
        m_Input->ProcessInput();
        EXPECT_NEAR(Axis(9).value, c.horizontal, 1e-6);
        // The raw value is the reading before dead zone and limit, so -1.5 stays -1.5. Inversion
        // does apply to it, as the vertical axis shows.
        EXPECT_EQ(Axis(9).rawValue, c.reading);
        EXPECT_NEAR(Axis(10).value, c.vertical, 1e-6);
        EXPECT_EQ(Axis(10).rawValue, -c.reading);
    }

    // The merge keeps the reading of largest magnitude, the lowest joystick on ties.
    m_Input->SetJoystickAxis(3, 0, 0.0f);
    // Joysticks 2 and 5 tie at magnitude 0.7, so the lower number wins and the merged reading is
    // -0.7. The later 0.2 of joystick 6 is too small to replace it.
    m_Input->SetJoystickAxis(2, 0, -0.7f);
    m_Input->SetJoystickAxis(5, 0, 0.7f);
    m_Input->SetJoystickAxis(6, 0, 0.2f);
    m_Input->ProcessInput();
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 0), -0.7f);
    // A joystick past 16 or an axis index past the last one reads as 0.
    EXPECT_EQ(m_Input->GetJoystickAxis(17, 0), 0.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(0, 28), 0.0f);
    // Nothing is checked right here, but the write must be ignored: the last readings of this test
    // still expect the merged -0.7.
    m_Input->SetJoystickAxis(-1, 0, 1.0f);

    // GetAxisRaw: the key axis gives its raw value, the joystick axis its value.
    m_Input->SetKeyState(kRight, true);
    m_Input->ProcessInput();
    EXPECT_EQ(m_Input->GetAxisRaw("Horizontal"), 1.0f);
    m_Input->SetKeyState(kRight, false);
    // Without this clear, the press and the release would fall into the same frame and the key
    // would still count as held in the next update.
    m_Input->ClearPerFrameState();
    m_Input->ProcessInput();
    // With the key axis back at raw 0, the joystick axis shows through: -0.51 / 0.81, about -0.63.
    // This is its value after the dead zone, not the raw -0.7.
    EXPECT_NEAR(m_Input->GetAxisRaw("Horizontal"), (-0.7f + 0.19f) / (1.0f - 0.19f), 1e-6);
    EXPECT_EQ(m_Input->GetAxisRaw("No Such Axis"), 0.0f);
}

TEST_F(InputManagerTest, DeadZoneOfTheWholeRangeNeverGivesNaN)
{
    // With a dead zone of 1 the stretch divides by 1 - 1 = 0, and a reading of 1 would give 0 / 0.
    // With 1.5 the divisor is negative and would turn the sign of the result.
    for (float dead : {1.0f, 1.5f})
        for (float reading : {1.0f, -1.0f, 0.5f, 2.0f})
        {
            SCOPED_TRACE(testing::Message() << dead << " " << reading);
            Axis(9).dead = dead;
            m_Input->SetJoystickAxis(1, 0, reading);
            m_Input->ProcessInput();
            EXPECT_FALSE(std::isnan(Axis(9).value));
            // Of these readings only 2.0 lies beyond both dead zones, and it gives the full 1. The
            // others count as inside the zone, including 1.0 with a dead zone of exactly 1.
            EXPECT_EQ(Axis(9).value, reading > 1.0f ? 1.0f : 0.0f);
        }
}

TEST_F(InputManagerTest, LookupsFollowRenamedAndAddedAxes)
{
    m_Input->SetKeyState(32, true);
    m_Input->ProcessInput();
    EXPECT_EQ(m_Input->GetAxisRaw("Jump"), 1.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Leap"), 0.0f);
    // Both axes named "Jump" are renamed, the key row at 5 and the joystick row at 14, so the old
    // name has to stop matching at once, with no update in between.
    Axis(5).SetName("Leap");
    Axis(14).SetName("Leap");
    EXPECT_EQ(m_Input->GetAxisRaw("Jump"), 0.0f);
    EXPECT_EQ(m_Input->GetAxisRaw("Leap"), 1.0f);
    // The down event of key 32 is still set, since this test has not cleared the frame state yet.
    EXPECT_TRUE(m_Input->GetButtonDown("Leap"));

    // Names that share their first eight bytes and their length stay apart.
    InputAxis a("Horizontal Left");
    a.positiveButton = 97;
    InputAxis b("Horizontal Rght");
    b.positiveButton = 98;
    m_Input->GetAxes().push_back(a);
    m_Input->GetAxes().push_back(b);
    m_Input->SetKeyState(98, true);
    EXPECT_TRUE(m_Input->GetButtonDown("Horizontal Rght"));
    EXPECT_FALSE(m_Input->GetButtonDown("Horizontal Left"));
    // The plain name is a prefix of both new ones and must not pick up their keys.
    EXPECT_FALSE(m_Input->GetButtonDown("Horizontal"));

    // A whole axis copied over another takes its name along.
    Axis(0) = Axis(19);
    EXPECT_TRUE(m_Input->GetButtonDown("Horizontal Rght"));
    m_Input->ClearPerFrameState();
    // With the axes gone, lookups must give 0 and false and not answer from anything remembered
    // about the old array.
    m_Input->GetAxes().clear();
    EXPECT_EQ(m_Input->GetAxisRaw("Leap"), 0.0f);
    EXPECT_FALSE(m_Input->GetButtonDown("Horizontal Rght"));
}

TEST_F(InputManagerTest, LookupsTellApartNamesOfEveryLength)
{
    // Short names, names that differ only in the middle, and one past 16 bytes
    // whose first and last eight bytes agree with another's.
    const char* const names[] = {"",
                                 "a",
                                 "ab",
                                 "ba",
                                 "abc",
                                 "acb",
                                 "abcd",
                                 "abdc",
                                 "abcdefg",
                                 "abcxefg",
                                 "AAAAAAAA1xBBBBBBBB",
                                 "AAAAAAAA2xBBBBBBBB",
                                 "0123456789abcdef"};
    dynamic_array<InputAxis>& axes = m_Input->GetAxes();
    // The defaults go first, so that each name belongs to exactly one axis.
    axes.clear();
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
    {
        InputAxis axis(names[i]);
        // Axis i gets a key of its own, 97 for the empty name up to 109 for the last of the 13
        // names.
        axis.positiveButton = static_cast<int32_t>(97 + i);
        axes.push_back(axis);
    }
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); ++i)
    {
        SCOPED_TRACE(names[i]);
        // The key of the previous round was pressed and released without a clear, so it would
        // still count as down here.
        m_Input->ClearPerFrameState();
        m_Input->SetKeyState(static_cast<int32_t>(97 + i), true);
        // Every name is tried against every pressed key; exactly the one with the same index may
        // answer. The empty name takes part like the others.
        for (size_t j = 0; j < sizeof(names) / sizeof(names[0]); ++j)
            EXPECT_EQ(m_Input->GetButtonDown(names[j]), i == j) << names[j];
        m_Input->SetKeyState(static_cast<int32_t>(97 + i), false);
    }
}

TEST_F(InputManagerTest, MouseAxesAndReset)
{
    m_Input->SetMouseDelta(Vector2f(4.0f, -2.0f));
    m_Input->SetScrollDelta(Vector2f(1.0f, 3.0f));
    m_Input->ProcessInput();
    // Mouse axes scale the movement by their sensitivity of 0.1 and not by frame time: 4 * 0.1 =
    // 0.4 and -2 * 0.1 = -0.2.
    EXPECT_FLOAT_EQ(Axis(6).value, 0.4f);
    EXPECT_FLOAT_EQ(Axis(7).value, -0.2f);
    // The wheel axis reads the vertical scroll, 3 * 0.1 = 0.3; the horizontal 1 would have given
    // 0.1.
    EXPECT_FLOAT_EQ(Axis(8).value, 0.3f);
    EXPECT_EQ(Axis(8).rawValue, 3.0f);

    m_Input->SetKeyState(kRight, true);
    m_Input->SetJoystickAxis(4, 2, 0.5f);
    // Drops the whole input state: keys, joystick readings, mouse movement, and the value and raw
    // value already computed for each axis. The key reads as up at once, although it was pressed
    // in this same frame.
    m_Input->CheckConsistency();
    EXPECT_FALSE(m_Input->GetKey(kRight));
    EXPECT_EQ(m_Input->GetJoystickAxis(4, 2), 0.0f);
    EXPECT_EQ(m_Input->GetMouseDelta().x, 0.0f);
    EXPECT_EQ(Axis(6).value, 0.0f);
    EXPECT_EQ(Axis(8).rawValue, 0.0f);

    // One request sets both flags.
    m_Input->RequestQuit();
    EXPECT_TRUE(m_Input->GetShouldQuit());
    EXPECT_TRUE(m_Input->GetQuitApplication());
}

TEST_F(InputManagerTest, SerializedFormRoundTrips)
{
    TypeTree tree;
    BuildObjectTypeTree(*m_Input, tree);
    // The version decides whether loading adds the Submit and Cancel rows; the axis has a version
    // of its own.
    EXPECT_EQ(tree.Root()->m_Version, 2);
    const TypeTreeIterator axis = FindNodeByPath(tree.Root(), "m_Axes.Array.data");
    EXPECT_STREQ(axis.Type(), "InputAxis");
    EXPECT_EQ(axis->m_Version, 3);
    // Order matters as much as the names, because data read without a type tree is matched to the
    // fields by position alone.
    const char* const fields[] = {"m_Name",
                                  "descriptiveName",
                                  "descriptiveNegativeName",
                                  "negativeButton",
                                  "positiveButton",
                                  "altNegativeButton",
                                  "altPositiveButton",
                                  "gravity",
                                  "dead",
                                  "sensitivity",
                                  "snap",
                                  "invert",
                                  "type",
                                  "axis",
                                  "joyNum"};
    TypeTreeIterator child = axis.Children();
    for (const char* field : fields)
    {
        ASSERT_FALSE(child.IsNull());
        EXPECT_STREQ(child.Name(), field);
        child = child.Next();
    }
    // Catches an extra field at the end, which the loop over the expected names would not notice.
    EXPECT_TRUE(child.IsNull());

    // These differ from the defaults, so the copy cannot pass by having been filled with default
    // axes. 669 is the highest valid key code.
    Axis(3).descriptiveName = "Shoot";
    Axis(3).altNegativeButton = 669;
    ByteArray bytes = WriteObjectBytes(*m_Input);
    InputManager* copy = ProduceManager<InputManager>();
    // Emptied first, so that the 18 axes below have to come from the bytes.
    copy->GetAxes().clear();
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->GetAxes().size(), 18u);
    for (size_t i = 0; i < 18; ++i)
    {
        const InputAxis& a = m_Input->GetAxes()[i];
        const InputAxis& b = copy->GetAxes()[i];
        EXPECT_EQ(a.GetName(), b.GetName());
        // The hash is not among the stored fields, so loading has to compute it again from the
        // name.
        EXPECT_EQ(a.GetNameHash(), b.GetNameHash());
        EXPECT_EQ(a.descriptiveName, b.descriptiveName);
        EXPECT_EQ(a.positiveButton, b.positiveButton);
        EXPECT_EQ(a.negativeButton, b.negativeButton);
        EXPECT_EQ(a.altPositiveButton, b.altPositiveButton);
        EXPECT_EQ(a.altNegativeButton, b.altNegativeButton);
        EXPECT_EQ(a.gravity, b.gravity);
        EXPECT_EQ(a.dead, b.dead);
        EXPECT_EQ(a.sensitivity, b.sensitivity);
        EXPECT_EQ(a.snap, b.snap);
        EXPECT_EQ(a.invert, b.invert);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.axis, b.axis);
    }
    // The copy has had no input and no update, so a name lookup in it finds a value of 0.
    EXPECT_EQ(copy->GetAxisRaw("Fire2"), 0.0f);
}

TEST_F(InputManagerTest, OlderDataGainsSubmitAndCancel)
{
    // Both rounds store the same single axis under different version numbers, so any difference in
    // the result comes from the version alone.
    for (int version : {1, 2})
    {
        SCOPED_TRACE(version);
        StoredInputVersion1 stored;
        stored.version = version;
        InputAxis custom("Brake");
        custom.positiveButton = 98;
        stored.axes.push_back(custom);
        ByteArray bytes = WriteToBytes(stored);
        TypeTree tree;
        // The type tree describes the data as stored; the load matches fields by it and learns the
        // version from it.
        BuildTypeTree(stored, tree);
        InputManager* loaded = ProduceManager<InputManager>();
        SafeReadObjectBytes(*loaded, tree, bytes);
        const dynamic_array<InputAxis>& axes = loaded->GetAxes();
        // Version 1 data gains three rows, 1 + 3 = 4; version 2 data stays as it is, even though
        // it has no Submit axis.
        ASSERT_EQ(axes.size(), version == 1 ? 4u : 1u);
        EXPECT_EQ(axes[0].GetName(), core::string("Brake"));
        EXPECT_EQ(axes[0].positiveButton, 98);
        if (version == 1)
        {
            // The added rows follow the stored ones and hold the same codes as the last three
            // default axes. The user's own axis keeps its place at 0.
            EXPECT_EQ(axes[1].GetName(), core::string("Submit"));
            EXPECT_EQ(axes[1].positiveButton, 13);
            EXPECT_EQ(axes[2].GetName(), core::string("Submit"));
            EXPECT_EQ(axes[2].positiveButton, 271);
            EXPECT_EQ(axes[3].GetName(), core::string("Cancel"));
            EXPECT_EQ(axes[3].altPositiveButton, 331);
        }
    }
}

TEST_F(InputManagerTest, UnknownButtonNameLoadsAsNoKey)
{
    StoredInputWithUnknownButton stored;
    ByteArray bytes = WriteToBytes(stored);
    TypeTree tree;
    BuildTypeTree(stored, tree);
    InputManager* loaded = ProduceManager<InputManager>();
    SafeReadObjectBytes(*loaded, tree, bytes);
    ASSERT_EQ(loaded->GetAxes().size(), 1u);
    EXPECT_EQ(loaded->GetAxes()[0].GetName(), core::string("Boost"));
    // The unknown name turns into 0, the code for no key. The axis itself still loads, with its
    // name.
    EXPECT_EQ(loaded->GetAxes()[0].positiveButton, 0);
    // An axis without a key must go through the update without triggering.
    loaded->ProcessInput();
    EXPECT_EQ(loaded->GetAxisRaw("Boost"), 0.0f);
}
