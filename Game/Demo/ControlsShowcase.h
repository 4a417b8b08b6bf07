#pragma once
// ControlsShowcase: at its start builds an input field and a dropdown ("Red", "Green", "Blue") with
// the UI package's controls factory, sized for the first scene's canvas and put on "Canvas" below
// its other controls; what is typed into the field is shown in "Label" once editing ends.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace OrvixEngine::UI
{
struct Text;
}

struct ControlsShowcase : OrvixEngine::MonoBehaviour
{
    OrvixEngine::UI::Text* m_Echo;

    static KestromClass* ManagedClass();
    void Start();
    void Echo(KestromString* text);
};
