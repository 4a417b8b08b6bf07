// The label's layout: rows of digits centred on its origin, a bar as wide as the wider row, a scale
// that fits its sprites inside the polygon.
#include "Game/Scripts/Pieces/FractionLabel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Game/Plugins/Tween/TweenEngine.h"
#include "Game/Plugins/Tween/TweenKeys.h"
#include "Game/Scripts/Common/BoxHelpers.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Debug.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCollections.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromStrings.h"

using OrvixEngine::Bounds;
using OrvixEngine::Color;
using OrvixEngine::SpriteRenderer;
using OrvixEngine::Transform;

// Pulse and ResetDigit both append the label's instance id to these names. The two must build the
// same text, or a reset would not find the tweens a pulse started.
const char* const FractionLabel::kPulseScaleName = "LabelPulseScale";
const char* const FractionLabel::kPulseColorName = "LabelPulseColor";

namespace
{
// SetVisible shows and hides with these colours and leaves the objects active, whereas SetOn
// switches the objects themselves.
const Color kOpaqueWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Color kClear{0.0f, 0.0f, 0.0f, 0.0f};
// The scale and the tint tween share this delay and time, so they run side by side.
const float kPulseDelay = 0.01f;
const float kPulseTime = 2.0f;

void LogInfo(const std::string& text)
{
    OrvixEngine::Debug::LogMessage(&KestromStringFromUTF8(text.c_str())->object);
}

// A missing or destroyed component is passed over, so a label may lack a symbol or a bar when the
// chosen look merely switches it off.
void SetOn(OrvixEngine::Component* component, bool on)
{
    if (OrvixEngine::Object::op_Implicit(component))
        component->get_gameObject()->SetActive(on);
}

// The width comes from the sprite's own bounds and not from the renderer's, so the scale of the
// transform does not enter. LayoutDigits relies on that when it stretches the bar again.
float SpriteWidth(SpriteRenderer* renderer)
{
    return NotNull(renderer->get_sprite())->get_bounds().GetSize().x;
}

// Tween arguments travel in an array of objects, so text has to be wrapped as one.
KestromObject* Text(const std::string& text)
{
    return ManagedStringObject(KestromStringFromUTF8(text.c_str()));
}
} // namespace

KestromClass* FractionLabel::ManagedClass()
{
    // The record is built on the first call and reused afterwards. The strings are the names the
    // runtime knows the members by, so they must stay in step with whatever looks them up.
    static KestromClass* s_Class = ManagedClassDefinition<FractionLabel>(GameImage(), "", "FractionLabel",
                                                                         ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Field<&FractionLabel::numeratorDigits>("numeratorDigits")
                                       .Field<&FractionLabel::denominatorDigits>("denominatorDigits")
                                       .Field<&FractionLabel::wholeDigit>("wholeDigit")
                                       .Field<&FractionLabel::symbol>("symbol")
                                       .Field<&FractionLabel::bar>("bar")
                                       .Field<&FractionLabel::owner>("owner")
                                       .Field<&FractionLabel::digitSprites>("digitSprites")
                                       .Field<&FractionLabel::scaleFactor>("scaleFactor")
                                       .Field<&FractionLabel::mode>("mode")
                                       .Field<&FractionLabel::anchor>("anchor", kKestromFieldPrivate)
                                       .Field<&FractionLabel::fixedScale>("fixedScale", kKestromFieldPrivate)
                                       .Field<&FractionLabel::fixedScaleValue>("fixedScaleValue", kKestromFieldPrivate)
                                       .Field<&FractionLabel::baseColor>("baseColor", kKestromFieldPrivate)
                                       .Field<&FractionLabel::disabled>("disabled", kKestromFieldPrivate)
                                       .Method<&FractionLabel::Construct>(".ctor")
                                       .Method<&FractionLabel::Start>("Start")
                                       .Method<&FractionLabel::Show>("Show")
                                       .Method<&FractionLabel::Disable>("Disable")
                                       .Method<&FractionLabel::Refresh>("Refresh")
                                       .Method<&FractionLabel::ResetByMode>("ResetByMode")
                                       .Method<&FractionLabel::SetVisible>("SetVisible")
                                       .Method<&FractionLabel::ApplyScale>("ApplyScale")
                                       .Method<&FractionLabel::SetFixedScale>("SetFixedScale")
                                       .Method<&FractionLabel::ClearFixedScale>("ClearFixedScale")
                                       .Method<&FractionLabel::Pulse>("Pulse")
                                       .Method<&FractionLabel::ResetDigits>("ResetDigits")
                                       .Done();
    return s_Class;
}

// The lists start empty rather than null, because the other methods call Count on them unchecked.
// Both scales start at 1, which changes nothing when multiplied in.
void FractionLabel::Construct()
{
    numeratorDigits = ManagedList<SpriteRenderer>::New();
    denominatorDigits = ManagedList<SpriteRenderer>::New();
    digitSprites = ManagedList<OrvixEngine::Sprite>::New();
    scaleFactor = 1.0f;
    fixedScaleValue = 1.0f;
}

// The engine's start: the base colour first, then the look.
void FractionLabel::Start()
{
    StoreBaseColor();
    Show();
}

void FractionLabel::StoreBaseColor()
{
    // The first denominator digit stands for the whole row: ResetDigit later puts this one colour
    // back on each denominator digit. With an empty row the base colour stays as it was.
    if (denominatorDigits->Count() > 0)
        baseColor = (*denominatorDigits)[0]->get_material()->GetMainColor();
}

void FractionLabel::Refresh()
{
    // Show does not look at the disabled flag itself, so the test has to be made before calling
    // it.
    if (!disabled)
        Show();
}

std::vector<int32_t> FractionLabel::Digits(int32_t n)
{
    std::vector<int32_t> digits;
    if (n == 0)
        return digits;
    // Digits come off the low end and go in at the front: 120 puts in 0, then 2, then 1, and
    // returns 1, 2, 0. The test comes after the insert, so the last remaining digit is kept before
    // the loop ends.
    for (;;)
    {
        digits.insert(digits.begin(), n % 10);
        if (n >= -9 && n <= 9)
            return digits;
        n /= 10;
    }
}

Bounds FractionLabel::ColliderBounds(OrvixEngine::PolygonCollider2D* collider)
{
    // The box starts as a point at the origin, so the origin is always part of it: points (1, 1)
    // and (2, 3) give a box from (0, 0) to (2, 3). Null or empty points leave it with zero size.
    Bounds box = Bounds::Make(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    ManagedArray<Vector2>* points = NotNull(collider)->get_points();
    for (uint64_t i = 0; points != nullptr && i < points->Length(); ++i)
        box.Encapsulate(Vector3{points->Elements()[i].x, points->Elements()[i].y, 0.0f});
    return box;
}

// Rebuilds the whole look from the present amount. The parent must carry a FractionPiece and have
// a PolygonShape on it or below it. The amount comes from the owner, whose GetAmount gives null
// while it is locked or before its amount is set, so the owner needs an amount by this point.
void FractionLabel::Show()
{
    OrvixEngine::GameObject* parent = get_transform()->get_parent()->get_gameObject();
    FractionPiece* piece = parent->GetComponent<FractionPiece>();
    PolygonShape* shape = parent->GetComponentInChildren<PolygonShape>();
    // The anchor is made anew on each call, so a mesh replaced since the last Show is taken into
    // account.
    anchor = PolygonLabelAnchor::New(parent->get_transform(), NotNull(shape)->get_Mesh());
    if (NotNull(owner)->rotateLabel)
        get_transform()->SetLocalEulerAngles(Vector3{0.0f, 0.0f, -90.0f});
    FractionAmount* amount = owner->GetAmount();
    const double value = NotNull(amount)->get_Value();
    // The symbol wins over both number looks. Otherwise the cast drops any fraction: 2.0 equals 2
    // and is whole, 1.5 becomes 1 and is not. A whole amount still gets the full fraction layout
    // unless the spec asks for a digit.
    if (NotNull(piece)->spec->showSymbol)
        ShowSymbol();
    else if (value == double(int32_t(value)) && piece->spec->wholeAsDigit)
        SetDigitSprites();
    else
        LayoutDigits();
    // The scale comes last because the fit measures the sprites just chosen and passes this
    // transform, already turned and placed, to the anchor.
    UpdatePosition();
    ApplyScale();
}

// Each look switches off the parts of the number looks it does not use, since an earlier Show may
// have left them on.
void FractionLabel::ShowSymbol()
{
    SetOn(symbol, true);
    SetOn(wholeDigit, false);
    for (int32_t i = 0; i < numeratorDigits->Count(); ++i)
        SetOn((*numeratorDigits)[i], false);
    for (int32_t i = 0; i < denominatorDigits->Count(); ++i)
        SetOn((*denominatorDigits)[i], false);
    SetOn(bar, false);
}

void FractionLabel::SetDigitSprites()
{
    const float value = float(owner->GetAmount()->get_Value());
    // Show comes here with a whole value, so rounding changes nothing but the type.
    std::vector<int32_t> digits = Digits(OrvixEngine::Mathf::RoundToInteger(value));
    SetOn(wholeDigit, true);
    for (int32_t i = 0; i < numeratorDigits->Count(); ++i)
        SetOn((*numeratorDigits)[i], false);
    for (int32_t i = 0; i < denominatorDigits->Count(); ++i)
        SetOn((*denominatorDigits)[i], false);
    SetOn(bar, false);
    // One renderer has room for one digit: 12 splits into 1 and 2 and raises. The rows and the bar
    // are already switched off by then.
    if (digits.size() > 1)
        KestromThrowCorlib("Exception", "A whole amount of 10 or more has no single digit to show");
    // A whole 0 has no digits of its own; it shows the digit 0.
    if (digits.empty())
        digits.push_back(0);
    wholeDigit->set_sprite((*digitSprites)[digits[0]]);
}

void FractionLabel::LayoutDigits()
{
    FractionAmount* amount = owner->GetAmount();
    const std::vector<int32_t> num = Digits(amount->get_Numerator());
    const std::vector<int32_t> den = Digits(amount->get_Denominator());
    // This check comes before anything is switched or assigned, so a fraction that does not fit
    // leaves the digits as they were. For example, 5 over 12 needs two denominator renderers.
    if (size_t(numeratorDigits->Count()) < num.size() || size_t(denominatorDigits->Count()) < den.size())
    {
        LogInfo("FractionLabel: too few digits for " + std::to_string(amount->get_Numerator()) + " over " +
                std::to_string(amount->get_Denominator()));
        return;
    }
    SetOn(wholeDigit, false);
    SetOn(bar, true);
    // Fills a row from its first renderer and switches off the spare ones. A digit's value is its
    // index in digitSprites, so that list must be ordered from 0 to 9. Sprites have to be assigned
    // before the widths below are measured.
    const auto assign = [this](ManagedList<SpriteRenderer>* row, const std::vector<int32_t>& digits)
    {
        for (int32_t i = 0; i < row->Count(); ++i)
        {
            const bool used = size_t(i) < digits.size();
            SetOn((*row)[i], used);
            if (used)
                (*row)[i]->set_sprite((*digitSprites)[digits[size_t(i)]]);
        }
    };
    assign(numeratorDigits, num);
    assign(denominatorDigits, den);
    const auto width = [](ManagedList<SpriteRenderer>* row, size_t used)
    {
        float sum = 0.0f;
        for (size_t i = 0; i < used; ++i)
            sum += SpriteWidth((*row)[int32_t(i)]);
        return sum;
    };
    const float wNum = width(numeratorDigits, num.size());
    const float wDen = width(denominatorDigits, den.size());
    // The bar is stretched to the wider row: rows 1.0 and 0.5 wide with a bar sprite 0.25 wide
    // give a scale of 4.
    bar->get_transform()->set_localScale(Vector3{std::max(wNum, wDen) / SpriteWidth(bar), 1.0f, 1.0f});
    const auto layout = [](ManagedList<SpriteRenderer>* row, size_t used, float rowWidth)
    {
        // Starts at the left edge and moves half a width before and after placing each digit,
        // since a position is a digit's centre. Widths 0.4 and 0.6 start at -0.5 and put the
        // centres at -0.3 and 0.2. The height y is kept, which holds the two rows apart.
        float x = -0.5f * rowWidth;
        for (size_t i = 0; i < used; ++i)
        {
            SpriteRenderer* digit = (*row)[int32_t(i)];
            const float w = SpriteWidth(digit);
            x += 0.5f * w;
            Transform* transform = digit->get_transform();
            transform->set_localPosition(Vector3{x, transform->get_localPosition().y, 0.0f});
            x += 0.5f * w;
        }
    };
    layout(numeratorDigits, num.size(), wNum);
    layout(denominatorDigits, den.size(), wDen);
}

void FractionLabel::UpdatePosition()
{
    // The anchor point is used as a position in the parent's space, with the depth set to 0.
    const Vector2 point = anchor->GetAnchor();
    get_transform()->set_localPosition(Vector3{point.x, point.y, 0.0f});
}

void FractionLabel::ApplyScale()
{
    if (!OrvixEngine::Object::op_Implicit(get_gameObject()))
        return;
    // A fixed value is used as it is, without scaleFactor, which enters through FitScale alone.
    if (fixedScale)
        get_transform()->set_localScale(Vector3{fixedScaleValue, fixedScaleValue, 1.0f});
    else
        FitScale();
}

void FractionLabel::SetFixedScale(float value)
{
    // The flag outlives this call: each later Show keeps the fixed value until ClearFixedScale
    // returns the label to fitting.
    fixedScale = true;
    fixedScaleValue = value;
    ApplyScale();
}

void FractionLabel::ClearFixedScale()
{
    fixedScale = false;
    fixedScaleValue = 1.0f;
    ApplyScale();
}

void FractionLabel::FitScale()
{
    // Without an anchor, which Show creates, there is nothing to fit into, so a scale request made
    // before the first Show changes nothing here.
    if (!OrvixEngine::Object::op_Implicit(get_gameObject()) || anchor == nullptr ||
        !OrvixEngine::Object::op_Implicit(owner))
        return;
    Transform* self = get_transform();
    // Back to scale 1 first, so that the measuring does not start from the scale an earlier fit
    // left behind.
    self->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    Bounds box = Bounds::Make(Vector3{0.0f, 0.0f, 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    ManagedArray<OrvixEngine::Renderer*>* renderers =
        get_gameObject()->GetComponentsInChildrenArray<OrvixEngine::Renderer>();
    for (uint64_t i = 0; i < renderers->Length(); ++i)
    {
        OrvixEngine::Renderer* renderer = renderers->Elements()[i];
        const Bounds own = BoxHelpers::UnrotatedLocalBounds(renderer);
        Transform* frame = renderer->get_transform();
        // Corners go from the renderer's space to world space and then into the label's. Taking
        // corners instead of minimum and maximum keeps the box right when a child is turned or
        // stretched, as the bar is. The box grows from the label's origin, which it therefore
        // always contains.
        for (const Vector3& corner : BoxHelpers::Corners3(own, true))
            box.Encapsulate(self->InverseTransformPoint(frame->TransformPoint(corner)));
    }
    const Bounds fit = anchor->FitBounds(self, box);
    float s;
    // The smaller ratio keeps the proportions and fits both ways: a room of 3 by 1 for a box of 2
    // by 2 gives 1.5 and 0.5, so the scale is 0.5.
    if (fit.GetSize().y > 0.0f && fit.GetSize().x > 0.0f)
        s = std::min(fit.GetSize().x / box.GetSize().x, fit.GetSize().y / box.GetSize().y);
    else
    {
        LogInfo("FractionLabel: no room inside the piece for " + KestromStringToUTF8(get_gameObject()->get_name()));
        // With no room found, the size follows the amount instead. The root turns a share of area
        // into a share of length: an amount of 0.25 gives a scale of 0.5.
        s = std::sqrt(float(NotNull(owner->GetAmount())->get_Value()));
    }
    self->set_localScale(Vector3{s * scaleFactor, s * scaleFactor, 1.0f});
}

void FractionLabel::SetVisible(bool on)
{
    if (disabled)
        return;
    Transform* self = get_transform();
    // This walks the direct children alone, and each of them must have a SpriteRenderer. The
    // colour is replaced outright, not restored to an earlier one.
    for (int32_t i = 0; i < self->get_childCount(); ++i)
        NotNull(self->GetChild(i)->get_gameObject()->GetComponent<SpriteRenderer>())
            ->set_color(on ? kOpaqueWhite : kClear);
}

// Runs a scale and a tint tween on each active denominator digit; the numerator and the bar stay
// still.
void FractionLabel::Pulse(Color color)
{
    if (disabled)
        return;
    const std::string id = std::to_string(get_gameObject()->GetInstanceID());
    for (int32_t i = 0; i < denominatorDigits->Count(); ++i)
    {
        SpriteRenderer* digit = (*denominatorDigits)[i];
        OrvixEngine::GameObject* target = digit->get_gameObject();
        // A digit with any tween on it is left alone, so repeated calls do not restart or stack a
        // running pulse.
        if (TweenEngine::CountOnObject(target) != 0)
            continue;
        // The reset comes before the test for active objects, so a hidden digit is also put back
        // to its base look.
        ResetDigit(digit);
        if (!target->get_activeInHierarchy())
            continue;
        // The array holds keys and values in turn, five pairs here and six for the tint below. Its
        // length must match the list copied into it, so a new pair means raising the number by 2.
        ManagedArray<KestromObject*>* scaleArguments = ManagedArray<KestromObject*>::New(10);
        KestromObject* const scaleValues[] = {Text(TweenKeys::kLabel),      Text(kPulseScaleName + id),
                                              Text(TweenKeys::kMagnitude),  ManagedBox(Vector3{1.2f, 1.2f, 0.0f}),
                                              Text(TweenKeys::kStartDelay), ManagedBox(kPulseDelay),
                                              Text(TweenKeys::kDuration),   ManagedBox(kPulseTime),
                                              Text(TweenKeys::kRepeat),     ManagedBox(TweenRepeat::None)};
        std::copy(std::begin(scaleValues), std::end(scaleValues), scaleArguments->Elements());
        TweenEngine::StartTweenA(target, TweenEngine::BuildArgumentTable(scaleArguments));
        ManagedArray<KestromObject*>* colorArguments = ManagedArray<KestromObject*>::New(12);
        KestromObject* const colorValues[] = {
            Text(TweenKeys::kLabel), Text(kPulseColorName + id), Text(TweenKeys::kR),
            ManagedBox(color.r),     Text(TweenKeys::kG),        ManagedBox(color.g),
            Text(TweenKeys::kB),     ManagedBox(color.b),        Text(TweenKeys::kStartDelay),
            ManagedBox(kPulseDelay), Text(TweenKeys::kDuration), ManagedBox(kPulseTime)};
        std::copy(std::begin(colorValues), std::end(colorValues), colorArguments->Elements());
        TweenEngine::StartTintToEnd(target, TweenEngine::BuildArgumentTable(colorArguments));
    }
}

void FractionLabel::ResetDigit(SpriteRenderer* digit)
{
    OrvixEngine::GameObject* target = digit->get_gameObject();
    const std::string id = std::to_string(get_gameObject()->GetInstanceID());
    // Stopping comes before the values are restored, since a tween still running would overwrite
    // them. Stopping by label leaves other tweens on the digit alone.
    TweenEngine::StopOnObjectByLabel(target, KestromStringFromUTF8((kPulseScaleName + id).c_str()));
    TweenEngine::StopOnObjectByLabel(target, KestromStringFromUTF8((kPulseColorName + id).c_str()));
    Transform* transform = digit->get_transform();
    transform->set_rotation(OrvixEngine::Quaternion::Identity());
    transform->set_localScale(Vector3{1.0f, 1.0f, 1.0f});
    digit->get_material()->SetMainColor(baseColor);
}

void FractionLabel::ResetDigits()
{
    if (disabled)
        return;
    for (int32_t i = 0; i < denominatorDigits->Count(); ++i)
        ResetDigit((*denominatorDigits)[i]);
}

// Mode 2 protects scaleFactor for one call: the first call only drops the mode to 0, and the next
// sets the factor to 1. Other modes keep both values. The digits are reset each time, but a
// changed factor shows only at the next fit.
void FractionLabel::ResetByMode()
{
    if (disabled)
        return;
    if (mode == 2)
        mode = 0;
    else if (mode == 0)
        scaleFactor = 1.0f;
    ResetDigits();
}

namespace
{
// Makes the runtime aware of the class through its record.
const KestromImageRegistrar s_FractionLabelRegistrar([] { FractionLabel::ManagedClass(); });
} // namespace
