/*
 * Judges a save file and puts the result into words for the player. CheckSave follows a possible
 * link, reads the file within a size limit and parses it against the new player's save, and each
 * stage that fails returns early with its own health and finding. HealthLine turns that health
 * into one sentence, and SaveSummary describes the parsed database, which exists only when parsing
 * succeeded. The functions return text and leave printing to their callers.
 */
#include "app/save_tools/save_report.h"

#include <filesystem>
#include <system_error>

#include "data/database_json.h"
#include "data/enums.h"
#include "data/save_shape.h"
#include "hub/json_converter.h"
#include "platform/core/text_format.h"
#include "platform/storage/storage.h"

namespace md {
namespace {

using Refusal = engine::Storage::Refusal;

const char* OnOff(bool on) {
  return on ? "on" : "off";
}

// One board line, such as "  slot 3: ranged level 1" for a ranged item stored with level 0. A type
// other than Ranged is shown as melee.
std::string SlotLine(const SlotData& slot) {
  const std::string line = "  slot " + std::to_string(slot.SlotId) + ": ";
  const char* kind = slot.skillType == static_cast<int>(SkillType::Ranged) ? "ranged" : "melee";
  // Levels show from 1 in the game.
  return line + kind + " level " + std::to_string(slot.levelSkill + 1);
}

}  // namespace

// The result starts as Missing without a database, and each exit below changes only what it has
// learned. Findings are full sentences, so the texts that come from storage and the parser get
// their full stop here.
SaveCheck CheckSave(const std::string& path, const Database& defaults) {
  SaveCheck check;
  // Through a link the game reads and writes the file the link leads to.
  std::error_code ec;
  // With an error code given, a path that cannot be examined counts as no link instead of
  // throwing; the read below then reports what is wrong with it.
  const bool link = std::filesystem::is_symlink(path, ec);
  // Left empty for a plain file. For a link it can also come back empty, and the texts below then
  // fall back to "?" or "what it leads to".
  const std::string target = link ? engine::Storage::WriteTarget(path) : std::string();
  const std::string named = !link ? path : path + " (a link to " + (target.empty() ? "?" : target) + ")";
  // A link is moved aside as it is; what it leads to stays.
  const std::string linkAside = link ? " The game keeps the link aside; " +
                                           (target.empty() ? "what it leads to" : target) + " stays as it is."
                                     : std::string();
  // The limit is the converter's own, so a file over it is refused here instead of being parsed.
  const engine::Storage::BoundedRead read =
      engine::Storage::ReadRegularFile(path, JsonConverter::kMaxFileBytes);
  // The save may be good and still never be written again.
  if (const std::optional<std::string> blocker = engine::Storage::TemporaryInTheWay(path);
      blocker && read.refusal != Refusal::NotRegular)
    check.findings.push_back("The game cannot save: " + *blocker + ".");
  // A blocked temporary has by now added a finding without touching the health, so a save can be
  // reported as good and still carry a warning. It is left out when the save's own place is
  // blocked, as that finding already says that saving fails.
  switch (read.refusal) {
    case Refusal::None:
      break;
    // The health is already Missing from the start. A link whose target does not exist gets its
    // own text, because the game will create the file at the target.
    case Refusal::Missing:
      check.findings.push_back(link ? "There is no save yet at " + target + ", where " + path +
                                          " leads: the game writes its save there."
                                    : "There is no save at " + path + ".");
      return check;
    // The kind is asked for a second time to name it; the general wording serves if that call
    // gives none.
    case Refusal::NotRegular:
      check.health = SaveHealth::Blocked;
      check.findings.push_back(named + " is " +
                               engine::Storage::NotRegularKind(path).value_or("not a regular file") +
                               ", not a save: the game leaves it as it is, starts a new game and cannot "
                               "save that game until it is gone.");
      return check;
    case Refusal::TooLarge:
    case Refusal::Unreadable:
      check.health = SaveHealth::Broken;
      check.findings.push_back("The file cannot be read: " + read.error + "." + linkAside);
      return check;
  }
  // The defaults supply both the values for what the save lacks and the shape it is measured
  // against, so the verdict depends on the content folder the caller loaded them from.
  const DatabaseParse parsed = DatabaseJson::Parse(read.text.value_or(""), defaults, SaveShapeOf(defaults));
  if (!parsed.ok) {
    check.health = SaveHealth::Broken;
    check.findings.push_back("The file is not a save the game can read: " + parsed.error + "." + linkAside);
    return check;
  }
  // The only place that sets the database. Callers may therefore take its presence to mean Good or
  // Repairable.
  check.database = parsed.database;
  // Either sign is enough: a wrong type makes the save repairable even if the list of repairs is
  // empty.
  check.health = parsed.repairs.empty() && !parsed.wrongType ? SaveHealth::Good : SaveHealth::Repairable;
  if (link)
    check.findings.push_back(path + " is a link to " + target +
                             ": the game reads its save there and writes it there through the link.");
  // Repairs come after the warnings about the temporary and the link, in the order the parser gave
  // them.
  for (const std::string& repair : parsed.repairs) check.findings.push_back(repair + ".");
  if (parsed.wrongType)
    check.findings.push_back(
        link ? "Some values have the wrong type: the game keeps the link aside (" + target +
                   " stays as it is) and writes the repaired save as a plain file."
             : "Some values have the wrong type: the game keeps a copy of the file aside.");
  return check;
}

std::string HealthLine(const SaveCheck& check) {
  switch (check.health) {
    case SaveHealth::Good:
      return "The save is good.";
    case SaveHealth::Repairable:
      return "The save has faults that the game repairs when it starts (the rest of the progress stays).";
    case SaveHealth::Broken:
      return "The save is broken: the game keeps it aside as database.txt.broken-N and starts a new game.";
    case SaveHealth::Missing:
      return "No save yet: the game starts a new game.";
    case SaveHealth::Blocked:
      return "Something that is not a save stands where the save goes: the game starts a new game and "
             "cannot save it.";
  }
  // Reached only by a value outside the enum, as each health returns its own sentence above.
  return {};
}

// Describes the database as given, so for a repairable save it shows the repaired values and not
// the raw text of the file.
std::string SaveSummary(const Database& save) {
  const PlayerInfoData& player = save.PlayerInfoData;
  std::string out;
  // The game shows the stored level from 1.
  out += "Level: " + std::to_string(player.GetValueDatabase(TypeDatabase::Level) + 1) + "\n";
  out += "Coins: " + engine::FormatThousands(player.GetValueDatabase(TypeDatabase::Coin)) + "\n";
  out += "Prices: melee " + engine::FormatThousands(player.GetValueDatabase(TypeDatabase::MeleeCoin)) +
         ", ranged " + engine::FormatThousands(player.GetValueDatabase(TypeDatabase::RangedCoin)) + "\n";
  const auto& slots = save.SkillSlotData.slotDatas;
  int filled = 0;
  // Only slots with `state` set hold an item; the same test picks the lines listed below, so their
  // number matches this count.
  for (const SlotData& slot : slots) filled += slot.state ? 1 : 0;
  out += "Board: " + std::to_string(filled) + " of " + std::to_string(slots.size()) + " slots hold an item\n";
  for (const SlotData& slot : slots)
    if (slot.state) out += SlotLine(slot) + "\n";
  const auto& skins = save.SkinSlotData.skinDatas;
  // Counted separately, as a skin may be owned, beaten, both or neither.
  int owned = 0, beaten = 0;
  for (const SkinData& skin : skins) {
    owned += skin.isUnlock ? 1 : 0;
    beaten += skin.isVictoryed ? 1 : 0;
  }
  out += "Skins: " + std::to_string(owned) + " of " + std::to_string(skins.size()) + " owned, " +
         std::to_string(beaten) + " opponents beaten, wearing skin " +
         std::to_string(save.SkinSlotData.currentSkin) + "\n";
  // Reaching the last step already counts as done, and so does a number beyond it.
  const int step = save.TutorialData.GetStep();
  out += "Tutorial: " +
         (step >= kLastTutorialStep
              ? std::string("done")
              : "step " + std::to_string(step) + " of " + std::to_string(kLastTutorialStep)) +
         "\n";
  const SettingData& settings = save.SettingData;
  out += std::string("Settings: music ") + OnOff(settings.GetState_Music()) + ", sound effects " +
         OnOff(settings.GetState_SFX()) + "\n";
  out += std::string("Advertisements removed: ") + (player.GetState_RemoveAds() ? "yes" : "no") + "\n";
  return out;
}

}  // namespace md
