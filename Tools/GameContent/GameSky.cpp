// The chapters' sky materials and the cameras' fitter, framing and sky box.
#include "Tools/GameContent/GameSky.h"

#include "Game/Scripts/Screens/CameraFraming.h"
#include "Game/Scripts/Screens/ViewportFitter.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Lighting/Sky/Skybox.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameScriptList.h"

using namespace DemoAuthoring;

namespace
{
// The shared assets' local IDs of the chapters' skies.
const int64_t kFirstSkyLocalID = 930;
// A chapter's place in the table below is its number everywhere here: AddChapterSkies stores entry
// i at kFirstSkyLocalID + i, AttachCameraFraming fetches it by the same sum, and ChapterOfLevel
// returns that index. Reordering the entries changes which sky a level shows.
struct ChapterSky
{
    const char* name;
    ColorRGBA top;
};
// c1 a morning blue, c2 an evening violet; each pales towards the bottom.
const ChapterSky kChapterSkies[] = {{"Sky c1", ColorRGBA(0.36f, 0.6f, 0.86f, 1.0f)},
                                    {"Sky c2", ColorRGBA(0.5f, 0.36f, 0.7f, 1.0f)}};

// The names are compared as text, so the level number needs its two digits: "L03" gives 0 and
// "L04" gives 1, but "L3" would also give 1, since '3' sorts after '0'.
int ChapterOfLevel(const std::string& level)
{
    return level <= "L03" ? 0 : 1;
}
} // namespace

bool AddChapterSkies(DemoFile& shared)
{
    Shader* shader = MakeExtraResourcesShader(shared, "Skybox/Gradient", "the chapters' skies");
    if (shader == nullptr)
        return false;
    shared.KeepUntilWritten(shader);
    FastPropertyName color;
    color.Init("_Color");
    for (size_t i = 0; i < std::size(kChapterSkies); ++i)
    {
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetName(kChapterSkies[i].name);
        material->SetColor(color, kChapterSkies[i].top);
        AddMadeObjects(shared, {{material, kFirstSkyLocalID + int64_t(i)}});
    }
    return true;
}

bool AttachCameraFraming(DemoFile& level, int32_t sharedFile, GameObject& cameraObject, Camera& camera,
                         const std::string& levelName, int64_t firstID)
{
    // Every return of false comes before the camera or its object is touched, so a failure leaves
    // both as they were.
    const int64_t fitterScript = GameScriptLocalIDOf("ViewportFitter");
    const int64_t framingScript = GameScriptLocalIDOf("CameraFraming");
    if (fitterScript < 0 || framingScript < 0)
        return false;
    MonoBehaviour* fitterBehaviour = MakeScriptBehaviour(level, fitterScript);
    MonoBehaviour* framingBehaviour = MakeScriptBehaviour(level, framingScript);
    CameraFraming* framing = MakeStoredInstance<CameraFraming>(*framingBehaviour);
    if (MakeStoredInstance<ViewportFitter>(*fitterBehaviour) == nullptr || framing == nullptr)
        return false;
    // The materials are fetched by local ID through the shared file's index, so AddChapterSkies
    // has to store them at these same IDs. They join the framing's list in chapter order.
    Material* skies[std::size(kChapterSkies)] = {};
    for (size_t i = 0; i < std::size(kChapterSkies); ++i)
    {
        skies[i] = GameFileObject<Material>(level, sharedFile, kFirstSkyLocalID + int64_t(i));
        framing->skyboxes->Add(GameWrapperOf<OrvixEngine::Material>(*skies[i]));
    }
    // The sky box shows the chapter's sky from the first frame; the framing picks it again when it
    // refreshes.
    Skybox* skybox = Produce<Skybox>();
    skybox->SetDefaultValues();
    skybox->SetMaterial(skies[ChapterOfLevel(levelName)]);
    // The sky box component alone is not enough: the camera draws it when its clear flags ask for
    // a sky box.
    camera.SetClearFlags(Camera::kClearSkybox);
    AttachDetached(level, cameraObject,
                   {{skybox, firstID}, {framingBehaviour, firstID + 1}, {fitterBehaviour, firstID + 2}});
    return true;
}
