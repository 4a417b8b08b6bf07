#pragma once
// OrvixEngine.GUIElement, GUITexture and GUILayer: the legacy screen-space GUI elements a camera's
// GUI layer draws over its image. They live in the immediate-mode GUI's image, not the core one:
// the mouse messages look for a layer class in the core image (a stand-in there in their tests),
// and a camera's legacy hit test stays theirs.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace OrvixEngine
{
struct Texture;

struct GUIElement : Behaviour
{
    static KestromClass* ManagedClass();
};

struct GUITexture : GUIElement
{
    static KestromClass* ManagedClass();

    Color get_color();
    void set_color(Color value);
    Texture* get_texture();
    void set_texture(Texture* value);
};

struct GUILayer : Behaviour
{
    static KestromClass* ManagedClass();
};
} // namespace OrvixEngine
