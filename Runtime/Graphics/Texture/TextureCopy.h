#pragma once
// Copies between textures: whole textures, one element with its mips, one mip,
// or a region of one mip. Arguments are checked in a fixed order and the first
// violation is logged; the device copies, and CPU-side pixels are copied too
// where both textures keep them.
class Texture;

bool CopyTexture(Texture* source, Texture* destination);
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement);
bool CopyTextureMip(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement,
                    int destinationMip);
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width,
                       int height, Texture* destination, int destinationElement, int destinationMip, int destinationX,
                       int destinationY);
