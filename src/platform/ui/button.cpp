#include "platform/ui/button.h"

namespace engine {

void Button::Click() {
  // A listener may add or remove listeners; run the ones present at the click.
  const auto listeners = listeners_;
  for (const auto& listener : listeners) listener();
}

}  // namespace engine
