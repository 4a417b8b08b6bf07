#pragma once
// What the controls factory's files share: the element sizes and colours, and the small steps
// every control's shape is made of.
#include "Managed/UI/Graphics/Image.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"

namespace OrvixEngine::UI::DefaultControlsParts
{
inline const Vector2 kThickSize{160.0f, 30.0f};
inline const Vector2 kThinSize{160.0f, 20.0f};
inline const Vector2 kImageSize{100.0f, 100.0f};
inline const Color kDefaultSelectableColor{1.0f, 1.0f, 1.0f, 1.0f};
inline const Color kPanelColor{1.0f, 1.0f, 1.0f, 0.392f};
inline const Color kTextColor{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};

inline RectTransform* RectOf(GameObject* object)
{
    return ManagedCastTo<RectTransform>(object->get_transform());
}

inline void Stretch(RectTransform* rect)
{
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{1.0f, 1.0f});
}

// An image of the sprite, sliced, in the default selectable colour.
inline Image* AddSlicedImage(GameObject* object, Sprite* sprite)
{
    auto* image = object->AddComponent<Image>();
    image->set_sprite(sprite);
    image->set_imageType(ImageType::NinePatch);
    image->set_color(kDefaultSelectableColor);
    return image;
}

inline void SetRect(RectTransform* rect, Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size)
{
    rect->set_anchorMin(anchorMin);
    rect->set_anchorMax(anchorMax);
    rect->set_anchoredPosition(position);
    rect->set_sizeDelta(size);
}
} // namespace OrvixEngine::UI::DefaultControlsParts
