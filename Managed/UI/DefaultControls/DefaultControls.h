#pragma once
// DefaultControls: builds ready-made controls as new, unparented hierarchies of rect-transform
// objects with their graphics and behaviours wired together, from a record of sprites.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"

namespace OrvixEngine::UI
{
struct Selectable;
struct Text;

struct DefaultControls
{
    // The sprites the controls use; references, so the record has no native layout.
    struct Resources
    {
        Sprite* standard;
        Sprite* backgroundSprite;
        Sprite* inputFieldSprite;
        Sprite* knobSprite;
        Sprite* checkmarkSprite;
        Sprite* dropdownArrowSprite;
        Sprite* maskSprite;

        static KestromClass* ManagedClass();
    };

    static KestromClass* ManagedClass();

    static GameObject* CreatePanel(Resources resources);
    static GameObject* CreateButton(Resources resources);
    static GameObject* CreateText(Resources resources);
    static GameObject* CreateImage(Resources resources);
    static GameObject* CreateRawImage(Resources resources);
    static GameObject* CreateSlider(Resources resources);
    static GameObject* CreateScrollbar(Resources resources);
    static GameObject* CreateToggle(Resources resources);
    static GameObject* CreateInputField(Resources resources);
    static GameObject* CreateDropdown(Resources resources);
    static GameObject* CreateScrollView(Resources resources);

    static GameObject* CreateRoot(const char* name, Vector2 size);
    static GameObject* CreateChild(const char* name, GameObject* parent);
    static void AttachTo(GameObject* child, GameObject* parent);
    static void SetLayerRecursively(GameObject* object, int32_t layer);
    static void ApplyTextDefaults(Text* text);
    static void ApplyColourDefaults(Selectable* selectable);
};
static_assert(sizeof(DefaultControls::Resources) == 56, "seven references");
} // namespace OrvixEngine::UI
