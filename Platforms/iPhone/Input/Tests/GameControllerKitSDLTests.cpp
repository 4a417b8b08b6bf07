// SDL's game controller kit over SDL's own virtual joysticks: a pad plugged in or pulled out after
// start reaches the list on the next refresh, and a pressed button reads back through it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <memory>

#include "Platforms/iPhone/Input/GameControllerKit.h"

namespace
{
class GameControllerKitSDLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Kit.reset(LoadGameControllerKit());
        if (m_Kit == nullptr)
            GTEST_SKIP() << "SDL's game controller subsystem does not start here";
    }
    void TearDown() override
    {
        if (m_Device >= 0)
            SDL_JoystickDetachVirtual(m_Device);
        m_Kit.reset();
    }

    // An extended gamepad as SDL's virtual joystick: the gamepad type gets SDL's standard mapping.
    int AttachPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "virtual pad";
        m_Device = SDL_JoystickAttachVirtualEx(&desc);
        return m_Device;
    }

    std::unique_ptr<GameControllerKit> m_Kit;
    int m_Device = -1;
};

TEST_F(GameControllerKitSDLTest, APadPluggedInAfterStartIsListedAndReadThenLeavesWhenPulled)
{
    m_Kit->Refresh();
    const size_t before = m_Kit->GetCount();

    ASSERT_GE(AttachPad(), 0) << SDL_GetError();
    m_Kit->Refresh();
    ASSERT_EQ(m_Kit->GetCount(), before + 1);

    SDL_Joystick* joystick = SDL_JoystickOpen(m_Device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED), 0);
    m_Kit->Refresh();
    GameController* pad = m_Kit->Get(before);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->extended);
    EXPECT_TRUE(pad->buttonA.pressed);
    EXPECT_FALSE(pad->buttonB.pressed);
    SDL_JoystickClose(joystick);

    ASSERT_EQ(SDL_JoystickDetachVirtual(m_Device), 0);
    m_Device = -1;
    m_Kit->Refresh();
    EXPECT_EQ(m_Kit->GetCount(), before);
}
} // namespace
