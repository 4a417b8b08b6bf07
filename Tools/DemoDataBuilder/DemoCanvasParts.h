#pragma once
// Building blocks of the first scene's canvas children: a child is made with its rect, gets its
// package behaviours (a graphic with its canvas renderer), and all of them are written together once
// their stored references are known. The stored image and text forms the controls share.
#include <cstdint>
#include <deque>
#include <span>
#include <utility>
#include <vector>

#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Mono/ScriptingWrappers.h"

class GameObject;
class MonoBehaviour;
class MonoManager;
class Object;
class Sprite;

namespace Orvix
{
class Component;
}

namespace UI
{
class RectTransform;
}

namespace DemoAuthoring
{
class DemoFile;

// Package scripts in the global managers' assets: the image and the text (listed with the controls'),
// the rect mask (with the canvas's graphics).
const int64_t kCanvasImageScriptID = 80, kCanvasTextScriptID = 81, kCanvasRectMaskScriptID = 45;

// A script of the UI package at a local ID of the global managers' assets.
struct PackageScript
{
    const char* name;
    int64_t localID;
};
void AddPackageScriptAssets(DemoFile& file, std::span<const PackageScript> scripts);
void ListPackageScripts(MonoManager& manager, int32_t assetsFile, std::span<const PackageScript> scripts);

// The managed wrapper of a native object, null for none.
template <class T> T* CanvasWrapper(Object* object)
{
    return object != nullptr ? static_cast<T*>(GetOrCreateScriptingWrapper(object)) : nullptr;
}

// What is made for one canvas child before any of it is written.
struct CanvasPart
{
    GameObject* gameObject = nullptr;
    UI::RectTransform* rect = nullptr;
    std::vector<std::pair<Orvix::Component*, int64_t>> components;
    int64_t localID = 0;
};

class CanvasParts
{
public:
    CanvasParts(DemoFile& file, int64_t firstLocalID) : m_File(file), m_NextID(firstLocalID) {}

    // localID 0: the next free ones (eight per child). A behaviour another's stored field names must
    // load first, that is, have the lower local IDs (the file is read in their order).
    CanvasPart& Child(const char* name, UI::RectTransform& parent, Vector2f centre, Vector2f size, int64_t localID = 0);
    // A behaviour of the package's script, with a canvas renderer before it for a graphic.
    MonoBehaviour* Behaviour(CanvasPart& part, int64_t scriptID, bool withRenderer);
    // The behaviours as they join (their stored references are all known by now), then the rects
    // and game objects: a game object's destruction leaves its components to their own.
    void Write();

private:
    DemoFile& m_File;
    int64_t m_NextID;
    std::deque<CanvasPart> m_Parts; // parts stay where they are as more are added
};

// The colour of the canvas's texts and marks.
OrvixEngine::Color CanvasInk();
// The behaviour's stored image of the sprite; null outside a stored-field session.
OrvixEngine::UI::Image* StoredImage(MonoBehaviour& behaviour, Sprite* sprite, OrvixEngine::UI::ImageType type);
// The behaviour's stored text in the built-in font, centred, in the ink colour.
void StoredText(DemoFile& file, MonoBehaviour& behaviour, const char* text, int32_t fontSize);
} // namespace DemoAuthoring
