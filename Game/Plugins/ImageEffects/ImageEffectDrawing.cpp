/*
 * Draws quads in immediate mode into a destination texture, once for each pass of a material. The
 * quad and far-quad paths first make the destination active and bind the source as _MainTex, while
 * the border binds no texture itself. Each path then pushes the matrices, loads its own projection
 * and hands its vertices to a shared loop that selects the pass before they are emitted. The
 * destination is still the active target when a draw returns. The static registrar at the end
 * passes the class builder to the plugin image.
 */
#include "Game/Plugins/ImageEffects/ImageEffectDrawing.h"

#include <cmath>
#include <functional>

#include "Game/Plugins/Common/PluginFailures.h"
#include "Game/Plugins/Tween/PluginsImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/AttributeHelperEngine.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Drawing.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Camera;
using OrvixEngine::Debug;
using OrvixEngine::GL;
using OrvixEngine::Graphics;
using OrvixEngine::Material;
using OrvixEngine::MonoBehaviour;
using OrvixEngine::RenderTexture;
using OrvixEngine::Shader;
using OrvixEngine::Texture;
using OrvixEngine::TypeOf;

namespace
{
const char kDrawingNotice[] = "Image effect drawing is ready.";
// Screen-space quads lie at this depth.
const float kQuadDepth = 0.1f;

// Pushes the matrices, runs the drawing, and pops them again whether it finished or raised.
void WithPushedMatrices(const std::function<void()>& draw)
{
    // The push stays outside the try, so a push that raises is not answered by a pop with nothing
    // to match.
    GL::PushMatrix();
    try
    {
        draw();
    }
    catch (...)
    {
        // Null checks inside the drawing raise C++ exceptions, which would otherwise leave the
        // pushed matrices in place for later drawing. The same exception then goes on to the
        // caller.
        GL::PopMatrix();
        throw;
    }
    GL::PopMatrix();
}

// Every pass of the material, the count read again after each pass.
void EachPass(Material* material, const std::function<void()>& drawPass)
{
    // The check sits in the loop condition, so a null material raises before any pass, and a count
    // of zero draws nothing.
    for (int32_t pass = 0; pass < RequiredEngineObject(material)->get_passCount(); ++pass)
    {
        // The pass is set before the vertices are emitted, because they are drawn with the pass
        // last set.
        material->SetPass(pass);
        drawPass();
    }
}

// The corners (left, bottom), (right, bottom), (right, top), (left, top), with the texture's
// vertical axis running opposite to the quad's.
void Corners(float left, float right, float bottom, float top, float depth)
{
    // A texture coordinate applies to the vertices after it, so each one comes before its corner.
    GL::TexCoord2(0.0f, 1.0f);
    GL::Vertex3(left, bottom, depth);
    GL::TexCoord2(1.0f, 1.0f);
    GL::Vertex3(right, bottom, depth);
    GL::TexCoord2(1.0f, 0.0f);
    GL::Vertex3(right, top, depth);
    GL::TexCoord2(0.0f, 0.0f);
    GL::Vertex3(left, top, depth);
}

void TargetWithSource(Texture* source, RenderTexture* destination, Material* material)
{
    // The target changes before the material is checked, so a null material raises with the
    // destination already active.
    RenderTexture::set_active(destination);
    RequiredEngineObject(material)->SetTexture(KestromStringFromUTF8("_MainTex"), source);
}
} // namespace

KestromClass* ImageEffectDrawing::ManagedClass()
{
    // Built on the first call and kept, so later calls return the same class. LogNotice is bound
    // under the managed name Start, and the attribute asks for a Camera beside the behaviour.
    static KestromClass* s_Class = ManagedClassDefinition<ImageEffectDrawing>(
                                       GamePluginsImage(), "", "ImageEffectDrawing", ManagedClassOf<MonoBehaviour>())
                                       .Method<&ImageEffectDrawing::DrawQuad>("DrawQuad")
                                       .Method<&ImageEffectDrawing::DrawFarQuad>("DrawFarQuad")
                                       .Method<&ImageEffectDrawing::DrawBorder>("DrawBorder")
                                       .Method<&ImageEffectDrawing::LogNotice>("Start")
                                       .Attribute(OrvixEngine::RequiredComponentsAttribute::New(TypeOf<Camera>()))
                                       .Done();
    return s_Class;
}

void ImageEffectDrawing::DrawQuad(Texture* source, RenderTexture* destination, Material* material, float x1, float x2,
                                  float y1, float y2)
{
    TargetWithSource(source, destination, material);
    WithPushedMatrices(
        [&]
        {
            // In this projection the target spans 0 to 1 both ways, so x1 = 0, x2 = 1, y1 = 0, y2
            // = 1 fills it.
            GL::LoadOrtho();
            EachPass(material,
                     [&]
                     {
                         GL::Begin(GL::QUADS);
                         Corners(x1, x2, y1, y2, kQuadDepth);
                         GL::End();
                     });
        });
}

void ImageEffectDrawing::DrawFarQuad(Texture* source, RenderTexture* destination, Material* material, Camera* camera,
                                     float distance)
{
    TargetWithSource(source, destination, material);
    WithPushedMatrices(
        [&]
        {
            if (!EngineObjectExists(camera))
                RaiseNullReference();
            // With an identity model-view the vertices are in camera space, where a negative z
            // lies in front of the camera.
            GL::LoadIdentity();
            GL::LoadProjectionMatrix(camera->get_projectionMatrix());
            // The field of view is vertical and in degrees, so half of it is turned into radians.
            // At 90 degrees, distance 10 and aspect 1.5, the tangent is 1, h is 10 and w is 15.
            const float halfAngle = camera->get_fieldOfView() * 0.5f * 0.017453292f;
            const float h = distance * (std::sin(halfAngle) / std::cos(halfAngle));
            const float w = camera->get_aspect() * h;
            EachPass(material,
                     [&]
                     {
                         GL::Begin(GL::QUADS);
                         Corners(-w, w, -h, h, -distance);
                         GL::End();
                     });
        });
}

void ImageEffectDrawing::DrawBorder(RenderTexture* destination, Material* material)
{
    RenderTexture::set_active(destination);
    WithPushedMatrices(
        [&]
        {
            GL::LoadOrtho();
            if (!EngineObjectExists(destination))
                RaiseNullReference();
            // One pixel as a share of the target: a width of 256 gives 1/256. The null check must
            // come before these reads.
            const float x = 1.0f / float(destination->get_width());
            const float y = 1.0f / float(destination->get_height());
            EachPass(material,
                     [&]
                     {
                         GL::Begin(GL::QUADS);
                         // Left, right, bottom and top strips in one batch. They overlap at the
                         // corners, so a blending pass touches those four pixels twice.
                         Corners(0.0f, x, 0.0f, 1.0f, kQuadDepth);
                         Corners(1.0f - x, 1.0f, 0.0f, 1.0f, kQuadDepth);
                         Corners(0.0f, 1.0f, 0.0f, y, kQuadDepth);
                         Corners(0.0f, 1.0f, 1.0f - y, 1.0f, kQuadDepth);
                         GL::End();
                     });
        });
}

void ImageEffectDrawing::LogNotice()
{
    Debug::LogMessage(&KestromStringFromUTF8(kDrawingNotice)->object);
}

namespace
{
const KestromImageRegistrar s_ImageEffectDrawingRegistrar([] { ImageEffectDrawing::ManagedClass(); });
} // namespace
