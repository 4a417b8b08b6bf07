#pragma once
// Label: while enabled, listens to the canvases' will-render event; whenever the number of discs
// in the scene (the disc and its clones) differs from the one it shows, it lays out "Pieces: N"
// with a text generator in the built-in font and hands the glyph quads, with the font's material,
// to the canvas renderer on its own game object.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/TextRenderingModule/TextGenerator.h"

struct Label : OrvixEngine::MonoBehaviour
{
    OrvixEngine::TextGenerator* m_Generator;
    OrvixEngine::Font* m_Font;
    int32_t m_Shown;

    static KestromClass* ManagedClass();
    void Awake();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Rebuild();

private:
    static int32_t CountDiscs();
    OrvixEngine::TextGenerationSettings Settings() const;
};
