#pragma once

// Everything the hub holds, for the files that wire or call it.
#include "audio/audio_manager.h"
#include "combat/pooler_manager.h"
#include "hub/database_controler.h"
#include "hub/json_converter.h"
#include "hub/placeholders.h"
#include "services/ads_manager.h"
#include "services/firebase_manager.h"
