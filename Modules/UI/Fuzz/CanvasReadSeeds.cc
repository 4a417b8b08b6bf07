// Writes the canvas fuzzer's seed corpus with the objects' own writers: an overlay canvas, a camera
// canvas with extra channels, a canvas group and a canvas renderer, each for both readers.
// Usage: CanvasReadSeeds <folder>.
#include <cstdio>
#include <string>

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/Fuzz/CanvasFuzzSupport.h"
#include "Runtime/Core/Fuzz/FuzzSeedFiles.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Makes four objects, fills in a few fields and writes each one twice, which gives eight seeds. An
// object is serialized once, and its two seeds differ only in the first byte, the mode that the
// fuzzer strips off before it hands the rest to the reader. A wrong argument count returns 2
// before anything is created.
void WriteSeeds(const std::string& folder, const std::string& name, CanvasFuzzKind kind, Object& object)
{
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(object, 0);
    for (bool safe : {false, true})
    {
        dynamic_array<uint8_t> seed(kMemTempAlloc);
        // Canvas seeds start with 0 or 1, group seeds with 2 or 3, renderer seeds with 4 or 5. The
        // fuzzer undoes this with a shift and a modulo: 5 gives the tree reader and 5 >> 1 = 2,
        // the renderer.
        seed.push_back(CanvasFuzzMode(safe, kind));
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        WriteFuzzSeed(folder, name + (safe ? "-tree" : "-binary"), seed);
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    CanvasFuzzScope scope;

    UI::Canvas* overlay = static_cast<UI::Canvas*>(scope.NewRecord(kFuzzCanvas));
    overlay->m_RenderMode = UI::kCanvasScreenSpaceOverlay;
    overlay->m_SortingOrder = 5;
    WriteSeeds(folder, "overlay", kFuzzCanvas, *overlay);

    UI::Canvas* camera = static_cast<UI::Canvas*>(scope.NewRecord(kFuzzCanvas));
    camera->m_RenderMode = UI::kCanvasScreenSpaceCamera;
    camera->m_PlaneDistance = 10.0f;
    // 25 is 1 + 8 + 16, so bits 0, 3 and 4 are set.
    camera->m_AdditionalShaderChannelsFlag = 25;
    camera->m_PixelPerfect = true;
    WriteSeeds(folder, "camera", kFuzzCanvas, *camera);

    UI::CanvasGroup* group = static_cast<UI::CanvasGroup*>(scope.NewRecord(kFuzzCanvasGroup));
    group->m_Alpha = 0.5f;
    group->m_IgnoreParentGroups = true;
    WriteSeeds(folder, "group", kFuzzCanvasGroup, *group);

    Object* renderer = scope.NewRecord(kFuzzCanvasRenderer);
    WriteSeeds(folder, "renderer", kFuzzCanvasRenderer, *renderer);

    // The objects go before the scope does, because its destructor deletes the registry they were
    // made in.
    for (Object* object :
         {renderer, static_cast<Object*>(group), static_cast<Object*>(camera), static_cast<Object*>(overlay)})
        scope.Destroy(object);
    return 0;
}
