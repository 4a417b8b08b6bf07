// Copying a pass context (render loops and warm-up take private copies of the global one and
// change them without touching it) and its shadow keywords.
#include "Runtime/Graphics/Shaders/PassContext.h"

// Copies a pass context field by field and keeps its shadow keywords consistent for one light.
// Setting writes both the on and the off state of the keywords it handles, so nothing remains from
// the previous light. A field added to the class has to be added to this copy too.
void PassContext::Copy(const PassContext& other)
{
    if (&other == this)
        return;
    renderLoopValue = other.renderLoopValue;
    keywords = other.keywords;
    m_Properties.CopyFrom(other.m_Properties);
    applyStencil = other.applyStencil;
    jobifiedRendering = other.jobifiedRendering;
}

namespace
{
// The built-in keywords' registration order.
enum
{
    // Clearing loops from the first value to the last, so these six must stay consecutive.
    kKeywordShadowsDepth = 5,
    kKeywordShadowsScreen = 6,
    kKeywordShadowsCube = 7,
    kKeywordShadowsSoft = 8,
    kKeywordShadowsSplitSpheres = 9,
    kKeywordShadowsSingleCascade = 10,
};
enum
{
    kLightDirectional = 1,
    kLightPoint = 2,
    kShadowsSoft = 2,
};
} // namespace

void PassContext::SetShadowKeywords(int lightType, int shadowType, int shadowProjection, int screenSpace,
                                    int softShadowsValue)
{
    keywords.Set(kKeywordShadowsSoft, shadowType == kShadowsSoft && softShadowsValue == 1);
    keywords.Set(kKeywordShadowsSplitSpheres,
                 shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional);
    // Screen space wins over the light type: a point light with screenSpace 1 gets keyword 6, not
    // 7. The shadow type plays no part, so one of the three is enabled even for type 0.
    const int kind = screenSpace != 0           ? kKeywordShadowsScreen
                     : lightType == kLightPoint ? kKeywordShadowsCube
                                                : kKeywordShadowsDepth;
    for (int keyword : {kKeywordShadowsDepth, kKeywordShadowsScreen, kKeywordShadowsCube})
        keywords.Set(keyword, keyword == kind);
}

void PassContext::ClearShadowKeywords()
{
    for (int keyword = kKeywordShadowsDepth; keyword <= kKeywordShadowsSingleCascade; ++keyword)
        keywords.Disable(keyword);
}
