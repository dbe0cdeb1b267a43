#pragma once

#include <SDL.h>

namespace engine {

// Pictures of round shapes made once and drawn tinted and scaled: white, with the shape in the
// alpha channel, `radius` pixels from the centre of a square of RoundPictureSize(radius).
int RoundPictureSize(int radius);
// A disc with the same smoothed edge as the painter's filled shapes.
SDL_Surface* MakeDiscPicture(int radius);
// Twelve stacked discs of even steps in radius, each of opacity `layer`: a glow.
SDL_Surface* MakeGlowPicture(int radius, float layer);
// Their opacity `distance` pixels from the centre (shapes drawn straight into pixels use these).
float DiscOpacity(float distance, float radius);
float GlowOpacity(float distance, float radius, float layer);

}  // namespace engine
