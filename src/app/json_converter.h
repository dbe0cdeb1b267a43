#pragma once

#include <optional>
#include <string>

#include "data/database.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace md {

// Keeps the save in "database.txt" in the private data folder: read once at start-up,
// written whole after every saving change.
class JsonConverter : public engine::Component {
 public:
  static constexpr const char* kFileName = "database.txt";

  void SAVE_DATA();
  engine::Routine READ_DATA();
  engine::Routine CheckDatabase();
  void OnDeleteJsonDatabase();

  std::string SavePath() const;

 private:
  // Moves an unusable save aside under a new name, so that nothing overwrites it.
  void KeepBrokenFile(const std::string& path, const std::string& reason);

  std::optional<md::Database> newDatabase;
};

}  // namespace md
