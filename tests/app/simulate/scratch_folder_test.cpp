#include "app/simulate/scratch_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "harness/game_harness.h"
#include "platform/storage/storage.h"

namespace md::simulate {
namespace {

namespace fs = std::filesystem;

// The clean-up runs while other runs may be going: it takes only what nobody holds and nobody kept.
TEST(ScratchFolder, TheCleanUpRemovesOnlyFoldersThatNoRunHoldsOrKept) {
  testing::TempFolder root;
  ScratchFolder held = ScratchFolder::Make(root.path());
  ScratchFolder kept = ScratchFolder::Make(root.path());
  ScratchFolder left = ScratchFolder::Make(root.path());
  for (const ScratchFolder* folder : {&held, &kept, &left}) {
    ASSERT_FALSE(folder->path().empty());
    ASSERT_TRUE(engine::Storage::WriteAtomic(folder->path() + "/database.txt", "{}"));
  }
  ASSERT_TRUE(kept.Keep("career 1 ended with exit code 3"));
  const std::string leftPath = left.path();
  left = ScratchFolder();  // as when its run was killed
  fs::create_directory(root.File("other"));

  EXPECT_EQ(RemoveAbandonedScratchFolders(root.path()), 1);
  EXPECT_FALSE(fs::exists(leftPath));
  EXPECT_TRUE(fs::exists(held.path() + "/database.txt"));
  EXPECT_TRUE(fs::exists(kept.path() + "/database.txt"));
  EXPECT_TRUE(fs::exists(root.File("other")));
  EXPECT_EQ(RemoveAbandonedScratchFolders(root.path()), 0);
}

}  // namespace
}  // namespace md::simulate
