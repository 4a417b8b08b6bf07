#pragma once
// Tests: the cut world with the grown-up gate's popup awake and hidden, for the screens and menus
// that ask it first.
#include "Game/Scripts/Screens/PopupManager.h"
#include "Game/Scripts/Tests/CutWorld.h"

class ScreenWorld : public CutWorld
{
protected:
    void SetUp() override;
    void TearDown() override;

    PopupManager* m_Popup = nullptr;
};
