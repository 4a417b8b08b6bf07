/*
 * Supplies a canvas renderer with one fixed, coloured quad. OnEnable and OnDisable add and remove
 * Rebuild as a listener to the canvas event. Rebuild makes four UI vertices, has QuadMesh turn
 * them into a mesh, and passes that on with a material, once in the component's life.
 */
#include "Game/Demo/Panel.h"

#include "Game/Demo/DemoImage.h"
#include "Game/Demo/QuadMesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

namespace
{
// In canvas pixels from the canvas's centre: a 16 x 10 panel 2 pixels in from the bottom left of a
// 64 x 64 screen, clear of the scene's pieces.
const float kLeft = -30.0f, kBottom = -30.0f, kWidth = 16.0f, kHeight = 10.0f;
const Color32 kLilac{178, 140, 230, 255};

UIVertex Corner(float x, float y, float u, float v)
{
    // Starting from simpleVert gives the fields not set here, such as the normal and tangent,
    // their usual values.
    UIVertex corner = UIVertex::simpleVert();
    corner.position = Vector3{x, y, 0.0f};
    corner.color = kLilac;
    corner.uv0 = Vector2{u, v};
    return corner;
}
} // namespace

KestromClass* Panel::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Panel>(DemoImage(), "", "Panel", ManagedClassOf<MonoBehaviour>())
            .Field<&Panel::m_Given>("m_Given", kKestromFieldPrivate)
            .Method<&Panel::OnEnable>("OnEnable")
            .Method<&Panel::OnDisable>("OnDisable")
            .Method<&Panel::Rebuild>("Rebuild")
            .Done();
    return s_Class;
}

void Panel::OnEnable()
{
    Canvas::add_willRenderCanvases(ManagedDelegateTo<Canvas::WillRenderCanvases, &Panel::Rebuild>(this));
}

void Panel::OnDisable()
{
    // Names the same target and method that OnEnable added, so that this panel's listener is the
    // one removed.
    Canvas::remove_willRenderCanvases(ManagedDelegateTo<Canvas::WillRenderCanvases, &Panel::Rebuild>(this));
}

void Panel::Rebuild()
{
    // The flag is not cleared on disable, so enabling the panel again does not build a second
    // mesh.
    if (m_Given)
        return;
    m_Given = true;

    auto* corners = ManagedValueList<UIVertex>::New(4);
    // Clockwise from the bottom left, the order QuadMesh's triangles expect; the quad spans x from
    // -30 to -14 and y from -30 to -20.
    corners->Add(Corner(kLeft, kBottom, 0.0f, 0.0f));
    corners->Add(Corner(kLeft, kBottom + kHeight, 0.0f, 1.0f));
    corners->Add(Corner(kLeft + kWidth, kBottom + kHeight, 1.0f, 1.0f));
    corners->Add(Corner(kLeft + kWidth, kBottom, 1.0f, 0.0f));
    Mesh* quad = QuadMesh(corners);

    // Requires a canvas renderer on this same game object.
    CanvasRenderer* renderer = GetComponent<CanvasRenderer>();
    renderer->SetMesh(quad);
    // As a graphic without a texture of its own, it samples the engine's white texture.
    renderer->SetMaterial(Canvas::GetDefaultCanvasMaterial(), Texture2D::get_whiteTexture());
}

namespace
{
const KestromImageRegistrar s_PanelRegistrar([] { Panel::ManagedClass(); });
} // namespace
