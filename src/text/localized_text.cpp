/*
 * Ties labels to text ids, so that a language switch can rewrite them. SetText stores the id and
 * its arguments beside the label and writes the text at once; Refresh later formats the same pair
 * with another table.
 */
#include "text/localized_text.h"

#include "hub/database_controler.h"
#include "platform/core/game_object.h"
#include "text/game_texts.h"

namespace md {

void LocalizedText::Refresh(const TextTable& table) {
  // Count means no text was set; as an index it would lie past the table's end.
  if (id == TextId::Count) return;
  if (auto* label = gameObject().GetComponent<engine::Text>()) label->text = table.Format(id, args);
}

GameTexts* Texts() {
  DatabaseControler* hub = DatabaseControler::instance;
  return hub ? hub->texts : nullptr;
}

std::string Tr(TextId id, const std::vector<TextArg>& args) {
  if (GameTexts* texts = Texts()) return texts->table().Format(id, args);
  return kTextInfo[static_cast<size_t>(id)].key;
}

std::string TrNumber(long long value) {
  if (GameTexts* texts = Texts()) return texts->table().Number(value);
  return std::to_string(value);
}

void SetText(engine::Text& label, TextId id, std::vector<TextArg> args) {
  engine::GameObject& object = label.gameObject();
  auto* localized = object.GetComponent<LocalizedText>();
  // Reused, so a second SetText replaces the first id.
  if (!localized) localized = object.AddComponent<LocalizedText>();
  localized->id = id;
  localized->args = std::move(args);
  label.text = Tr(id, localized->args);
}

}  // namespace md
