#pragma once
// The component whose colour a tint reads and writes: the first of a GUI texture (its colour), a GUI
// text (its material's main colour), a renderer (its material's main colour) and a light (its
// colour) that the game object itself has and that is alive. Renderers are tinted per material by
// the tint tween; the return launchers and follow functions use the main colour.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"

namespace OrvixEngine
{
struct GUITexture;
struct GUIText;
struct Renderer;
struct Light;
} // namespace OrvixEngine

struct TweenColorHolder
{
    OrvixEngine::GUITexture* guiTexture = nullptr;
    OrvixEngine::GUIText* guiText = nullptr;
    OrvixEngine::Renderer* renderer = nullptr;
    OrvixEngine::Light* light = nullptr;

    // At most one of the four is set: the first present in that order.
    static TweenColorHolder Find(OrvixEngine::GameObject* target);
    bool Exists() const
    {
        return guiTexture != nullptr || guiText != nullptr || renderer != nullptr || light != nullptr;
    }
    // The holder's colour; (0, 0, 0, 0) without one.
    OrvixEngine::Color Read() const;
    // Nothing happens without a holder.
    void Write(OrvixEngine::Color color) const;

    // A tint's end from its table: the colour under "tint", else the start with each of "r", "g",
    // "b" and "a" that is present in place of its channel.
    static OrvixEngine::Color EndColor(const ManagedHashtable* table, OrvixEngine::Color start);
};
