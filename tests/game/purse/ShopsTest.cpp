// Spending and buying: lives, gems and boosters, the shops' buttons, their refusals, and the
// rewarded adverts' payouts.
#include <gtest/gtest.h>

#include <string>

#include "ads/AdsPlaceholder.h"
#include "gui/BoostShop.h"
#include "gui/Menu.h"
#include "gui/MenuReference.h"
#include "gui/Shops.h"
#include "gumdrop/engine/AudioMixer.h"
#include "gumdrop/engine/Button.h"
#include "gumdrop/engine/SceneObject.h"
#include "gumdrop/engine/Settings.h"
#include "gumdrop/engine/TextLabel.h"
#include "gumdrop/engine/World.h"
#include "level/CrosssceneData.h"
#include "level/MapEvents.h"
#include "purse/InitScript.h"
#include "support/GameHarness.h"

namespace gumdrop::purse {
namespace {

using engine::Settings;
using level::BoostType;

// Clicks a button inside a showing window (by its path there) and steps a frame.
bool Click(harness::GameHarness& game, std::string_view window, const std::string& path) {
  engine::World::Scope in(game.world());
  gui::Menu* menu = gui::MenuReference::Find(window);
  // A hidden window counts as a failure, so an ASSERT_TRUE around Click also proves that the
  // window was showing.
  if (!menu || !menu->gameObject()->activeInHierarchy()) return false;
  engine::SceneObject* b = menu->gameObject()->Find(path);
  auto* button = b ? b->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  button->Click();
  game.Step(1);
  return true;
}

std::string TextAt(harness::GameHarness& game, std::string_view window, const std::string& path) {
  engine::World::Scope in(game.world());
  gui::Menu* menu = gui::MenuReference::Find(window);
  engine::SceneObject* o = menu ? menu->gameObject()->Find(path) : nullptr;
  auto* t = o ? o->GetComponent<engine::TextLabel>() : nullptr;
  // A missing window, object or label gives this marker, so a comparison fails with a readable
  // value instead of a null access.
  return t ? t->text : "(no text)";
}

void SetTextAt(harness::GameHarness& game, std::string_view window, const std::string& path,
               const std::string& text) {
  engine::World::Scope in(game.world());
  gui::Menu* menu = gui::MenuReference::Find(window);
  engine::SceneObject* o = menu ? menu->gameObject()->Find(path) : nullptr;
  // A failed ASSERT leaves only this helper; the calling test carries on with the old text.
  ASSERT_NE(o, nullptr) << path;
  o->GetComponent<engine::TextLabel>()->text = text;
}

TEST(Purse, LivesStayBetweenNoneAndTheCap) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  InitScript* purse = InitScript::Instance;
  ASSERT_NE(purse, nullptr);
  game.SetLives(0);
  purse->SpendLife(1);
  EXPECT_EQ(game.GetInt("Lifes"), 0) << "no life to spend: nothing changes";
  purse->AddLife(9);
  EXPECT_EQ(game.GetInt("Lifes"), 5) << "at most the cap";
  // Written straight to the settings, past the purse's own limit, to get a value above the cap
  // into the store.
  Settings::SetInt("Lifes", 8);  // a store from a build with a larger cap
  // This read must come before the check of the store: GetLife returns the capped value and the
  // next line expects it to be written back.
  EXPECT_EQ(InitScript::GetLife(), 5);
  EXPECT_EQ(game.GetInt("Lifes"), 5) << "lowered to the cap and written";
  game.SetLives(2);
  purse->RestoreLifes();
  EXPECT_EQ(game.GetInt("Lifes"), 5);
}

TEST(Purse, GemsAndBoostersAreSpentOnlyWhenOwned) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  InitScript* purse = InitScript::Instance;
  InitScript::SetGems(25);
  EXPECT_FALSE(purse->SpendGems(30));
  EXPECT_EQ(game.GetInt("Gems"), 25) << "too few gems: nothing spent";
  // Spending exactly what is owned is allowed: 25 of 25 leaves 0, while 30 was refused above.
  EXPECT_TRUE(purse->SpendGems(25));
  EXPECT_EQ(game.GetInt("Gems"), 0);
  purse->AddGems(7);
  EXPECT_EQ(game.GetInt("Gems"), 7);

  // The purse holds 7 gems and the price is 30, yet the 3 boosters arrive: BuyBoost does not
  // refuse on the balance. That refusal is tested through the shop's button below.
  InitScript::BuyBoost(BoostType::Stripes, 30, 3);
  EXPECT_EQ(game.GetInt("Stripes"), 3);
  InitScript::SpendBoost(BoostType::Stripes);
  EXPECT_EQ(game.GetInt("Stripes"), 2);
  InitScript::SpendBoost(BoostType::Bomb);
  EXPECT_EQ(game.GetInt("Bomb"), 0) << "a booster not owned stays at none";
}

TEST(Purse, TheBoosterShopSellsWhatItsButtonShows) {
  struct Case {
    int gems;
    bool bought;
  };
  // 25 gems fall short of the price of 30 and 30 gems match it exactly, so both sides of the
  // comparison are covered.
  for (const Case c : {Case{25, false}, Case{30, true}}) {
    SCOPED_TRACE(c.gems);
    harness::GameHarness game;
    InitScript* purse = nullptr;
    {
      engine::World::Scope in(game.world());
      purse = InitScript::Instance;
      InitScript::SetGems(c.gems);
      InitScript::SetBoost(BoostType::Bomb, 1);
      auto* shop = gui::MenuReference::THIS->BoostShop->GetComponent<gui::BoostShop>();
      ASSERT_NE(shop, nullptr);
      const gui::BoostProduct* bomb = shop->ProductFor(BoostType::Bomb);
      ASSERT_NE(bomb, nullptr);
      // SetBoost also opens the shop window, which is why the test looks for it two frames later.
      // The callback may be empty because nothing here depends on it.
      shop->SetBoost(*bomb, [] {});
    }
    game.Step(2);
    ASSERT_TRUE(game.MenuShowing("BoostShop"));
    // The labels are the source of the sale: "x3" is read as a count of 3 and "30" as the price.
    // With 30 gems and 1 bomb the click leaves 0 gems and 1 + 3 = 4 bombs; with 25 gems both stay
    // as they were.
    SetTextAt(game, "BoostShop", "Image/BuyBoost/Count", "x3");
    SetTextAt(game, "BoostShop", "Image/BuyBoost/Price", "30");
    ASSERT_TRUE(Click(game, "BoostShop", "Image/BuyBoost"));
    EXPECT_EQ(game.GetInt("Gems"), c.bought ? 0 : c.gems);
    EXPECT_EQ(game.GetInt("Bomb"), c.bought ? 4 : 1);
    EXPECT_EQ(game.MenuShowing("GemsShop"), !c.bought) << "too few gems open the gems shop";
    (void)purse;
  }
}

TEST(Purse, AShopButtonWhoseTextsAreNoNumbersBuysNothing) {
  harness::GameHarness game;
  {
    engine::World::Scope in(game.world());
    InitScript::SetGems(100);
    auto* shop = gui::MenuReference::THIS->BoostShop->GetComponent<gui::BoostShop>();
    shop->SetBoost(*shop->ProductFor(BoostType::Bomb), [] {});
  }
  game.Step(2);
  // Only the price is made unreadable; one such text is enough to stop the purchase, so the 100
  // gems and 0 bombs remain.
  SetTextAt(game, "BoostShop", "Image/BuyBoost/Price", "thirty");
  ASSERT_TRUE(Click(game, "BoostShop", "Image/BuyBoost"));
  EXPECT_EQ(game.GetInt("Gems"), 100);
  EXPECT_EQ(game.GetInt("Bomb"), 0);
}

TEST(Purse, TheLifeShopRefillsForItsPriceAndOpensOnlyBelowTheCap) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  // The game starts from an empty store, whose first launch gives 5 lives, and that is already the
  // cap.
  gui::Shops::BuyLifeShop();
  game.Step(2);
  EXPECT_FALSE(game.MenuShowing("LiveShop")) << "at the cap the shop does not open";

  game.SetLives(2);
  // One gem below the price of 12, so the first click must be refused; the second round below has
  // exactly 12.
  InitScript::SetGems(11);
  gui::Shops::BuyLifeShop();
  game.Step(2);
  ASSERT_TRUE(game.MenuShowing("LiveShop"));
  EXPECT_EQ(TextAt(game, "LiveShop", "Image/Buttons/BuyLife/Price"), "12");
  ASSERT_TRUE(Click(game, "LiveShop", "Image/Buttons/BuyLife"));
  EXPECT_EQ(game.GetInt("Gems"), 11);
  EXPECT_EQ(game.GetInt("Lifes"), 2);
  EXPECT_TRUE(game.MenuShowing("GemsShop")) << "too few gems open the gems shop";

  InitScript::SetGems(12);
  // The life shop is still showing after the refusal, since Click would return false for a hidden
  // window. The purchase fills the lives from 2 to 5 at once, not one at a time.
  ASSERT_TRUE(Click(game, "LiveShop", "Image/Buttons/BuyLife"));
  EXPECT_EQ(game.GetInt("Gems"), 0);
  EXPECT_EQ(game.GetInt("Lifes"), 5);
}

TEST(Purse, ALevelClickWhileAShopIsOpenDoesNothing) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  game.SetLives(2);
  gui::Shops::BuyLifeShop();
  game.Step(2);
  ASSERT_TRUE(game.MenuShowing("LiveShop"));
  // Raises the event a click on a level sends, so the refusal is tested in its handling and not in
  // the map's input.
  level::MapEvents::LevelSelected.Raise(3);
  game.Step(2);
  EXPECT_FALSE(game.MenuShowing("MenuPlay"));
  EXPECT_EQ(game.GetInt("OpenLevel"), 0);

  gui::MenuReference::Find("LiveShop")->Close();
  // Gives the closing window time to go; the same event is then expected to open the start menu
  // and store the level.
  game.Step(30);
  level::MapEvents::LevelSelected.Raise(3);
  game.Step(2);
  EXPECT_TRUE(game.MenuShowing("MenuPlay"));
  EXPECT_EQ(game.GetInt("OpenLevel"), 3);
}

// After a win the map's marker reaches the next level and its start menu opens; only then, and
// only for a level that exists.
TEST(Purse, ReachingANewLevelOnTheMapOpensItsStartMenuAfterAWin) {
  struct Case {
    bool afterWin;
    int level;
    bool opens;
  };
  for (const Case c : {Case{true, 2, true}, Case{false, 2, false}, Case{true, 999, false}}) {
    SCOPED_TRACE(c.level);
    harness::GameHarness game;
    engine::World::Scope in(game.world());
    // Stores the reached level as the one to open, so the three rows differ only in the win flag
    // and in whether the level exists.
    Settings::SetInt("OpenLevel", c.level);
    level::CrosssceneData::openNextLevel = c.afterWin;
    level::MapEvents::OnLevelReached.Raise(c.level);
    game.Step(2);
    EXPECT_EQ(game.MenuShowing("MenuPlay"), c.opens);
    if (c.opens) {
      // The flag is used up by opening the menu; left set, reaching a level later would open it
      // again without a new win.
      EXPECT_FALSE(level::CrosssceneData::openNextLevel) << "once";
    }
  }
}

TEST(Purse, RewardedAdvertsPayOnlyWhenWatchedToTheEnd) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  InitScript::SetGems(1);
  gui::Shops::BuyGems();
  game.Step(2);
  ASSERT_TRUE(game.MenuShowing("GemsShop"));
  EXPECT_NE(TextAt(game, "GemsShop", "Image/NotAvailable").find("not available"),
            std::string::npos);
  ASSERT_TRUE(Click(game, "GemsShop", "Image/Buttons/Video"));
  // The reward is remembered here from the click until the advert closes, and that is how the
  // closing call knows what to pay.
  EXPECT_EQ(InitScript::Instance->currentReward, level::RewardsType::GetGems);
  // The argument says whether the advert was watched to the end, and the result says whether one
  // was pending. Closing early therefore still returns true, although nothing is paid.
  EXPECT_TRUE(ads::AdsPlaceholder::CloseRewardAd(false));
  EXPECT_EQ(game.GetInt("Gems"), 1) << "closed early: nothing paid";
  // The pending reward is cleared even when unpaid, so a later advert cannot pay it out.
  EXPECT_EQ(InitScript::Instance->currentReward, level::RewardsType::NONE);

  game.Step(30);
  gui::Shops::BuyGems();
  game.Step(2);
  ASSERT_TRUE(Click(game, "GemsShop", "Image/Buttons/Video"));
  EXPECT_TRUE(ads::AdsPlaceholder::CloseRewardAd(true));
  // The balance was still 1 after the early close, so the sum shows a single payout of
  // rewardedGems.
  EXPECT_EQ(game.GetInt("Gems"), 1 + InitScript::Instance->rewardedGems);

  game.SetLives(1);
  InitScript::Instance->ShowRewardedAds(level::RewardsType::GetLifes);
  EXPECT_TRUE(ads::AdsPlaceholder::CloseRewardAd(true));
  // The life reward fills the purse to the cap, from 1 to 5, instead of adding a single life.
  EXPECT_EQ(game.GetInt("Lifes"), 5);
  EXPECT_FALSE(ads::AdsPlaceholder::CloseRewardAd(true)) << "nothing pending any more";
}

TEST(Purse, AnAdvertPaysTheContinueOfAFailedLevelWithoutGems) {
  harness::GameHarness game;
  ASSERT_TRUE(game.PlayLevel(1));
  core::LevelManager* lm = game.levelManager();
  {
    engine::World::Scope in(game.world());
    // With no gems the continue cannot be bought, so the moves granted below must come from the
    // advert.
    InitScript::SetGems(0);
    // A limit of 0 is what makes CheckWinLose treat the level as failed and move it to PreFailed.
    lm->levelData->limit = 0;
    lm->CheckWinLose();
  }
  ASSERT_EQ(game.state(), level::GameState::PreFailed);
  ASSERT_TRUE(game.StepUntil([&] { return game.MenuShowing("PreFailed"); }, 400));
  engine::World::Scope in(game.world());
  InitScript::Instance->ShowRewardedAds(level::RewardsType::GetGoOn);
  EXPECT_EQ(game.state(), level::GameState::PreFailed) << "the offer waits for the advert";
  EXPECT_TRUE(ads::AdsPlaceholder::CloseRewardAd(true));
  // The limit was 0, so it now equals the extra moves exactly. The same check after play resumes
  // shows that they are not granted a second time.
  EXPECT_EQ(lm->levelData->limit, lm->ExtraFailedMoves);
  // Play goes on once the offer's banner has left.
  EXPECT_TRUE(game.StepUntilState(level::GameState::Playing, 120));
  EXPECT_FALSE(game.MenuShowing("PreFailed"));
  EXPECT_EQ(lm->levelData->limit, lm->ExtraFailedMoves);
  EXPECT_EQ(game.GetInt("Gems"), 0);
}

TEST(Purse, TheMusicAndSoundSwitchesAndTheRatingAreStored) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  InitScript::SetMusic(false);
  // Off is stored as -80 and on as 1. The same number goes to the mixer, as the SoundVolume check
  // below shows, so changing either value changes the volume too.
  EXPECT_EQ(game.GetInt("Music"), -80);
  InitScript::SetMusic(true);
  EXPECT_EQ(game.GetInt("Music"), 1);
  InitScript::SetSound(false);
  EXPECT_EQ(game.GetInt("Sound"), -80);
  float volume = 0;
  ASSERT_TRUE(game.world().Service<engine::AudioMixer>().GetFloat("SoundVolume", volume));
  EXPECT_EQ(volume, -80);
  // The address is replaced before the call so that the one recorded as opened is known.
  InitScript::Instance->RateURL = "market://details?id=gumdrop";
  InitScript::Instance->GoRate();
  EXPECT_EQ(game.GetInt("Rated"), 1);
  EXPECT_EQ(InitScript::Instance->lastOpenedURL, "market://details?id=gumdrop");
  // The level number is padded with zeros to three digits: 7 gives 007, while 1234 keeps all four.
  // Stars are stored under these keys, so another padding would no longer find saved results.
  EXPECT_EQ(InitScript::GetLevelKey(7), "Level.007.StarsCount");
  EXPECT_EQ(InitScript::GetLevelKey(1234), "Level.1234.StarsCount");
}

TEST(Purse, TheSwitchesAsStoredAreSetOnStart) {
  harness::GameHarness::Options o;
  o.presetSettings = [] {
    // Marks this as a later launch; on a first launch the purse would fill in its own switches and
    // replace the -80.
    Settings::SetInt("Lauched", 1);
    Settings::SetInt("Music", -80);
    Settings::SetInt("Sound", 1);
  };
  harness::GameHarness game(o);
  engine::World::Scope in(game.world());
  float music = 0, sound = 0;
  auto& mixer = game.world().Service<engine::AudioMixer>();
  ASSERT_TRUE(mixer.GetFloat("MusicVolume", music));
  ASSERT_TRUE(mixer.GetFloat("SoundVolume", sound));
  EXPECT_EQ(music, -80);
  EXPECT_EQ(sound, 1);
}

TEST(Purse, LeavingTheGameWritesLivesTheClockAndTheExitTime) {
  harness::GameHarness game;
  engine::World::Scope in(game.world());
  game.SetLives(3);
  InitScript::RestLifeTimer = 321;
  // With the key removed, a date found after the pause can only have been written by the pause
  // itself.
  Settings::DeleteKey("DateOfExit");
  // Pausing stands for leaving the game here: it has to write the lives, the clock and the exit
  // time without any further call.
  game.world().SetApplicationPaused(true);
  EXPECT_EQ(game.GetInt("Lifes"), 3);
  EXPECT_NEAR(Settings::GetFloat("RestLifeTimer", 0), 321, 0.5f);
  EXPECT_TRUE(ParseDate(Settings::GetString("DateOfExit", ""))) << "ISO 8601 UTC text";
}

}  // namespace
}  // namespace gumdrop::purse
