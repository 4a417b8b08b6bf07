/*
 * Keeps a text mesh in step with a count taken from the scene. Awake prepares the generator and
 * font, and OnEnable and OnDisable tie Rebuild to the canvas event. Rebuild counts first and goes
 * on to layout, QuadMesh and the canvas renderer only when the count has changed. OnDestroy
 * releases the generator.
 */
#include "Game/Demo/Label.h"

#include <string>

#include "Game/Demo/DemoImage.h"
#include "Game/Demo/QuadMesh.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedDelegate.h"
#include "Runtime/Mono/ManagedApi/UIModule/Canvas.h"
#include "Runtime/Mono/ManagedApi/UIModule/CanvasRenderer.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using namespace OrvixEngine;

namespace
{
// No count can be negative, so the first Rebuild with a font differs from this and lays out text
// even for zero discs.
const int32_t kNothingShown = -1;
const int32_t kFontSize = 8;
// The box the text lies in, centred on the label's rect transform (the scene places it).
const Vector2 kBoxSize{34.0f, 10.0f};
const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
} // namespace

KestromClass* Label::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Label>(DemoImage(), "", "Label", ManagedClassOf<MonoBehaviour>())
            .Field<&Label::m_Generator>("m_Generator", kKestromFieldPrivate)
            .Field<&Label::m_Font>("m_Font", kKestromFieldPrivate)
            .Field<&Label::m_Shown>("m_Shown", kKestromFieldPrivate)
            .Method<&Label::Awake>("Awake")
            .Method<&Label::OnEnable>("OnEnable")
            .Method<&Label::OnDisable>("OnDisable")
            .Method<&Label::OnDestroy>("OnDestroy")
            .Method<&Label::Rebuild>("Rebuild")
            .Done();
    return s_Class;
}

void Label::Awake()
{
    m_Generator = TextGenerator::New();
    m_Font = Resources::GetBuiltinResource<Font>(KestromStringFromUTF8("Arial.ttf"));
    m_Shown = kNothingShown;
}

void Label::OnEnable()
{
    Canvas::add_willRenderCanvases(ManagedDelegateTo<Canvas::WillRenderCanvases, &Label::Rebuild>(this));
}

void Label::OnDisable()
{
    // Has to name the same target and method as OnEnable, since that pair identifies the listener
    // to remove.
    Canvas::remove_willRenderCanvases(ManagedDelegateTo<Canvas::WillRenderCanvases, &Label::Rebuild>(this));
}

void Label::OnDestroy()
{
    // Done here rather than in OnDisable because Awake runs once, and a label enabled again still
    // needs its generator.
    m_Generator->Dispose();
}

// The scene's disc and the spawner's clones of it ("Disc(Clone)"), while active.
int32_t Label::CountDiscs()
{
    int32_t discs = 0;
    // rfind with position 0 is a prefix test: "Disc" and "Disc(Clone)" count, while "Tap Disc"
    // does not. Objects without a mesh renderer are not looked at.
    for (MeshRenderer* renderer : *Object::FindObjectsOfType<MeshRenderer>())
        if (KestromStringToUTF8(renderer->get_gameObject()->get_name()).rfind("Disc", 0) == 0)
            ++discs;
    return discs;
}

TextGenerationSettings Label::Settings() const
{
    // The empty braces zero the settings that are not assigned below.
    TextGenerationSettings settings = {};
    settings.font = m_Font;
    settings.color = kWhite;
    settings.fontSize = kFontSize;
    settings.lineSpacing = 1.0f;
    settings.scaleFactor = 1.0f;
    settings.textAnchor = TextAnchor::LowerRight;
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    settings.verticalOverflow = VerticalWrapMode::Overflow;
    // With the pivot at one half, the box spans -17 to 17 across and -5 to 5 up, and the text is
    // aligned to its corner at (17, -5). Overflow both ways lets a longer text run past the box
    // instead of wrapping or being cut.
    settings.generationExtents = kBoxSize;
    settings.pivot = Vector2{0.5f, 0.5f};
    return settings;
}

void Label::Rebuild()
{
    if (!Object::op_Implicit(m_Font))
        return;
    const int32_t discs = CountDiscs();
    // The event comes every frame, so this test spares the layout and a new mesh while the count
    // stands still.
    if (discs == m_Shown)
        return;
    m_Shown = discs;

    const std::string text = "Pieces: " + std::to_string(discs);
    if (!m_Generator->PopulateWithErrors(KestromStringFromUTF8(text.c_str()), Settings(), this))
        return;
    // Room for four vertices a character: 9 characters give 36.
    auto* glyphs = ManagedValueList<UIVertex>::New(m_Generator->get_characterCount() * 4);
    m_Generator->GetVertices(glyphs);

    CanvasRenderer* renderer = GetComponent<CanvasRenderer>();
    renderer->SetMesh(QuadMesh(glyphs));
    Material* material = m_Font->get_material();
    // The font material's main texture holds the glyphs that the quads' uvs point into.
    renderer->SetMaterial(material, material->GetMainTexture());
}

namespace
{
const KestromImageRegistrar s_LabelRegistrar([] { Label::ManagedClass(); });
} // namespace
