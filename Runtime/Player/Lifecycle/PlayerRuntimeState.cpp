// The current run's state of the player runtime.
#include "Runtime/Player/Lifecycle/PlayerRuntimeState.h"

PlayerRuntimeState* PlayerRuntimeState::s_Current = nullptr;

PlayerRuntimeState::PlayerRuntimeState() : m_Replaced(s_Current)
{
    s_Current = this;
}

PlayerRuntimeState::~PlayerRuntimeState()
{
    s_Current = m_Replaced;
}
