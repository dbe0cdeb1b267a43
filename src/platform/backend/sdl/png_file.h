#pragma once

#include <SDL.h>

#include <string>

namespace engine {

// Writes `surface` as a PNG file. SDL_image's own file writer does not look at the result of its
// writes nor of the close, so a full disk gave a cut-off file and no error: the picture is encoded
// in memory and written here, every write checked. False with the reason, naming the file.
bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error);

}  // namespace engine
