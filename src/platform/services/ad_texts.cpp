/*
 * Chooses between two fixed word tables by language prefix, so "zh-TW" gets Chinese, and puts the
 * seconds between two fragments, which lets each language keep its own word order.
 */
#include "platform/services/ad_texts.h"

namespace engine {
namespace {

constexpr AdTexts kEnglish{"Skip",           "Close",      "Close now and lose the reward",
                           "Reward earned!", "Reward in ", ""};
constexpr AdTexts kChinese{"跳过", "关闭", "现在关闭将失去奖励", "已获得奖励！", "", " 秒后获得奖励"};

}  // namespace

std::string AdTexts::RewardIn(int seconds) const {
  return rewardInBefore + std::to_string(seconds) + rewardInAfter;
}

const AdTexts& AdTextsFor(std::string_view language) {
  return language.starts_with("zh") ? kChinese : kEnglish;
}

}  // namespace engine
