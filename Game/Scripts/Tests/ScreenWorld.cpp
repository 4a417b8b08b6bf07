/*
 * Adds a popup with its panel, background and digits to the cut world, and clears the popup's
 * instance before and after each test.
 */
#include "Game/Scripts/Tests/ScreenWorld.h"

#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Text/Text.h"

void ScreenWorld::SetUp()
{
    CutWorld::SetUp();
    PopupManager::ClearInstance();
    OrvixEngine::GameObject* object = NewObject("Popup");
    // Kept inactive while the fields are filled, so that Awake, at the first activation, finds
    // them set.
    object->SetActive(false);
    m_Popup = object->AddComponent<PopupManager>();
    m_Popup->panel = NewObject("panel", object);
    m_Popup->background = NewObject("background", object)->AddComponent<OrvixEngine::UI::Image>();
    m_Popup->digits = NewObject("digits", object)->AddComponent<OrvixEngine::UI::Text>();
    object->SetActive(true);
    object->SetActive(false);
}

void ScreenWorld::TearDown()
{
    PopupManager::ClearInstance();
    CutWorld::TearDown();
}
