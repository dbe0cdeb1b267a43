#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/graphic.h"
#include "text/text_id.h"
#include "text/text_table.h"

namespace md {

class GameTexts;

// A label that shows one of the game's texts; it is written again whenever the language changes.
class LocalizedText : public engine::Component {
 public:
  TextId id = TextId::Count;
  std::vector<TextArg> args;

  void Refresh(const TextTable& table);
};

// The texts of the running game (the hub's); null before the hub exists.
GameTexts* Texts();
// The text `id` in the language shown (its key without a hub).
std::string Tr(TextId id, const std::vector<TextArg>& args = {});
// A count written the way of the language shown.
std::string TrNumber(long long value);
// `label` shows the text `id` from now on, in every language the player switches to.
void SetText(engine::Text& label, TextId id, std::vector<TextArg> args = {});

}  // namespace md
