/*
 * Finds the component that carries a game object's colour and moves colours in and out of it. Find
 * fills at most one of four pointers, and Read and Write test them in the order Find looked, so
 * both reach the same component. EndColor needs no holder and works from a table and a start
 * colour.
 */
#include "Game/Plugins/Tween/TweenColorHolder.h"

#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Plugins/Tween/TweenTable.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Light.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIElements.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/Font.h"

using namespace OrvixEngine;

namespace
{
// A destroyed engine object can still be a non-null pointer, so op_Implicit decides, and a dead
// component becomes a plain null that later checks can test.
template <class T> T* Live(GameObject* target)
{
    T* component = target->GetComponent<T>();
    return OrvixEngine::Object::op_Implicit(component) ? component : nullptr;
}
} // namespace

TweenColorHolder TweenColorHolder::Find(GameObject* target)
{
    TweenColorHolder holder;
    if ((holder.guiTexture = Live<GUITexture>(target)) != nullptr)
        return holder;
    if ((holder.guiText = Live<GUIText>(target)) != nullptr)
        return holder;
    if ((holder.renderer = Live<Renderer>(target)) != nullptr)
        return holder;
    holder.light = Live<Light>(target);
    return holder;
}

Color TweenColorHolder::Read() const
{
    if (guiTexture != nullptr)
        return guiTexture->get_color();
    if (guiText != nullptr)
        return guiText->get_material()->GetMainColor();
    if (renderer != nullptr)
        return renderer->get_material()->GetMainColor();
    if (light != nullptr)
        return light->get_color();
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

Color TweenColorHolder::EndColor(const ManagedHashtable* table, Color start)
{
    using namespace TweenTable;
    using namespace TweenKeys;
    if (Has(table, kTint))
        return TweenTable::Read<Color>(table, kTint);
    // With only "a" present as 0, a start of (1, 0.5, 0, 1) gives (1, 0.5, 0, 0).
    return Color{ReadOr<float>(table, kR, start.r), ReadOr<float>(table, kG, start.g),
                 ReadOr<float>(table, kB, start.b), ReadOr<float>(table, kA, start.a)};
}

void TweenColorHolder::Write(Color color) const
{
    if (guiTexture != nullptr)
        guiTexture->set_color(color);
    else if (guiText != nullptr)
        guiText->get_material()->SetMainColor(color);
    else if (renderer != nullptr)
        renderer->get_material()->SetMainColor(color);
    else if (light != nullptr)
        light->set_color(color);
}
