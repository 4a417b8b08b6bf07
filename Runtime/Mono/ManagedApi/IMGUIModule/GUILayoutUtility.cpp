// The layout caches, the start of a behaviour's or a window's GUI run, and the measuring and
// placing of the selected tree at the end of the layout pass.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"

namespace OrvixEngine
{
namespace
{
const InternalCall<void(int32_t, Rect*)>
    s_GetWindowRect("OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect");
const InternalCall<void(int32_t, Rect*)>
    s_MoveWindow("OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow");
// The screen's size in pixels (the engine's screen calls).
const InternalCall<int32_t()> s_ScreenWidth("OrvixEngine.Screen::get_width");
const InternalCall<int32_t()> s_ScreenHeight("OrvixEngine.Screen::get_height");

// An ID map of caches: the IDs and the caches side by side (few behaviours draw GUI, so a scan).
struct CacheMap
{
    KestromField* ids;
    KestromField* caches;

    LayoutCache* Find(int32_t id) const
    {
        auto* keys = ManagedStatic<ManagedValueList<int32_t>*>(ids);
        auto* values = ManagedStatic<ManagedList<LayoutCache>*>(caches);
        for (int32_t i = 0; i < keys->get_Count(); ++i)
            if (keys->_items->Elements()[i] == id)
                return (*values)[i];
        return nullptr;
    }
    void Add(int32_t id, LayoutCache* cache) const
    {
        ManagedStatic<ManagedValueList<int32_t>*>(ids)->Add(id);
        ManagedStatic<ManagedList<LayoutCache>*>(caches)->Add(cache);
    }
};

CacheMap s_StoredLayouts;
CacheMap s_StoredWindows;
KestromField* s_CurrentField;
KestromField* s_SpaceStyleField;
KestromField* s_DummyRectField;

// The statics' first values, made on first use: making them runs engine calls, which the class's
// definition (at image registration) must not.
void MakeStatics()
{
    static bool s_Made = false;
    if (s_Made)
        return;
    s_Made = true;
    ManagedStatic<ManagedValueList<int32_t>*>(s_StoredLayouts.ids) = ManagedValueList<int32_t>::New(4);
    ManagedStatic<ManagedList<LayoutCache>*>(s_StoredLayouts.caches) = ManagedList<LayoutCache>::New();
    ManagedStatic<ManagedValueList<int32_t>*>(s_StoredWindows.ids) = ManagedValueList<int32_t>::New(4);
    ManagedStatic<ManagedList<LayoutCache>*>(s_StoredWindows.caches) = ManagedList<LayoutCache>::New();
    ManagedStatic<LayoutCache*>(s_CurrentField) = LayoutCache::New();
}

LayoutCache* Current()
{
    GUILayoutUtility::ManagedClass();
    MakeStatics();
    return ManagedStatic<LayoutCache*>(s_CurrentField);
}

int32_t CurrentEventType()
{
    Event* event = Event::get_current();
    if (event == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return event->get_type();
}

void ClearStack(KestromStack* stack)
{
    while (KestromStackCount(stack) > 0)
        KestromStackPop(stack);
}

// The layout pass's fresh tree, in both the cache and current.
void StartTree(LayoutCache* cache, LayoutCache* current, GUILayoutGroup* topLevel)
{
    current->topLevel = cache->topLevel = topLevel;
    ClearStack(current->layoutGroups);
    KestromStackPush(current->layoutGroups, topLevel);
    current->windows = cache->windows = GUILayoutGroup::New();
}

void TakeTree(LayoutCache* cache, LayoutCache* current)
{
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
}

float ScreenWidthInPoints()
{
    return float(s_ScreenWidth()) / GUIUtility::get_pixelsPerPoint();
}

float ScreenHeightInPoints()
{
    return float(s_ScreenHeight()) / GUIUtility::get_pixelsPerPoint();
}
} // namespace

LayoutCache* LayoutCache::New()
{
    auto* cache = static_cast<LayoutCache*>(KestromAllocateObject(ManagedClass()));
    cache->Construct();
    return cache;
}

void LayoutCache::Construct()
{
    topLevel = GUILayoutGroup::New();
    layoutGroups = KestromStackNew(0);
    windows = GUILayoutGroup::New();
    KestromStackPush(layoutGroups, topLevel);
}

KestromClass* LayoutCache::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<LayoutCache>(ManagedClassOf<GUILayoutUtility>(), "LayoutCache", nullptr)
            .Field<&LayoutCache::topLevel>("topLevel", 0x3)
            .Field<&LayoutCache::layoutGroups>("layoutGroups", 0x3)
            .Field<&LayoutCache::windows>("windows", 0x3)
            .Method<&LayoutCache::Construct>(".ctor")
            .Done();
    return s_Class;
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    Rect rect = {0, 0, 0, 0};
    s_GetWindowRect(windowID, &rect);
    return rect;
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect rect)
{
    s_MoveWindow(windowID, &rect);
}

LayoutCache* GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    Current();
    const CacheMap& map = isWindow ? s_StoredWindows : s_StoredLayouts;
    LayoutCache* cache = map.Find(id);
    if (cache == nullptr)
    {
        cache = LayoutCache::New();
        map.Add(id, cache);
    }
    TakeTree(cache, Current());
    return cache;
}

void GUILayoutUtility::Begin(int32_t instanceID)
{
    LayoutCache* cache = SelectIDList(instanceID, false);
    if (CurrentEventType() == kEventLayout)
        StartTree(cache, Current(), GUILayoutGroup::New());
    else
        TakeTree(cache, Current());
}

void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, ManagedArray<GUILayoutOption*>* options)
{
    LayoutCache* cache = SelectIDList(windowID, true);
    if (CurrentEventType() != kEventLayout)
    {
        TakeTree(cache, Current());
        return;
    }
    GUILayoutGroup* topLevel = GUILayoutGroup::New();
    topLevel->set_style(style);
    topLevel->windowID = windowID;
    if (options != nullptr)
        topLevel->ApplyOptions(options);
    StartTree(cache, Current(), topLevel);
}

void GUILayoutUtility::Layout()
{
    LayoutCache* current = Current();
    GUILayoutGroup* topLevel = current->topLevel;
    if (topLevel->windowID == -1)
    {
        topLevel->CalcWidth();
        topLevel->SetHorizontal(0.0f, Mathf::MinFloat(ScreenWidthInPoints(), topLevel->maxWidth));
        topLevel->CalcHeight();
        topLevel->SetVertical(0.0f, Mathf::MinFloat(ScreenHeightInPoints(), topLevel->maxHeight));
    }
    else
        LayoutSingleGroup(topLevel);
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFromEditorWindow()
{
    LayoutCache* current = Current();
    GUILayoutGroup* topLevel = current->topLevel;
    topLevel->CalcWidth();
    topLevel->SetHorizontal(0.0f, ScreenWidthInPoints());
    topLevel->CalcHeight();
    topLevel->SetVertical(0.0f, ScreenHeightInPoints());
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFreeGroup(GUILayoutGroup* group)
{
    for (int32_t i = 0; i < group->entries->Count(); ++i)
        LayoutSingleGroup(ManagedCastTo<GUILayoutGroup>((*group->entries)[i]));
    group->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(GUILayoutGroup* group)
{
    if (!group->isWindow)
    {
        const float minWidth = group->minWidth;
        const float maxWidth = group->maxWidth;
        group->CalcWidth();
        group->SetHorizontal(group->rect.m_XMin, Mathf::ClampFloat(group->maxWidth, minWidth, maxWidth));
        const float minHeight = group->minHeight;
        const float maxHeight = group->maxHeight;
        group->CalcHeight();
        group->SetVertical(group->rect.m_YMin, Mathf::ClampFloat(group->maxHeight, minHeight, maxHeight));
        return;
    }
    group->CalcWidth();
    const Rect window = Internal_GetWindowRect(group->windowID);
    group->SetHorizontal(window.m_XMin, Mathf::ClampFloat(window.m_Width, group->minWidth, group->maxWidth));
    group->CalcHeight();
    group->SetVertical(window.m_YMin, Mathf::ClampFloat(window.m_Height, group->minHeight, group->maxHeight));
    Internal_MoveWindow(group->windowID, group->rect);
}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    ManagedClass();
    GUIStyle*& space = ManagedStatic<GUIStyle*>(s_SpaceStyleField);
    if (space == nullptr)
        space = GUIStyle::New();
    space->set_stretchWidth(false);
    return space;
}

LayoutCache* GUILayoutUtility::get_current()
{
    return Current();
}

KestromClass* GUILayoutUtility::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GUILayoutUtility>(IMGUIModuleImage(), "OrvixEngine", "GUILayoutUtility", nullptr)
                .Method<&GUILayoutUtility::Internal_GetWindowRect>("Internal_GetWindowRect")
                .Method<&GUILayoutUtility::Internal_MoveWindow>("Internal_MoveWindow")
                .Method<&GUILayoutUtility::SelectIDList>("SelectIDList")
                .Method<&GUILayoutUtility::Begin>("Begin")
                .Method<&GUILayoutUtility::BeginWindow>("BeginWindow")
                .Method<&GUILayoutUtility::Layout>("Layout")
                .Method<&GUILayoutUtility::LayoutFromEditorWindow>("LayoutFromEditorWindow")
                .Method<&GUILayoutUtility::LayoutFreeGroup>("LayoutFreeGroup")
                .Method<&GUILayoutUtility::LayoutSingleGroup>("LayoutSingleGroup")
                .Method<&GUILayoutUtility::get_spaceStyle>("get_spaceStyle")
                .Done();
        s_StoredLayouts = {AddManagedStaticField<ManagedValueList<int32_t>*>(klass, "s_StoredLayoutIDs"),
                           AddManagedStaticField<ManagedList<LayoutCache>*>(klass, "s_StoredLayouts")};
        s_StoredWindows = {AddManagedStaticField<ManagedValueList<int32_t>*>(klass, "s_StoredWindowIDs"),
                           AddManagedStaticField<ManagedList<LayoutCache>*>(klass, "s_StoredWindows")};
        s_CurrentField = AddManagedStaticField<LayoutCache*>(klass, "current", 0x13);
        s_SpaceStyleField = AddManagedStaticField<GUIStyle*>(klass, "s_SpaceStyle");
        s_DummyRectField = AddManagedStaticField<Rect>(klass, "kDummyRect", 0x31);
        ManagedStatic<Rect>(s_DummyRectField) = Rect{0, 0, 1, 1};
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
