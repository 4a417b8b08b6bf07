// Game controllers over a scripted controller list and a real input manager: axes and keys per
// joystick, the aggregated "joystick button B" keys, pause presses and the fifth controller.
#include <gtest/gtest.h>
#include <vector>

#include "Platforms/iPhone/Input/GameControllerKit.h"
#include "Platforms/iPhone/Input/GameControllers.h"
#include "Platforms/iPhone/Input/SensorInput.h"
#include "Runtime/Objects/BaseClasses/Object.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectRegistryTestScope.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Player/Input/InputManager.h"

namespace
{
class ScriptedControllerKit : public GameControllerKit
{
public:
    void Refresh() override
    {
        ++refreshes;
        // Pause presses the platform delivered since the last update.
        for (GameController* c : pressPauseOnRefresh)
            if (c->pauseHandler != nullptr)
                c->pauseHandler(c);
        pressPauseOnRefresh.clear();
    }
    size_t GetCount() const override { return controllers.size(); }
    GameController* Get(size_t index) override { return &controllers[index]; }

    std::vector<GameController> controllers;
    std::vector<GameController*> pressPauseOnRefresh;
    int refreshes = 0;
};

ScriptedControllerKit* s_ControllerKit = nullptr;

GameControllerKit* LoadScriptedControllerKit()
{
    s_ControllerKit = new ScriptedControllerKit();
    return s_ControllerKit;
}

GameControllerKit* LoadNoControllerKit()
{
    return nullptr;
}

class GameControllersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterGameManagerClasses();
        RegisterInputManagerClass();
        GetObjectTypeRegistry()->AssignRuntimeTypeIndices();
        InitializeManagerTypeTable();
        m_Input = static_cast<InputManager*>(Object::Produce(InputManager::GetClassTypeRecord(),
                                                             InputManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                             kCreateObjectDefault));
        SetManagerInTable(kInputManagerSlot, m_Input);
        m_PreviousLoader = SetGameControllerKitLoader(&LoadScriptedControllerKit);
        InitGameControllers();
    }
    void TearDown() override
    {
        ResetGameControllers();
        SetGameControllerKitLoader(m_PreviousLoader);
        SetManagerInTable(kInputManagerSlot, nullptr);
        s_ControllerKit = nullptr;
    }

    GameController& AddController(bool extended)
    {
        s_ControllerKit->controllers.emplace_back();
        s_ControllerKit->controllers.back().extended = extended;
        return s_ControllerKit->controllers.back();
    }
    bool Key(const char* name) const { return m_Input->GetKey(KeyCodeFromName(name)); }
    // One frame: the update, then the input manager's end of frame.
    void Frame()
    {
        UpdateGameControllers();
        m_Frames.push_back(Key("joystick button 0"));
        m_Input->ClearPerFrameState();
    }

    ObjectRegistryTestScope m_Scope;
    InputManager* m_Input = nullptr;
    GameControllerKitLoader m_PreviousLoader = nullptr;
    std::vector<bool> m_Frames;
};

TEST_F(GameControllersTest, StandardPadGivesDpadAxesAndButtonKeys)
{
    GameController& pad = AddController(false);
    pad.dpadY = 1.0f;
    pad.dpadX = -0.5f;
    pad.dpadUp = ControllerButton{true, 1.0f};
    pad.buttonX = ControllerButton{false, 0.25f};
    pad.leftTrigger = ControllerButton{true, 1.0f}; // a standard pad has no triggers to report
    UpdateGameControllers();
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), -0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -1.0f) << "axis 1 is the negated d-pad y";
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 4), 1.0f) << "the d-pad up's analog value";
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 15), 0.25f);
    EXPECT_TRUE(Key("joystick 1 button 4"));
    EXPECT_TRUE(Key("joystick button 4"));
    EXPECT_FALSE(Key("joystick 1 button 10"));
    EXPECT_FALSE(Key("joystick button 10"));
    EXPECT_EQ(pad.pauseHandler, &OnControllerPaused) << "every controller gets the pause handler";
}

TEST_F(GameControllersTest, ExtendedPadSticksTriggersAndMotion)
{
    GameController& pad = AddController(true);
    pad.leftStickX = 0.5f;
    pad.leftStickY = 0.25f;
    pad.rightStickX = -1.0f;
    pad.rightStickY = -0.75f;
    pad.rightTrigger = ControllerButton{true, 0.8f};
    pad.buttonX = ControllerButton{true, 1.0f};
    pad.hasMotion = true;
    pad.gravity = Vector3Plain{0.125f, -1.0f, 0.0f};
    pad.rotationRate = Vector3Plain{1.0f, 2.0f, 3.0f};
    pad.attitude[3] = 0.5f;
    UpdateGameControllers();
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 0), 0.5f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 1), -0.25f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 2), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 3), 0.75f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 11), 0.8f);
    EXPECT_TRUE(Key("joystick 1 button 11"));
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 15), 0.125f) << "gravity x overwrites the X button's value";
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 16), -1.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 23), 3.0f);
    EXPECT_EQ(m_Input->GetJoystickAxis(1, 27), 0.5f);
}

TEST_F(GameControllersTest, AggregatedKeyHoldsWhileAnyControllerPresses)
{
    AddController(true).buttonA = ControllerButton{true, 1.0f};
    AddController(true).buttonA = ControllerButton{true, 1.0f};
    UpdateGameControllers();
    EXPECT_TRUE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick 2 button 14"));
    EXPECT_TRUE(Key("joystick button 14"));

    m_Input->ClearPerFrameState();
    s_ControllerKit->controllers[0].buttonA = ControllerButton{};
    UpdateGameControllers();
    EXPECT_FALSE(Key("joystick 1 button 14"));
    EXPECT_TRUE(Key("joystick button 14")) << "the other controller still holds it";

    m_Input->ClearPerFrameState();
    s_ControllerKit->controllers[1].buttonA = ControllerButton{};
    UpdateGameControllers();
    EXPECT_FALSE(Key("joystick button 14"));
}

TEST_F(GameControllersTest, APausePressIsSeenInExactlyOneUpdate)
{
    AddController(true);
    Frame(); // installs the handlers
    GameController* pad = &s_ControllerKit->controllers[0];
    s_ControllerKit->pressPauseOnRefresh = {pad};
    Frame();
    Frame();
    // Two presses between two updates toggle the flag back.
    s_ControllerKit->pressPauseOnRefresh = {pad, pad};
    Frame();
    EXPECT_EQ(m_Frames, (std::vector<bool>{false, true, false, false}));
}

TEST_F(GameControllersTest, OnlyTheFirstFourControllersCanPause)
{
    for (int i = 0; i < 5; ++i)
        AddController(true);
    UpdateGameControllers();
    for (GameController& pad : s_ControllerKit->controllers)
        OnControllerPaused(&pad);
    m_Input->ClearPerFrameState();
    UpdateGameControllers();
    EXPECT_TRUE(Key("joystick 4 button 0"));
    EXPECT_FALSE(Key("joystick 5 button 0")) << "a fifth controller's pause is always released";
}

TEST_F(GameControllersTest, WithoutControllersTheAggregatedKeysAreStillReleased)
{
    ResetGameControllers();
    SetGameControllerKitLoader(&LoadNoControllerKit);
    const int32_t key = KeyCodeFromName("joystick button 3");
    m_Input->SetKeyState(key, true);
    m_Input->ClearPerFrameState();
    UpdateGameControllers();
    EXPECT_EQ(GetGameControllers(), nullptr);
    EXPECT_FALSE(m_Input->GetKey(key)) << "set released every frame";
    EXPECT_TRUE(m_Input->GetKeyUp(key));
}
} // namespace
