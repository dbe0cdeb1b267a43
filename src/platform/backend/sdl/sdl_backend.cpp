#include "platform/backend/sdl/sdl_backend.h"
