#include <benchmark/benchmark.h>

#include <string>

#include "data/database_json.h"

namespace {

// A save whose board array holds `n` records: reading it must stay linear in the text's size.
std::string SaveWithSlots(long n) {
  std::string text = R"({"SkillSlotData":{"slotDatas":[)";
  for (long i = 0; i < n; ++i) {
    if (i > 0) text += ',';
    text += R"({"SlotId":)" + std::to_string(i) + R"(,"state":true,"skillType":1,"levelSkill":3})";
  }
  return text + "]}}";
}

void BM_ParseLargeBoardArray(benchmark::State& state) {
  const std::string text = SaveWithSlots(state.range(0));
  for (auto _ : state) {
    md::DatabaseParse parsed = md::DatabaseJson::Parse(text, md::Database{}, md::SaveShape{});
    benchmark::DoNotOptimize(parsed);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseLargeBoardArray)->RangeMultiplier(4)->Range(1 << 10, 1 << 14)->Complexity();

}  // namespace
