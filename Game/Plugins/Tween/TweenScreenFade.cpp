// Screen fades: one game object with a full-screen GUI texture of one colour, drawn by the camera's
// GUI layer in front of everything (its z is the drawing depth). Fades are tints of that object;
// their launchers refuse to start while it does not exist.
#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenHash.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIElements.h"

using namespace OrvixEngine;
using namespace TweenKeys;

namespace
{
const char kFadeObjectName[] = "Tween Screen Fade";
const char kNoFadeObjectMessage[] = "Tween: a screen fade needs the fade object (TweenEngine.CreateFadeObject).";
// The engine's 32-bit ARGB colour format.
const int32_t kFadeTextureFormat = 5;

// DestroyFadeObject does not clear the slot, so a filled slot alone does not prove that the object
// exists. The other functions go through this test and can then use a plain null comparison.
GameObject* LiveFadeObject()
{
    GameObject* fade = TweenEngine::FadeObjectSlot();
    return OrvixEngine::Object::op_Implicit(fade) ? fade : nullptr;
}

// Reports the missing object in the log and returns null, so a launcher that gets null simply does
// nothing instead of raising.
GameObject* FadeObjectOrSay()
{
    GameObject* fade = LiveFadeObject();
    if (fade == nullptr)
        TweenTable::LogError(kNoFadeObjectMessage);
    return fade;
}
} // namespace

// Makes the texture at the screen's size at the time of the call; nothing here resizes it if the
// screen changes later.
Texture2D* TweenEngine::CreateFadeTexture(Color color)
{
    Texture2D* texture = Texture2D::New(Screen::get_width(), Screen::get_height(), kFadeTextureFormat, false);
    // Both factors are widened before they are multiplied, so the product is not limited to 32
    // bits. A screen of 1920 by 1080 needs 2,073,600 colours.
    ManagedArray<Color>* pixels =
        ManagedArray<Color>::New(uint64_t(Screen::get_width()) * uint64_t(Screen::get_height()));
    for (uint64_t i = 0; i < pixels->Length(); ++i)
        pixels->Elements()[i] = color;
    texture->SetPixels(pixels, 0);
    // SetPixels only fills the texture's pixel data; Apply sends it on for drawing, so it has to
    // come second.
    texture->Apply();
    return texture;
}

GameObject* TweenEngine::CreateFadeObject(Texture2D* texture, int32_t depth)
{
    // Only one fade object may live at a time. A second request returns null and leaves the first
    // with its own texture and depth.
    if (LiveFadeObject() != nullptr)
        return nullptr;
    GameObject* fade = GameObject::New(KestromStringFromUTF8(kFadeObjectName));
    // The slot is filled before the component is added. If that step raises, DestroyFadeObject can
    // still find the object, and SetFadeTexture meets one without a GUI texture.
    FadeObjectSlot() = fade;
    // GUI textures are placed in screen fractions from 0 to 1, so 0.5 and 0.5 put the object at
    // the centre.
    fade->get_transform()->set_position(Vector3{0.5f, 0.5f, float(depth)});
    // Null (as the language would raise it) where the player's assemblies lack the GUI texture's class.
    GUITexture* element = RequiredEngineObject(fade->AddComponentOfType<GUITexture>());
    element->set_texture(texture);
    // An alpha of 0 makes a new object invisible until a fade raises it.
    element->set_color(Color{0.5f, 0.5f, 0.5f, 0.0f});
    return fade;
}

GameObject* TweenEngine::CreateFadeObject(Texture2D* texture)
{
    return CreateFadeObject(texture, TweenDefaults::fadeDepth);
}

// The texture itself is opaque black, so how much of the screen it hides depends on the alpha of
// the element's colour, which the fades change.
GameObject* TweenEngine::CreateFadeObject()
{
    return CreateFadeObject(CreateFadeTexture(Color{0.0f, 0.0f, 0.0f, 1.0f}), TweenDefaults::fadeDepth);
}

// Changes z alone and keeps x and y. Without a fade object it does nothing and logs nothing,
// unlike the launchers.
void TweenEngine::SetFadeDepth(int32_t depth)
{
    if (GameObject* fade = LiveFadeObject())
    {
        Transform* transform = fade->get_transform();
        const Vector3 at = transform->get_position();
        transform->set_position(Vector3{at.x, at.y, float(depth)});
    }
}

void TweenEngine::SetFadeTexture(Texture2D* texture)
{
    if (GameObject* fade = LiveFadeObject())
    {
        GUITexture* element = fade->GetComponent<GUITexture>();
        if (element == nullptr)
            KestromThrowCorlib("NullReferenceException", "The fade object has no GUI texture.");
        element->set_texture(texture);
    }
}

// Leaves the old pointer in the slot, which is why LiveFadeObject tests it before use.
void TweenEngine::DestroyFadeObject()
{
    if (GameObject* fade = LiveFadeObject())
        OrvixEngine::Object::Destroy(fade);
}

void TweenEngine::StartScreenFadeToEnd(ManagedHashtable* arguments)
{
    if (GameObject* fade = FadeObjectOrSay())
        StartTintToEnd(fade, arguments);
}

// The alpha travels under kMagnitude, which PrepareTintEnd writes into the end colour's alpha
// only, so the element keeps its red, green and blue.
void TweenEngine::StartScreenFadeToEndFromValues(float alpha, float time)
{
    if (GameObject* fade = FadeObjectOrSay())
        StartTintToEnd(fade, TweenHash(kMagnitude, alpha, kDuration, time));
}

void TweenEngine::StartScreenFadeReturn(ManagedHashtable* arguments)
{
    if (GameObject* fade = FadeObjectOrSay())
        StartTintReturn(fade, arguments);
}

// The alpha is taken at once and then fades back. On a new object, whose alpha is 0, values of 1
// and 2 show the texture at alpha 1 and clear it over a duration of 2.
void TweenEngine::StartScreenFadeReturnFromValues(float alpha, float time)
{
    if (GameObject* fade = FadeObjectOrSay())
        StartTintReturn(fade, TweenHash(kMagnitude, alpha, kDuration, time));
}
