/*
 * Encodes a surface as PNG into a string through a custom SDL stream, then writes the finished
 * bytes to the path. The callbacks reach the string through the stream's user data, so the string
 * must outlive the stream. When encoding fails, the path is not touched.
 */
#include "platform/backend/sdl/png_file.h"

#include <SDL_image.h>

#include <new>

#include "platform/storage/output_file.h"

namespace engine {
namespace {

// An SDL stream that appends to a string.
std::string& Bytes(SDL_RWops* stream) {
  return *static_cast<std::string*>(stream->hidden.unknown.data1);
}

// Called from C code, which an exception must not cross, so a failed allocation becomes an SDL
// error and zero items.
size_t SDLCALL Append(SDL_RWops* stream, const void* data, size_t size, size_t count) {
  try {
    Bytes(stream).append(static_cast<const char*>(data), size * count);
  } catch (const std::bad_alloc&) {
    SDL_OutOfMemory();
    return 0;
  }
  // Items, not bytes: 4 items of 2 bytes append 8 and return 4.
  return count;
}

Sint64 SDLCALL Size(SDL_RWops* stream) {
  return static_cast<Sint64>(Bytes(stream).size());
}

// Only where it stands can be asked: the encoder writes straight through.
Sint64 SDLCALL Seek(SDL_RWops* stream, Sint64 offset, int whence) {
  // Writes only append, so the current position and the end are both the string's length.
  if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return Size(stream);
  return SDL_SetError("a PNG in memory is written straight through");
}

size_t SDLCALL NoRead(SDL_RWops*, void*, size_t, size_t) {
  return 0;
}

int SDLCALL Close(SDL_RWops* stream) {
  SDL_FreeRW(stream);
  return 0;
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
  std::string bytes;
  SDL_RWops* stream = SDL_AllocRW();
  if (!stream) {
    error = SDL_GetError();
    return false;
  }
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = &bytes;
  stream->size = Size;
  stream->seek = Seek;
  stream->read = NoRead;
  stream->write = Append;
  stream->close = Close;
  // The 1 hands the stream over: SDL_image closes it and Close frees it, so it must not be freed
  // here.
  const bool encoded = IMG_SavePNG_RW(surface, stream, 1) == 0;
  if (!encoded) {
    error = std::string("cannot encode ") + path + ": " + SDL_GetError();
    return false;
  }
  return OutputFile::WriteWhole(path, bytes, &error);
}

}  // namespace engine
