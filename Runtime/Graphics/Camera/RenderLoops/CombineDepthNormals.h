#pragma once
// The deferred paths' depth-normals texture: their depth and normals combined by the built-in
// "Hidden/Internal-CombineDepthNormals" shader into "Camera DepthNormals", which the shaders read
// as "_CameraDepthNormalsTexture".
class PassContext;
class RenderTexture;

// The combined texture, published in the pass context with its "_Last" name and left as the
// current target; null (nothing drawn) without the shader or a texture.
RenderTexture* CombineDepthNormals(PassContext& passContext);
// Clean-up and tests: the hidden material is made again on the next use.
void ForgetCombineDepthNormalsMaterial();
