// The main camera's place, field of view, sky box, zoom and smooth moves.
#include "Game/Scripts/Screens/CameraFraming.h"

#include <string>

#include "Game/Scripts/Common/Easing.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/SceneFlow.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Light.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Screen.h"
#include "Runtime/Mono/ManagedApi/CoreModule/TimeAndRandom.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Camera;
using OrvixEngine::Mathf;
using OrvixEngine::Vector2;
using OrvixEngine::Vector3;

namespace
{
// The play area is 38 units across a 960- or 1152-pixel-wide layout.
const float kUnitsAcross = 38.0f;
// Gives 38 pixels per unit on a screen 960 pixels wide, and in proportion on others; the wide
// layout reaches the same scale at 1152 pixels.
const float kNarrowLayoutWidth = 960.0f;
const float kWideLayoutWidth = 1152.0f;
// Where the alternative framing looks when it names no offset of its own.
const Vector3 kAltFramingPosition = {12.631579f, -8.421053f, -10.0f};
const float kCameraZ = -10.0f;

void LogError(const std::string& text)
{
    OrvixEngine::Debug::LogErrorMessage(&KestromStringFromUTF8(text.c_str())->object);
}
} // namespace

KestromClass* CameraFraming::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<CameraFraming>(GameImage(), "", "CameraFraming",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&CameraFraming::skyboxes>("skyboxes")
                                       .Field<&CameraFraming::fixedSkybox>("fixedSkybox")
                                       .Field<&CameraFraming::skyboxIndex>("skyboxIndex")
                                       .Field<&CameraFraming::altZoom>("altZoom")
                                       .Field<&CameraFraming::offset>("offset")
                                       .Field<&CameraFraming::altFraming>("altFraming")
                                       .Field<&CameraFraming::zoom>("zoom")
                                       .Field<&CameraFraming::lift>("lift", kKestromFieldPrivate)
                                       .Field<&CameraFraming::moving>("moving", kKestromFieldPrivate)
                                       .Field<&CameraFraming::moveFrom>("moveFrom", kKestromFieldPrivate)
                                       .Field<&CameraFraming::moveTo>("moveTo", kKestromFieldPrivate)
                                       .Field<&CameraFraming::moveElapsed>("moveElapsed", kKestromFieldPrivate)
                                       .Field<&CameraFraming::moveDuration>("moveDuration", kKestromFieldPrivate)
                                       .Method<&CameraFraming::Construct>(".ctor")
                                       .Method<&CameraFraming::Apply>("Apply")
                                       .Method<&CameraFraming::Refresh>("Refresh")
                                       .Method<&CameraFraming::SetZoom>("SetZoom")
                                       .Method<&CameraFraming::UpdateZoom>("UpdateZoom")
                                       .Method<&CameraFraming::ResetZoom>("ResetZoom")
                                       .Method<&CameraFraming::get_Zoom>("get_Zoom")
                                       .Method<&CameraFraming::get_Lift>("get_Lift")
                                       .Method<&CameraFraming::set_Lift>("set_Lift")
                                       .Method<&CameraFraming::MoveBy>("MoveBy")
                                       .Method<&CameraFraming::Update>("Update")
                                       .Method<&CameraFraming::FovForSize>("FovForSize")
                                       .Method<&CameraFraming::DistanceForSize>("DistanceForSize")
                                       .Done();
    return s_Class;
}

void CameraFraming::Construct()
{
    skyboxes = ManagedList<OrvixEngine::Material>::New();
    altZoom = 0.5f;
    zoom = 1.0f;
    moveDuration = 1.0f;
}

// Picks the scale by aspect ratio. 1920 x 1080 (1.78) uses the wide layout: 1920 * 38 / 1152 =
// 63.33 pixels per unit, lift 0. 1024 x 768 (4:3) uses the narrow one: 1024 * 38 / 960 = 40.53,
// lift 1. At 3:2 the divisor changes from 960 to 1152, so the scale steps there, while the lift
// runs smoothly down to 0. The height must not be zero.
FramingScale CameraFraming::ScaleFor(int32_t width, int32_t height)
{
    const float w = float(width);
    const float h = float(height);
    const float aspect = w / h;
    // Outside the two limits the height times the limit ratio stands in for the width, which fixes
    // the number of units shown vertically: 960 / (38 * 4/3), about 18.9, on narrower screens and
    // 1152 / (38 * 1.8), about 16.8, on wider ones. At the limit itself the product equals the
    // width, so the scale does not jump.
    if (aspect < CameraFraming::kNarrowAspect)
        return {h * CameraFraming::kNarrowAspect * kUnitsAcross / kNarrowLayoutWidth, 1.0f};
    if (aspect > CameraFraming::kWideAspect)
        return {h * CameraFraming::kWideAspect * kUnitsAcross / kWideLayoutWidth, 0.0f};
    // An aspect of 1.4 gives 1 - 0.0667 / 0.1667, a lift of 0.6.
    if (aspect < 1.5f)
        // 1 at 4:3, falling to 0 at 3:2.
        return {w * kUnitsAcross / kNarrowLayoutWidth, 1.0f + (aspect - CameraFraming::kNarrowAspect) / -0.16666663f};
    return {w * kUnitsAcross / kWideLayoutWidth, 0.0f};
}

float CameraFraming::FovForSize(float size, float distance)
{
    // Half the size over the distance is the tangent of half the angle; the last factor turns
    // radians into degrees. Size 20 at distance 10 gives 2 * 45 = 90 degrees.
    return 2.0f * Mathf::ArcTan(size * 0.5f / distance) * 57.29578f;
}

// The inverse of FovForSize: at 90 degrees, size 20 needs a distance of 10. It reads the main
// camera's current field of view, which Apply changes with the zoom, so an answer holds until the
// next Apply.
float CameraFraming::DistanceForSize(float size, float* halfSize)
{
    const float fov = NotNull(Camera::get_main())->get_fieldOfView();
    *halfSize = size * 0.5f;
    return size * 0.5f / Mathf::TanRadians(fov * 0.5f * 0.017453292f);
}

void CameraFraming::Apply(bool keepPosition)
{
    const int32_t height = OrvixEngine::Screen::get_height();
    const FramingScale scale = ScaleFor(OrvixEngine::Screen::get_width(), height);
    // Stored before the camera test, so get_Lift is up to date even when there is no main camera
    // to place.
    lift = scale.lift;
    Camera* main = Camera::get_main();
    if (!OrvixEngine::Object::op_Implicit(main))
        return;
    OrvixEngine::Transform* transform = main->get_transform();
    if (altFraming)
    {
        // The alternative framing brings its own zoom on each Apply, so while it is on, a value
        // given to SetZoom or ResetZoom is replaced here.
        zoom = altZoom;
        if (!keepPosition)
        {
            // A zero offset counts as no offset and selects the built-in position.
            const bool hasOffset = Vector2::OperatorNotEqual(offset, Vector2{0.0f, 0.0f});
            transform->set_position(
                hasOffset ? Vector3{offset.x, offset.y + lift, kCameraZ}
                          : Vector3{kAltFramingPosition.x, lift + kAltFramingPosition.y, kAltFramingPosition.z});
        }
    }
    else if (!keepPosition)
    {
        transform->set_position({0.0f, lift, kCameraZ});
    }
    // Must follow the placement, since the distance is read back from the camera's z, with the
    // play area taken to lie at z = 0. On 1920 x 1080 at zoom 1 the view is 1080 / 63.33 = 17.05
    // units high, which from 10 units away needs about 81 degrees. Zoom 2 halves the height shown.
    // The zoom must not be zero.
    main->set_fieldOfView(FovForSize(float(height) / scale.pixelsPerUnit / zoom, -transform->get_position().z));
    // Placing the camera cancels a running move; otherwise Update would carry on along the old
    // path.
    if (!keepPosition)
        moving = false;
}

int32_t CameraFraming::CurrentSkyboxIndex()
{
    SceneFlow* flow = SceneFlow::get_Instance();
    // With no scene flow, or nothing current in it, the first sky box is chosen.
    if (flow == nullptr || flow->Current() == nullptr)
        return 0;
    return NotNull(LevelCatalog::get_Instance())->IndexOfChapter(flow->Current()->get_Chapter()->name);
}

void CameraFraming::Refresh(bool keepPosition)
{
    if (!OrvixEngine::Object::op_Implicit(this) || !OrvixEngine::Object::op_Implicit(get_gameObject()))
        return;
    int32_t index = fixedSkybox ? skyboxIndex : CurrentSkyboxIndex();
    const int32_t count = skyboxes != nullptr ? skyboxes->Count() : 0;
    bool haveSky = true;
    if (index >= count)
    {
        // With three sky boxes, index 5 is logged and falls back to 2, the last one. With an empty
        // list the index becomes -1, and haveSky keeps it from being used.
        LogError("There is no sky box for index " + std::to_string(index));
        // An empty list keeps whatever sky the camera has instead of failing before the framing.
        haveSky = count > 0;
        index = count - 1;
    }
    if (haveSky)
        NotNull(get_gameObject()->GetComponent<OrvixEngine::Skybox>())->set_material((*skyboxes)[index]);
    Apply(keepPosition);
}

void CameraFraming::SetZoom(float value)
{
    // Keeps the position, so a tween can call this on each step without disturbing a running move.
    // ResetZoom passes false instead, which puts the camera back in its place and ends the move.
    zoom = value;
    Refresh(true);
}

void CameraFraming::ResetZoom()
{
    zoom = 1.0f;
    Refresh(false);
}

// Starts from wherever the camera is now, so a call during a move drops the rest of the old one.
// Depth is kept. The returned target is where the camera will be once Update has finished the
// move.
Vector3 CameraFraming::MoveBy(Vector2 by, float duration)
{
    moving = true;
    moveFrom = get_transform()->get_position();
    moveTo = Vector3::OperatorAdd(moveFrom, Vector3{by.x, by.y, 0.0f});
    moveDuration = duration;
    moveElapsed = 0.0f;
    return moveTo;
}

void CameraFraming::Update()
{
    if (!moving)
        return;
    OrvixEngine::Transform* transform = get_transform();
    // Ends a move that has nowhere to go, such as one by a zero offset, without waiting out its
    // duration.
    if (Vector3::OperatorEqual(transform->get_position(), moveTo))
    {
        moving = false;
        return;
    }
    moveElapsed += OrvixEngine::Time::get_deltaTime();
    // A zero duration gives infinity, or NaN if the frame time is zero as well. Both fail the test
    // below, so the camera jumps straight to the target.
    const float t = moveElapsed / moveDuration;
    if (t < 1.0f)
        transform->set_position(Easing::EvaluateVector3(1, moveFrom, moveTo, t));
    else
    {
        // Set outright, so the move ends exactly on the target even when the last frame overshoots
        // the duration.
        transform->set_position(moveTo);
        moving = false;
    }
}

namespace
{
const KestromImageRegistrar s_CameraFramingRegistrar([] { CameraFraming::ManagedClass(); });
} // namespace
