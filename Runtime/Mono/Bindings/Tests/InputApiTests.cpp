// OrvixEngine.Input over the input manager: the key-code and mouse-button checks and their
// messages, buttons as key codes 323 and up, axes of one name and the mouse position. Expected
// values are the documented rules.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Mono/Bindings/TestSupport/CoreApiWorld.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Input.h"
#include "Runtime/Mono/TestSupport/RaisedException.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
using OrvixEngine::Input;

// Reads native input state back through the managed Input calls, once with no InputManager in the
// manager table and otherwise with one that a test installs. SetUp only registers the class.
// Install produces the manager, puts it in its slot and keeps the pointer by which TearDown knows
// there is something to remove. Tests set key states, the mouse position and axis readings on the
// native object, and the managed calls must show them at once.
class InputApiTest : public ::testing::Test, protected CoreApiWorld
{
protected:
    void SetUp() override { StartWithEngineClasses("Assembly-InputApiTests.dll", &RegisterInputManagerClass); }
    void TearDown() override
    {
        // Null in a test that never called Install; the slot was then not filled here and there is
        // nothing to destroy.
        if (m_Input != nullptr)
        {
            // The slot is emptied before the object is destroyed, so the table never holds a
            // pointer to a destroyed manager.
            SetManagerInTable(kInputManagerSlot, nullptr);
            DestroyObjectImmediate(m_Input, false);
        }
        StopWithEngineClasses();
    }
    // Call it at most once in a test: a second call would overwrite m_Input, and TearDown would
    // destroy only the later manager.
    InputManager& Install()
    {
        m_Input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassTypeRecord(),
                                                             InputManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                             kCreateObjectDefault));
        SetManagerInTable(kInputManagerSlot, m_Input);
        return *m_Input;
    }
    InputManager* m_Input = nullptr;
};

TEST_F(InputApiTest, WithoutAnInputManagerNothingIsHeld)
{
    EXPECT_FALSE(Input::GetKey(32));
    EXPECT_FALSE(Input::GetMouseButton(0));
    const OrvixEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 0.0f);
    EXPECT_EQ(mouse.y, 0.0f);
    EXPECT_EQ(Input::GetAxisRaw(KestromStringFromUTF8("Horizontal")), 0.0f);
}

TEST_F(InputApiTest, KeysAndButtonsAreCheckedAndShareTheKeySets)
{
    InputManager& input = Install();
    struct Case
    {
        int32_t code;
        const char* raised; // null: a valid code
    };
    // Both sides of each border: 0 and 669 are accepted, 670 and -1 raise.
    const Case keys[] = {{0, nullptr}, {669, nullptr}, {670, "Invalid KeyCode enum."}, {-1, "Invalid KeyCode enum."}};
    for (const Case& c : keys)
    {
        const RaisedException raised = CatchRaised([&] { Input::GetKey(c.code); });
        // CatchRaised gives the message "not raised" when the call returns normally, so one
        // comparison serves valid and invalid codes.
        EXPECT_EQ(raised.message, c.raised != nullptr ? c.raised : "not raised") << c.code;
        if (c.raised != nullptr)
        {
            EXPECT_EQ(raised.className, "ArgumentException");
        }
        EXPECT_EQ(CatchRaised([&] { Input::GetKeyDown(c.code); }).message, raised.message) << c.code;
    }
    const Case buttons[] = {
        {0, nullptr}, {6, nullptr}, {7, "Invalid mouse button index."}, {-1, "Invalid mouse button index."}};
    for (const Case& c : buttons)
    {
        EXPECT_EQ(CatchRaised([&] { Input::GetMouseButton(c.code); }).message, c.raised ? c.raised : "not raised");
        EXPECT_EQ(CatchRaised([&] { Input::GetMouseButtonUp(c.code); }).message, c.raised ? c.raised : "not raised");
    }

    // Button 6 is key 329; a key that went down counts as held in its frame.
    input.SetKeyState(329, true);
    // Button index plus 323 is the key code: 6 + 323 = 329. Button 0 would be key 323, which
    // nobody pressed.
    EXPECT_TRUE(Input::GetMouseButton(6));
    EXPECT_TRUE(Input::GetMouseButtonDown(6));
    EXPECT_TRUE(Input::GetKey(329));
    EXPECT_FALSE(Input::GetMouseButton(0));
    // Ends the frame: the "went down" mark goes, while the held state stays until the key is
    // released.
    input.ClearPerFrameState();
    EXPECT_TRUE(Input::GetMouseButton(6));
    EXPECT_FALSE(Input::GetMouseButtonDown(6));
    input.SetKeyState(329, false);
    EXPECT_TRUE(Input::GetMouseButtonUp(6));
    // Code 0 passes the range check and simply reads as not held.
    EXPECT_FALSE(Input::GetKey(0));

    input.SetMousePosition(Vector2f(12.5f, 40.0f));
    const OrvixEngine::Vector3 mouse = Input::get_mousePosition();
    EXPECT_EQ(mouse.x, 12.5f);
    EXPECT_EQ(mouse.y, 40.0f);
    EXPECT_EQ(mouse.z, 0.0f);
    EXPECT_FALSE(Input::get_mousePresent());
    EXPECT_TRUE(Input::get_touchSupported());
}

TEST_F(InputApiTest, AxesOfOneNameGiveTheLargestReadingAndTheEarlierOnTies)
{
    InputManager& input = Install();
    struct Case
    {
        float first, second, expected;
    };
    // Size is compared without the sign, but the signed reading is returned: 0.7 beats 0.5, so
    // -0.7 comes back. In the second row both sizes are 0.5 and the first axis wins; in the third
    // 0.25 beats 0.
    const Case cases[] = {{-0.7f, 0.5f, -0.7f}, {0.5f, -0.5f, 0.5f}, {0.0f, -0.25f, -0.25f}};
    for (const Case& c : cases)
    {
        // Without this the axes of earlier rows would stay, and the -0.7 of the first row would
        // win in every later one.
        input.GetAxes().clear();
        for (float reading : {c.first, c.second})
        {
            InputAxis axis("Steer");
            axis.type = kInputAxisKeyOrButton;
            axis.rawValue = reading;
            input.GetAxes().push_back(axis);
        }
        EXPECT_EQ(Input::GetAxisRaw(KestromStringFromUTF8("Steer")), c.expected) << c.first << " " << c.second;
        // A name that no axis has reads as zero and does not raise.
        EXPECT_EQ(Input::GetAxisRaw(KestromStringFromUTF8("Throttle")), 0.0f);
    }
    EXPECT_FALSE(Input::GetButtonDown(KestromStringFromUTF8("Throttle")));
}
} // namespace
