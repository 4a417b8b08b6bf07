// The piece cutter: start-up, the guide, the per-frame drag, and the two cut tasks.
#include "Game/Scripts/Cutting/PieceCutter.h"

#include <string>
#include <vector>

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Cutting/CutGuide.h"
#include "Game/Scripts/Cutting/CutInputFactory.h"
#include "Game/Scripts/Cutting/CutLogic.h"
#include "Game/Scripts/Cutting/PointerInput.h"
#include "Game/Scripts/Cutting/SnapCutInput.h"
#include "Game/Scripts/Geometry/PolygonMath.h"
#include "Game/Scripts/Pieces/CutInterfaces.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedException.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::GameObject;

using OrvixEngine::Rigidbody2D;

// Turns a pointer drag over a piece into a cut that replaces the piece with two copies. Initialize
// makes the input, hooks the shape's events and builds the guide; Update then validates the drag
// each frame, shows the preview and calls StartCut on a complete release. StartCut tells the
// listeners and starts a CutSplitTask, which waits a frame, clones the piece, lets the cut targets
// shape the copies and destroys the old piece, or destroys the copies if something throws. Each
// copy that has a cutter then gets a PostCutCheckTask, which removes the cutter if preset mode has
// no cuts left.
const char* const PieceCutter::kNoShapeBefore = "PieceCutter on ";
const char* const PieceCutter::kNoShapeAfter = " has no shape to cut";
const char* const PieceCutter::kCutCancelled = "The cut was cancelled: ";

namespace
{
void LogCutterLine(const std::string& text)
{
    OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8(text.c_str())->object);
}

// The span looks into the list's own storage, so it is valid only until the list grows or is
// collected. Its length comes from get_Count, since the backing array may be longer than the part
// in use.
std::span<const PresetCut> CutsOf(const ManagedValueList<PresetCut>* list)
{
    if (list == nullptr || list->get_Count() == 0)
        return {};
    return {list->_items->Elements(), size_t(list->get_Count())};
}

ManagedValueList<PresetCut>* ListOf(const std::vector<PresetCut>& cuts)
{
    // The size is only a starting capacity that spares regrowth; the entries are appended by Add.
    ManagedValueList<PresetCut>* list = ManagedValueList<PresetCut>::New(int32_t(cuts.size()));
    for (const PresetCut& cut : cuts)
        list->Add(cut);
    return list;
}

template <class T> ManagedArray<T*>* OnPieceAndActiveChildren(GameObject* piece)
{
    // The false leaves out inactive children, so a switched-off part of the piece is neither
    // notified nor cut.
    return piece->GetComponentsInChildrenArray<T>(false);
}

// A task's enumerator that waits one frame, then runs its work once.
template <class Work> bool OneFrameLater(int32_t& step, KestromObject*& current, Work work)
{
    // A null current value is what the coroutine runner sees as a wait until the next frame.
    current = nullptr;
    if (step == 0)
    {
        // Traced: the first call moves step from 0 to 1 and returns true, the second moves it to
        // 2, runs the work and returns false, and later calls return false without working.
        step = 1;
        return true;
    }
    if (step == 1)
    {
        // The step moves on before the work runs, so work that throws cannot be started a second
        // time.
        step = 2;
        work();
    }
    return false;
}

template <class T, class Call> void ForEach(ManagedArray<T*>* components, Call call)
{
    // The array is a snapshot taken by the caller; components added by a callback are not visited
    // in this pass.
    for (size_t i = 0; i < components->Length(); ++i)
        if (components->Elements()[i] != nullptr)
            call(components->Elements()[i]);
}
} // namespace

KestromClass* PieceCutter::ManagedClass()
{
    const uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class = []
    {
        // The engine finds its callbacks by name, so Initialize is recorded as Start and Teardown
        // as OnDestroy. Renaming the strings would stop the calls, while renaming the C++ methods
        // would not.
        KestromClass* klass = ManagedClassDefinition<PieceCutter>(GameImage(), "", "PieceCutter",
                                                                  ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                  .Field<&PieceCutter::linePrefab>("linePrefab")
                                  .Field<&PieceCutter::startMarkerPrefab>("startMarkerPrefab")
                                  .Field<&PieceCutter::endMarkerPrefab>("endMarkerPrefab")
                                  .Field<&PieceCutter::shape>("shape")
                                  .Field<&PieceCutter::preview>("preview")
                                  .Field<&PieceCutter::presetMode>("presetMode")
                                  .Field<&PieceCutter::subdivisions>("subdivisions")
                                  .Field<&PieceCutter::presetCuts>("presetCuts")
                                  .Field<&PieceCutter::presetLinePrefab>("presetLinePrefab")
                                  .Field<&PieceCutter::showGuide>("showGuide")
                                  .Field<&PieceCutter::ready>("ready", kPrivate)
                                  .Field<&PieceCutter::input>("input", kPrivate)
                                  .Field<&PieceCutter::guide>("guide", kPrivate)
                                  .Field<&PieceCutter::dragSoundPlayed>("dragSoundPlayed", kPrivate)
                                  .Field<&PieceCutter::presetRatio>("presetRatio", kPrivate)
                                  .Field<&PieceCutter::areaRatio>("areaRatio", kPrivate)
                                  .Field<&PieceCutter::presetDisplay>("presetDisplay", kPrivate)
                                  .Field<&PieceCutter::dragSound>("dragSound")
                                  .Field<&PieceCutter::cutSound>("cutSound")
                                  .Field<&PieceCutter::locked>("locked", kPrivate)
                                  .Field<&PieceCutter::cutting>("cutting", kPrivate)
                                  .Method<&PieceCutter::Construct>(".ctor")
                                  .Method<&PieceCutter::Initialize>("Start")
                                  .Method<&PieceCutter::Update>("Update")
                                  .Method<&PieceCutter::Teardown>("OnDestroy")
                                  .Method<&PieceCutter::BuildGuide>("BuildGuide")
                                  .Method<&PieceCutter::OnShapeScaled>("OnShapeScaled")
                                  .Method<&PieceCutter::OnShapeRatioSet>("OnShapeRatioSet")
                                  .Method<&PieceCutter::SetPresetCuts>("SetPresetCuts")
                                  .Method<&PieceCutter::StartCut>("StartCut")
                                  .Method<&PieceCutter::IsLocked>("IsLocked")
                                  .Method<&PieceCutter::SetLocked>("SetLocked")
                                  .Method<&PieceCutter::IsCutting>("IsCutting")
                                  .Method<&PieceCutter::GetMeshCenter>("GetMeshCenter")
                                  .Method<&PieceCutter::GetWorldCenter>("GetWorldCenter")
                                  .Method<&PieceCutter::NotifySibling>("NotifySibling")
                                  .Done();
        // The guide lives on the native heap, which the garbage collector does not free, so the
        // class needs a finalizer to release it.
        klass->finalizer = &PieceCutter::Finalize;
        return klass;
    }();
    return s_Class;
}

void PieceCutter::Construct()
{
    // These are the values a cutter has before anything else is set. Both ratios start at 1, so
    // their quotient leaves preset cuts unscaled until the shape reports otherwise.
    preview = CutPreview::New();
    subdivisions = 1;
    presetCuts = ManagedValueList<PresetCut>::New(0);
    presetRatio = 1.0;
    areaRatio = 1.0;
    dragSound = SoundPlayer::New();
    cutSound = SoundPlayer::New();
}

void PieceCutter::Finalize(KestromObject* object)
{
    PieceCutter* cutter = static_cast<PieceCutter*>(object);
    // The field is an untyped pointer; the cast is needed for the CutGuide destructor to run.
    // Deleting null is allowed, so a cutter that never built a guide needs no test.
    delete static_cast<CutGuide*>(cutter->guide);
    cutter->guide = nullptr;
}

void PieceCutter::Initialize()
{
    // Leaving here keeps ready false, which turns Update and StartCut into no-ops for this cutter.
    if (!OrvixEngine::Object::op_Implicit(shape))
    {
        LogCutterLine(kNoShapeBefore + KestromStringToUTF8(get_gameObject()->get_name()) + kNoShapeAfter);
        return;
    }
    KestromObject* made =
        GameServices::get_CutInputs()->Create(get_gameObject(), CutInputFactory::kSnapMode, shape->get_Mesh());
    // An object that does not implement ICutInput is dropped. Update then does nothing, but ready
    // is still set below, so StartCut can still be called from code.
    input = ManagedAs<ICutInput>(made) != nullptr ? made : nullptr;
    preview->Init(get_gameObject(), linePrefab, startMarkerPrefab, endMarkerPrefab);
    // From here on a change to the shape's scale or ratio rebuilds the guide through these two
    // handlers.
    shape->add_Scaled(ManagedDelegateTo<ShapeScaledHandler, &PieceCutter::OnShapeScaled>(this));
    shape->add_RatioSet(ManagedDelegateTo<ShapeRatioHandler, &PieceCutter::OnShapeRatioSet>(this));
    // A shape without a ratio keeps the 1 set by Construct.
    if (shape->get_HasRatio())
        presetRatio = shape->get_Ratio();
    const PolygonPath* path = NotNull(NotNull(shape->get_Mesh())->get_Path());
    // The share of the reference area this piece still has: an area of 30 against a reference of
    // 120 gives 0.25.
    areaRatio = path->get_Area() / path->get_ReferenceArea();
    BuildGuide();
    // Set last, because Update dereferences the guide that BuildGuide has just made.
    ready = true;
}

void PieceCutter::Update()
{
    if (!ready || input == nullptr)
        return;
    CutResult result{};
    // The input is advanced before it is asked anything, so the dragging and released answers
    // below belong to this frame.
    IPointerInput::TickOf(input);
    bool shown = false;
    // Path and guide are fetched anew each frame and not kept, since BuildGuide deletes the old
    // guide when the shape or the presets change.
    const PolygonPath& path = *NotNull(NotNull(shape->get_Mesh())->get_Path());
    const CutGuide& cutGuide = *NotNull(static_cast<const CutGuide*>(guide));
    if (IPointerInput::IsDraggingOf(input))
    {
        // Plays the sound once per drag; the flag is lowered again on release.
        if (!dragSoundPlayed)
        {
            dragSound->PlayRandomClip();
            dragSoundPlayed = true;
        }
        // A valid result is shown whatever its status, so the player also sees a cut that is not
        // yet complete.
        if (CutLogic::ValidateCut(input, path, presetMode, cutGuide, result))
        {
            preview->Show(result.status, result.start, result.end);
            shown = true;
        }
    }
    if (IPointerInput::IsReleasedOf(input))
    {
        dragSoundPlayed = false;
        // Validated again for the release itself, as the drag branch may not have run this frame.
        // Only a Complete status cuts; a release with another status just ends the drag.
        if (CutLogic::ValidateCut(input, path, presetMode, cutGuide, result) && result.status == CutStatus::Complete)
        {
            preview->Hide();
            StartCut(result.start.x, result.start.y, result.end.x, result.end.y);
            return;
        }
    }
    // Reached with shown false when there is no drag or no valid cut, so an old preview does not
    // stay on screen.
    if (!shown)
        preview->Hide();
}

void PieceCutter::Teardown()
{
    // Null when Initialize stopped early or made no usable input, and also after a first Teardown,
    // so the input is disposed of at most once.
    if (input == nullptr)
        return;
    IPointerInput::DisposeOf(input);
    input = nullptr;
}

void PieceCutter::BuildGuide()
{
    // The mesh and path are checked before the old guide is touched, so a missing one leaves the
    // current guide in place.
    const PolygonPath& path = *NotNull(NotNull(shape->get_Mesh())->get_Path());
    // Allocated before the old guide is deleted: if the allocation throws, the field still points
    // to a live guide.
    CutGuide* rebuilt = new CutGuide();
    delete static_cast<CutGuide*>(guide);
    guide = rebuilt;
    rebuilt->FromPath(path.get_Points());
    // Free cutting gets its snap points by subdividing the edges, preset cutting from the preset
    // list. Preset mode with a null list adds neither.
    if (!presetMode)
        rebuilt->Subdivide(subdivisions, kMinEdgeLength);
    else if (presetCuts != nullptr)
    {
        // The cuts are filtered at the piece's size relative to the size they were made for: an
        // areaRatio of 0.25 with a presetRatio of 0.5 passes 0.5. The result replaces the list, so
        // a cut dropped here is also gone for later rebuilds, and PostCutCheckTask can tell from
        // the count that nothing is left.
        presetCuts = ListOf(CutLogic::FilterPresetCuts(path, CutsOf(presetCuts), areaRatio / presetRatio));
        rebuilt->AddPresetCuts(CutsOf(presetCuts));
        // The display is made once and given the new list on each rebuild.
        if (presetDisplay == nullptr)
            presetDisplay = PresetCutDisplay::New();
        presetDisplay->Init(presetCuts, presetLinePrefab);
        presetDisplay->Show(shape->get_gameObject());
    }
    // Must follow both branches, since each of them may add snap points to the guide.
    rebuilt->SortSnapPoints();
    if (showGuide)
        rebuilt->Show(get_gameObject());
}

void PieceCutter::OnShapeScaled(KestromObject*, ShapeScaledArgs* args)
{
    // Updates only the area share; presetRatio stays as it was, so the quotient used for the
    // preset filter changes with the scale.
    areaRatio = NotNull(args)->get_Ratio();
    BuildGuide();
}

void PieceCutter::OnShapeRatioSet(KestromObject*, ShapeRatioArgs* args)
{
    presetRatio = NotNull(args)->get_Ratio();
    BuildGuide();
}

void PieceCutter::SetPresetCuts(ManagedValueList<PresetCut>* cuts)
{
    // The caller's list is held only until BuildGuide, which in preset mode puts a filtered copy
    // in its place and leaves the caller's entries alone.
    presetCuts = cuts;
    BuildGuide();
}

void PieceCutter::StartCut(float startX, float startY, float endX, float endY)
{
    // A cutter that is not ready or is locked ignores the request silently: no listener is told
    // and no task starts.
    if (!ready || locked)
        return;
    // Listeners hear of the cut while the piece is still whole, one frame before the copies exist.
    ForEach(OnPieceAndActiveChildren<ICutStartListener>(get_gameObject()),
            [](ICutStartListener* listener) { ICutStartListener::OnCutStarted(listener); });
    // Raised before the task starts and lowered by Split, so IsCutting covers the frame of
    // waiting.
    cutting = true;
    StartCoroutine(CutSplitTask::New(this, Vector2{startX, startY}, Vector2{endX, endY}));
}

Vector2 PieceCutter::GetMeshCenter()
{
    return PolygonMath::MeshCentroid(NotNull(get_gameObject()->GetComponent<OrvixEngine::MeshFilter>())->get_mesh());
}

Vector2 PieceCutter::GetWorldCenter()
{
    const Vector2 center = GetMeshCenter();
    // The mesh centre is in the piece's local space; TransformPoint applies its position, rotation
    // and scale. The depth goes in as 0 and is dropped from the result.
    const OrvixEngine::Vector3 world = get_transform()->TransformPoint(OrvixEngine::Vector3{center.x, center.y, 0});
    return {world.x, world.y};
}

void PieceCutter::NotifySibling(GameObject* piece, GameObject* other)
{
    // Looks at the piece itself and not its children, unlike the start notice in StartCut.
    ForEach(piece->GetComponentsArray<ICutListener>(),
            [other](ICutListener* listener) { ICutListener::OnSiblingCreated(listener, other); });
}

KestromClass* CutSplitTask::ManagedClass()
{
    const uint32_t kPrivate = kKestromFieldPrivate;
    // Implementing the runtime's enumerator interface is what allows StartCoroutine to step this
    // task through MoveNext.
    static KestromClass* s_Class = ManagedClassDefinition<CutSplitTask>(GameImage(), "", "CutSplitTask", nullptr)
                                       .Field<&CutSplitTask::pieceA>("pieceA", kPrivate)
                                       .Field<&CutSplitTask::pieceB>("pieceB", kPrivate)
                                       .Field<&CutSplitTask::oldBody>("oldBody", kPrivate)
                                       .Field<&CutSplitTask::bodyA>("bodyA", kPrivate)
                                       .Field<&CutSplitTask::bodyB>("bodyB", kPrivate)
                                       .Field<&CutSplitTask::start>("start", kPrivate)
                                       .Field<&CutSplitTask::end>("end", kPrivate)
                                       .Field<&CutSplitTask::cutter>("cutter", kPrivate)
                                       .Field<&CutSplitTask::step>("step", kPrivate)
                                       .Field<&CutSplitTask::current>("current", kPrivate)
                                       .Method<&CutSplitTask::MoveNext>("MoveNext")
                                       .Method<&CutSplitTask::get_Current>("get_Current")
                                       .Method<&CutSplitTask::Reset>("Reset")
                                       .Implementing(KestromCorlib().ienumerator)
                                       .Done();
    return s_Class;
}

CutSplitTask* CutSplitTask::New(PieceCutter* cutter, Vector2 start, Vector2 end)
{
    // Step and current are not set here. OneFrameLater needs step to begin at 0, which relies on
    // managed objects being allocated zeroed.
    auto* task = static_cast<CutSplitTask*>(KestromAllocateObject(ManagedClass()));
    task->cutter = cutter;
    task->start = start;
    task->end = end;
    return task;
}

// The release frame ends first; the split runs in the next one.
bool CutSplitTask::MoveNext()
{
    // The result of Split is dropped: the task ends after the split whether the cut went through
    // or was cancelled.
    return OneFrameLater(step, current, [this] { Split(); });
}

// Any exception of the split cancels the cut as a refused amount does: the copies go, the old piece
// stays. Letting other exceptions through would leave three pieces (the old one and two half-made
// copies) in the level.
bool CutSplitTask::Split()
{
    // Lowered before anything else, so a cancelled cut leaves the old piece ready for another try.
    cutter->cutting = false;
    GameObject* old = cutter->get_gameObject();
    // Both copies start as the whole piece; the cut targets below give each its half.
    pieceA = OrvixEngine::Object::CloneObject(old);
    pieceB = OrvixEngine::Object::CloneObject(old);
    oldBody = old->GetComponent<Rigidbody2D>();
    bodyA = pieceA->GetComponent<Rigidbody2D>();
    bodyB = pieceB->GetComponent<Rigidbody2D>();
    // The copies take over the old piece's motion, so the halves move on as it did. A piece
    // without a body skips this, while one with a body requires both copies to have one.
    if (OrvixEngine::Object::op_Implicit(oldBody))
    {
        NotNull(bodyA)->set_velocity(oldBody->get_velocity());
        bodyA->set_angularVelocity(oldBody->get_angularVelocity());
        NotNull(bodyB)->set_velocity(oldBody->get_velocity());
        bodyB->set_angularVelocity(oldBody->get_angularVelocity());
    }
    try
    {
        // The targets do the actual cutting, and one that refuses does so by throwing, which ends
        // up in the catch below.
        ForEach(OnPieceAndActiveChildren<ICutTarget>(old), [this](ICutTarget* target)
                { ICutTarget::ApplyCut(target, pieceA, pieceB, start.x, start.y, end.x, end.y); });
        // Fetched once and used for both notices, so the listeners that hear OnCut are the same
        // ones that hear OnCutFinished.
        ManagedArray<ICutListener*>* listeners = old->GetComponentsArray<ICutListener>();
        ForEach(listeners, [this](ICutListener* listener) { ICutListener::OnCut(listener, pieceA, pieceB); });
        // The sound gets an object of its own, because a source on the old piece would be
        // destroyed with it and fall silent.
        GameObject* speaker = GameObject::New(KestromStringFromUTF8("CutSound"));
        cutter->cutSound->source = speaker->AddComponent<OrvixEngine::AudioSource>();
        cutter->cutSound->PlayRandomClip();
        ForEach(listeners, [this](ICutListener* listener) { ICutListener::OnCutFinished(listener, pieceA, pieceB); });
        // Comes after every listener has run, so an exception from any of them still finds the old
        // piece there to keep.
        OrvixEngine::Object::Destroy(old);
        // The second argument delays the removal by the clip's length, so the sound plays to its
        // end.
        OrvixEngine::Object::Destroy(speaker, cutter->cutSound->ClipLength());
    }
    catch (const KestromException& raised)
    {
        OrvixEngine::Object::Destroy(pieceA);
        OrvixEngine::Object::Destroy(pieceB);
        // An exception of another type gives null here, and the line is then logged without a
        // message.
        auto* exception = ManagedCastTo<ManagedSystemException>(raised.GetObject());
        const std::string message = exception != nullptr ? KestromStringToUTF8(exception->_message) : std::string();
        LogCutterLine(PieceCutter::kCutCancelled + message);
        return false;
    }
    // Reached only when the cut succeeded, so no listener is told about a sibling that is about to
    // be destroyed. Each half hears of the other.
    PieceCutter::NotifySibling(pieceA, pieceB);
    PieceCutter::NotifySibling(pieceB, pieceA);
    PieceCutter* cutterA = pieceA->GetComponent<PieceCutter>();
    PieceCutter* cutterB = pieceB->GetComponent<PieceCutter>();
    // The check runs on the copy's own cutter, since a coroutine on the old one would stop when
    // its piece is destroyed.
    if (cutterA != nullptr)
        cutterA->StartCoroutine(PostCutCheckTask::New(cutterA));
    if (cutterB != nullptr)
        cutterB->StartCoroutine(PostCutCheckTask::New(cutterB));
    return true;
}

KestromClass* PostCutCheckTask::ManagedClass()
{
    const uint32_t kPrivate = kKestromFieldPrivate;
    static KestromClass* s_Class =
        ManagedClassDefinition<PostCutCheckTask>(GameImage(), "", "PostCutCheckTask", nullptr)
            .Field<&PostCutCheckTask::cutter>("cutter", kPrivate)
            .Field<&PostCutCheckTask::step>("step", kPrivate)
            .Field<&PostCutCheckTask::current>("current", kPrivate)
            .Method<&PostCutCheckTask::MoveNext>("MoveNext")
            .Method<&PostCutCheckTask::get_Current>("get_Current")
            .Method<&PostCutCheckTask::Reset>("Reset")
            .Implementing(KestromCorlib().ienumerator)
            .Done();
    return s_Class;
}

PostCutCheckTask* PostCutCheckTask::New(PieceCutter* cutter)
{
    auto* task = static_cast<PostCutCheckTask*>(KestromAllocateObject(ManagedClass()));
    task->cutter = cutter;
    return task;
}

bool PostCutCheckTask::MoveNext()
{
    // The frame of waiting gives the copy's own Start time to filter its preset cuts, so the count
    // read here is that of the new half.
    return OneFrameLater(step, current,
                         [this]
                         {
                             // Destroys only the cutter component: the piece stays in the level
                             // but can no longer be cut. Outside preset mode the cutter is kept.
                             if (cutter->presetMode &&
                                 (cutter->presetCuts == nullptr || cutter->presetCuts->get_Count() == 0))
                                 OrvixEngine::Object::Destroy(cutter);
                         });
}

namespace
{
// The callback builds the cutter's record together with those of the two tasks that it starts.
const KestromImageRegistrar s_PieceCutterRegistrar(
    []
    {
        PieceCutter::ManagedClass();
        CutSplitTask::ManagedClass();
        PostCutCheckTask::ManagedClass();
    });
} // namespace
