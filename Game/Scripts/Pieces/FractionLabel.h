#pragma once
// A piece's amount drawn with digit sprites: numerator over a bar over denominator, one digit for a
// whole amount, or a symbol; placed at the polygon's label anchor and scaled to fit inside it.
#include <vector>

#include "Game/Scripts/Pieces/PolygonLabelAnchor.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Sprite.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Collider2D.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

struct FractionPiece;

struct FractionLabel : OrvixEngine::MonoBehaviour
{
    ManagedList<OrvixEngine::SpriteRenderer>* numeratorDigits;
    ManagedList<OrvixEngine::SpriteRenderer>* denominatorDigits;
    OrvixEngine::SpriteRenderer* wholeDigit;
    OrvixEngine::Renderer* symbol;
    OrvixEngine::SpriteRenderer* bar;
    FractionPiece* owner;
    ManagedList<OrvixEngine::Sprite>* digitSprites;
    float scaleFactor;
    int32_t mode;
    PolygonLabelAnchor* anchor;
    bool fixedScale;
    float fixedScaleValue;
    OrvixEngine::Color baseColor;
    bool disabled;

    static const char* const kPulseScaleName;
    static const char* const kPulseColorName;

    static KestromClass* ManagedClass();
    void Construct();

    void Start();
    void StoreBaseColor();
    void Show();
    void Disable() { disabled = true; }
    void Refresh();
    void ResetByMode();
    void SetVisible(bool on);
    void ApplyScale();
    void SetFixedScale(float value);
    void ClearFixedScale();
    void Pulse(OrvixEngine::Color color);
    void ResetDigits();

    // The decimal digits of n, most significant first; none for 0.
    static std::vector<int32_t> Digits(int32_t n);
    static OrvixEngine::Bounds ColliderBounds(OrvixEngine::PolygonCollider2D* collider);

private:
    void ShowSymbol();
    void SetDigitSprites();
    void LayoutDigits();
    void UpdatePosition();
    void FitScale();
    void ResetDigit(OrvixEngine::SpriteRenderer* digit);
};
