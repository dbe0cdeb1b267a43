#pragma once

// Placeholder until the desktop backend lands.
