// The lower-resolution blit texture: a texture record without pixels.
#include "Runtime/Graphics/Screen/LowerResBlitTexture.h"

#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"

// Gives the engine a texture type that reports a size but has no pixels: the registration below
// ties its type record, class ID and producer together, so that instances can be made from the
// type record alone.
ObjectTypeInfo LowerResBlitTexture::s_TypeRecord;

void LowerResBlitTexture::CleanupBeforeDestroy()
{
    // Done before the base class runs its own cleanup.
    UnregisterTextureID();
    Texture::CleanupBeforeDestroy();
}

void RegisterLowerResBlitTextureClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        LowerResBlitTexture::s_TypeRecord, Texture::GetClassTypeRecord(), "LowerResBlitTexture", "",
        LowerResBlitTexture::kClassID, sizeof(LowerResBlitTexture), &ProduceObjectOfClass<LowerResBlitTexture>, false));
}

static ClassRegistrar s_LowerResBlitTextureRegistrar(&RegisterLowerResBlitTextureClass);
