// Native sides of the managed Font, TextMesh and TextGenerator calls. A text generator's managed
// object keeps its NativeTextGenerator in its first field; the result lists are filled in place.
#include "Modules/TextRendering/TextInternalCalls.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Mono/ScriptingWrappers.h"

using TextRendering::Font;

namespace
{
// Populate receives the colour as a pointer into managed memory, so field order and size have to
// agree with the managed struct. The channels stay floats here and are packed to bytes only when
// the settings are filled.
struct ManagedColor
{
    float r, g, b, a;
};
static_assert(sizeof(ManagedColor) == 16, "OrvixEngine.Color is four floats");

// Written straight through the out pointer of get_rectExtents, so x and y must stay ahead of width
// and height.
struct ManagedRect
{
    float x, y, width, height;
};
static_assert(sizeof(ManagedRect) == 16, "OrvixEngine.Rect is four floats");

// Yields null before Init and after Dispose_cpp. The stored pointer is reinterpreted without a
// type check, so self has to be a managed text generator.
NativeTextGenerator* GetGenerator(ScriptingObjectPtr self)
{
    return reinterpret_cast<NativeTextGenerator*>(static_cast<void*>(GetCachedPtrFromScriptingObject(self)));
}

// For calls that need a live generator. The dereference at the end relies on the raise not coming
// back.
NativeTextGenerator& GetGeneratorOrRaise(ScriptingObjectPtr self)
{
    NativeTextGenerator* generator = GetGenerator(self);
    if (generator == nullptr)
        RaiseNullReferenceException("GetRef");
    return *generator;
}

Font& GetFontOrRaise(ScriptingObjectPtr self)
{
    // Unlike a generator, a font is an engine object, so the cached Object pointer can be cast
    // down directly. No type test is made: the managed signature has to guarantee that self is a
    // font.
    Object* native = GetCachedPtrFromScriptingObject(self);
    if (native == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    return *static_cast<Font*>(native);
}

// Copies count elements of elementSize bytes into the managed list, growing its backing array to
// exactly count when it is shorter; a longer one is kept.
void FillManagedList(ScriptingObjectPtr list, const void* elements, int32_t count, int32_t elementSize)
{
    // The fields are looked up by name on the list's own class, so one routine serves lists of
    // vertices, characters and lines. All three must be found before anything is written, which
    // keeps a wrong object unchanged.
    ScriptingClassPtr listClass = GetScriptingObjectClass(list);
    ScriptingFieldPtr itemsField = GetScriptingFieldByName(listClass, "_items");
    ScriptingFieldPtr sizeField = GetScriptingFieldByName(listClass, "_size");
    ScriptingFieldPtr versionField = GetScriptingFieldByName(listClass, "_version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        RaiseArgumentException("The results list is not a list");
    char* base = reinterpret_cast<char*>(list);
    // A reference to the list's field itself, not a copy of it, so that assigning a new array
    // below replaces the list's backing store.
    ScriptingArrayPtr& items = *reinterpret_cast<ScriptingArrayPtr*>(base + GetScriptingFieldOffset(itemsField));
    // With 4 elements and a backing array of 8, the array stays, the first 4 slots are overwritten
    // and _size becomes 4. With 10 elements a new array of exactly 10 is made. The old contents
    // need no copying because everything up to count is rewritten.
    if (items == nullptr || GetScriptingArrayLength(items) < uint32_t(count))
    {
        // The element class comes from the declared type of _items, so a list whose array is still
        // null can be given one.
        ScriptingClassPtr elementClass = GetScriptingClassOrElementClassFromType(GetScriptingFieldType(itemsField));
        items = CreateScriptingArray(elementClass, elementSize, count);
    }
    // An empty result has no element 0 to take the address of, so the copy is skipped while the
    // size and version are still updated.
    if (count > 0)
        std::memcpy(GetScriptingArrayElementPtr(items, 0, elementSize), elements, size_t(count) * elementSize);
    *reinterpret_cast<int32_t*>(base + GetScriptingFieldOffset(sizeField)) = count;
    // Managed list enumerators compare this counter, so a loop already running over the list
    // notices that its contents were replaced.
    ++*reinterpret_cast<int32_t*>(base + GetScriptingFieldOffset(versionField));
}

// The accessor passed in decides T, and with it the element size. The elements are copied as raw
// bytes, so the managed element struct must have the same layout as T.
template <class T>
void FillListFromGenerator(ScriptingObjectPtr self, ScriptingObjectPtr list,
                           const dynamic_array<T>& (NativeTextGenerator::*get)() const)
{
    // The list is checked before the receiver.
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    // A reference to the generator's own array, not a copy; it is used up by the fill before
    // anything can populate the generator again.
    const dynamic_array<T>& elements = (GetGeneratorOrRaise(self).*get)();
    FillManagedList(list, elements.data(), int32_t(elements.size()), int32_t(sizeof(T)));
}

void TextGenerator_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException("GetRef");
    // The managed object now owns the generator, and Dispose_cpp is what frees it. The memory
    // label here and the one in the delete have to stay the same.
    SetCachedPtrOfScriptingObject(self, EngineNew<NativeTextGenerator>(kMemFont));
}

void TextGenerator_Dispose_cpp(ScriptingObjectPtr self)
{
    // Uses the lookup that does not raise, so disposing an object that has no generator quietly
    // does nothing, while the other generator calls raise.
    NativeTextGenerator* generator = GetGenerator(self);
    if (generator == nullptr)
        return;
    // Cleared so that a second dispose, or a call after it, never reaches the freed record.
    SetCachedPtrOfScriptingObject(self, nullptr);
    EngineDelete(generator, kMemFont);
}

// Gathers the flattened managed arguments into one settings record, runs the layout and reports
// whether the generator ended up populated. The results stay in the generator until the count and
// list calls fetch them.
bool TextGenerator_Populate(ScriptingObjectPtr self, ScriptingStringArg text, ScriptingObjectPtr font,
                            const ManagedColor* color, int32_t fontSize, float scaleFactor, float lineSpacing,
                            int32_t fontStyle, bool richText, bool bestFit, int32_t bestFitMin, int32_t bestFitMax,
                            int32_t verticalOverflow, int32_t horizontalOverflow, bool updateBounds, int32_t anchor,
                            float extentsX, float extentsY, float pivotX, float pivotY, bool generateOutOfBounds,
                            bool alignByGeometry, uint32_t* error)
{
    // Resolved first, so a disposed generator raises before the font or the text is looked at.
    NativeTextGenerator& generator = GetGeneratorOrRaise(self);
    TextGenerationSettings settings;
    // A null managed font, or one whose native side is gone, leaves the font null instead of
    // raising; the generator has to cope with that.
    settings.font = font != nullptr ? static_cast<Font*>(GetCachedPtrFromScriptingObject(font)) : nullptr;
    // Without a colour the default of the settings record stays in force.
    if (color != nullptr)
        settings.color = PackedColorRGBA::FromColorRGBA(ColorRGBA(color->r, color->g, color->b, color->a));
    settings.fontSize = fontSize;
    settings.scaleFactor = scaleFactor;
    settings.lineSpacing = lineSpacing;
    settings.fontStyle = fontStyle;
    settings.richText = richText;
    settings.bestFit = bestFit;
    settings.bestFitMinSize = bestFitMin;
    settings.bestFitMaxSize = bestFitMax;
    settings.verticalOverflow = verticalOverflow;
    settings.horizontalOverflow = horizontalOverflow;
    settings.updateBounds = updateBounds;
    settings.anchor = anchor;
    settings.extents = Vector2f(extentsX, extentsY);
    settings.pivot = Vector2f(pivotX, pivotY);
    settings.generateOutOfBounds = generateOutOfBounds;
    settings.alignByGeometry = alignByGeometry;
    // The generator takes UTF-8, hence the conversion from the managed string. The error pointer
    // is only passed on; nothing here reads or writes it.
    generator.Populate(text.ToUTF8(), settings, error);
    return generator.IsPopulated();
}

void TextGenerator_get_rectExtents(ScriptingObjectPtr self, ManagedRect* out)
{
    const NativeTextGenerator& generator = GetGeneratorOrRaise(self);
    // The origin is fixed at zero; only the width and height come from the generator. A null out
    // pointer is tolerated, but only after the receiver was checked.
    if (out != nullptr)
        *out = ManagedRect{0.0f, 0.0f, generator.GetExtentsWidth(), generator.GetExtentsHeight()};
}

int32_t TextGenerator_get_characterCount(ScriptingObjectPtr self)
{
    const NativeTextGenerator& generator = GetGeneratorOrRaise(self);
    // Until the generator is populated the count reads 0, whatever its array holds.
    return generator.IsPopulated() ? int32_t(generator.GetCharacters().size()) : 0;
}

int32_t TextGenerator_get_lineCount(ScriptingObjectPtr self)
{
    const NativeTextGenerator& generator = GetGeneratorOrRaise(self);
    return generator.IsPopulated() ? int32_t(generator.GetLines().size()) : 0;
}

void TextGenerator_GetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillListFromGenerator(self, list, &NativeTextGenerator::GetVertices);
}

void TextGenerator_GetCharactersInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillListFromGenerator(self, list, &NativeTextGenerator::GetCharacters);
}

void TextGenerator_GetLinesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillListFromGenerator(self, list, &NativeTextGenerator::GetLines);
}

bool Font_HasCharacter(ScriptingObjectPtr self, uint16_t c)
{
    // The managed call names no size or style, so both are passed as 0.
    return GetFontOrRaise(self).GetImpl().HasCharacter(c, 0, 0);
}

bool Font_get_dynamic(ScriptingObjectPtr self)
{
    return GetFontOrRaise(self).GetImpl().IsDynamic();
}

int32_t Font_get_fontSize(ScriptingObjectPtr self)
{
    return GetFontOrRaise(self).GetFontSize();
}

ScriptingObjectPtr Font_get_material(ScriptingObjectPtr self)
{
    // Works from the material's instance ID, where 0 means that the font has none and managed code
    // gets null.
    const int32_t material = GetFontOrRaise(self).GetMaterial().instanceID;
    return material != 0 ? GetScriptingWrapperForInstanceID(material) : nullptr;
}

// The element's own instance of its drawing material, made on the first call.
ScriptingObjectPtr GUIText_get_material(ScriptingObjectPtr self)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    if (native == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    // This can come back null, in which case managed code gets null as well.
    Material* instance = static_cast<TextRenderingPrivate::GUIText*>(native)->GetInstantiatedMaterial();
    return instance != nullptr ? GetScriptingWrapperForInstanceID(instance->GetInstanceID()) : nullptr;
}

void TextMesh_set_text(ScriptingObjectPtr self, ScriptingStringArg text)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    if (native == nullptr)
        RaiseNullReferenceExceptionForObject(self);
    // SetText returns early for unchanged text, so assigning the same string again costs a
    // conversion and a comparison but no layout.
    static_cast<TextMesh*>(native)->SetText(text.ToUTF8());
}

// Each name has to match its managed declaration exactly. The casts to const void* drop the
// signatures, so the compiler cannot notice when a parameter list here differs from the managed
// one.
void RegisterCalls()
{
    const InternalCallEntry calls[] = {
        {"OrvixEngine.TextGenerator::Init", reinterpret_cast<const void*>(&TextGenerator_Init)},
        {"OrvixEngine.TextGenerator::Dispose_cpp", reinterpret_cast<const void*>(&TextGenerator_Dispose_cpp)},
        {"OrvixEngine.TextGenerator::INTERNAL_CALL_Populate_Internal_cpp",
         reinterpret_cast<const void*>(&TextGenerator_Populate)},
        {"OrvixEngine.TextGenerator::INTERNAL_get_rectExtents",
         reinterpret_cast<const void*>(&TextGenerator_get_rectExtents)},
        {"OrvixEngine.TextGenerator::GetVerticesInternal",
         reinterpret_cast<const void*>(&TextGenerator_GetVerticesInternal)},
        {"OrvixEngine.TextGenerator::get_characterCount",
         reinterpret_cast<const void*>(&TextGenerator_get_characterCount)},
        {"OrvixEngine.TextGenerator::GetCharactersInternal",
         reinterpret_cast<const void*>(&TextGenerator_GetCharactersInternal)},
        {"OrvixEngine.TextGenerator::get_lineCount", reinterpret_cast<const void*>(&TextGenerator_get_lineCount)},
        {"OrvixEngine.TextGenerator::GetLinesInternal", reinterpret_cast<const void*>(&TextGenerator_GetLinesInternal)},
        {"OrvixEngine.Font::HasCharacter", reinterpret_cast<const void*>(&Font_HasCharacter)},
        {"OrvixEngine.Font::get_dynamic", reinterpret_cast<const void*>(&Font_get_dynamic)},
        {"OrvixEngine.Font::get_fontSize", reinterpret_cast<const void*>(&Font_get_fontSize)},
        {"OrvixEngine.Font::get_material", reinterpret_cast<const void*>(&Font_get_material)},
        {"OrvixEngine.GUIText::get_material", reinterpret_cast<const void*>(&GUIText_get_material)},
        {"OrvixEngine.TextMesh::set_text", reinterpret_cast<const void*>(&TextMesh_set_text)},
    };
    RegisterInternalCallTable(calls);
}
} // namespace

void RegisterTextInternalCalls()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // Only queues RegisterCalls; the table itself is registered when the runtime invokes the list.
    // The test keeps a repeated call from queuing it twice.
    if (!registrations.IsRegistered(&RegisterCalls))
        registrations.Register(&RegisterCalls);
}
