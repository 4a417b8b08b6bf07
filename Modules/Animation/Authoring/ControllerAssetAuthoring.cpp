#include "Modules/Animation/Authoring/ControllerAssetAuthoring.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"

bool AuthorAnimatorController(const AuthoredController& authored, const std::vector<AnimationClip*>& clips,
                              AnimatorController& controller, std::string* error)
{
    CompiledController compiled;
    if (!CompileController(authored, compiled, error))
        return false;
    // The stored size reserves one block that holds the whole constant when it is read back: its
    // stream size is an upper bound of the records' bytes plus their alignment.
    const motivra::testing::BlobBytes bytes = motivra::testing::WriteBlob(*compiled.constant, compiled.arena.get());
    controller.SetControllerConstant(*compiled.constant, uint32_t(bytes.size() * 2));
    controller.GetStringTable().clear();
    for (const auto& name : compiled.names)
        controller.GetStringTable().emplace(name.first, core::string(name.second.c_str()));
    AnimationClipVector& list = controller.GetClipsForEditing();
    list.clear();
    for (AnimationClip* clip : clips)
        list.push_back(PPtr<AnimationClip>(clip));
    return true;
}
