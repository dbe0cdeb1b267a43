#pragma once

// Everything the hub holds, for the files that wire or call it.
#include "app/database_controler.h"
#include "app/json_converter.h"
#include "app/placeholders.h"
#include "audio/audio_manager.h"
#include "combat/pooler_manager.h"
#include "services/ads_manager.h"
#include "services/firebase_manager.h"
