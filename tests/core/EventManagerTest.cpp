#include "core/EventManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Appends its name to a shared log whenever one of its handlers runs.
struct Probe : eng::Object {
  explicit Probe(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void Dead() { log->push_back(name); }
  void Other() { log->push_back(name + ".other"); }
  std::string name;
  std::vector<std::string>* log;
};

class EventBus : public ::testing::Test {
 protected:

  Probe* Make(const std::string& name) {
    probes_.push_back(std::make_unique<Probe>(name, &log));
    return probes_.back().get();
  }

  EventManager bus;
  std::vector<std::string> log;

 private:
  std::vector<std::unique_ptr<Probe>> probes_;
};

using Log = std::vector<std::string>;

TEST_F(EventBus, RaisingWithoutObserversDoesNothing) {
  EXPECT_EQ(bus.OnPlayerDead.Count(), 0u);
  bus.SendPlayerDead();
  bus.SendScoreChange(1.0, false);
  EXPECT_EQ(bus.PendingGarbage(), 0u);
}

TEST_F(EventBus, HandlersRunInSubscriptionOrderOncePerOccurrence) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  Probe* c = Make("c");
  bus.OnPlayerDead.Subscribe<&Probe::Dead>(b);
  bus.OnPlayerDead.Subscribe<&Probe::Dead>(a);
  bus.OnPlayerDead.Subscribe<&Probe::Dead>(c);
  bus.OnPlayerDead.Subscribe<&Probe::Dead>(a);
  EXPECT_EQ(bus.OnPlayerDead.Count(), 4u);
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"b", "a", "c", "a"}));

  log.clear();
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"b", "a", "c", "a"})) << "raising does not consume the list";
}

TEST_F(EventBus, UnsubscribeRemovesOnlyTheLastEqualEntry) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Probe::Dead>(a);
  e.Subscribe<&Probe::Other>(a);
  e.Subscribe<&Probe::Dead>(b);
  e.Subscribe<&Probe::Dead>(a);

  e.Unsubscribe<&Probe::Dead>(a);  // the fourth, not the first
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"a", "a.other", "b"}));

  log.clear();
  e.Unsubscribe<&Probe::Dead>(a);  // same object, other operation stays
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"a.other", "b"}));

  e.Unsubscribe<&Probe::Other>(a);
  e.Unsubscribe<&Probe::Dead>(b);
  EXPECT_EQ(e.Count(), 0u);
  log.clear();
  bus.SendPlayerDead();
  EXPECT_TRUE(log.empty());
}

TEST_F(EventBus, UnsubscribingAnAbsentEntryLeavesTheListInPlace) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  auto& e = bus.OnPlayerDead;
  e.Unsubscribe<&Probe::Dead>(a);  // on an empty event
  e.Subscribe<&Probe::Dead>(a);
  bus.CollectGarbage();
  ASSERT_EQ(bus.PendingGarbage(), 0u);

  e.Unsubscribe<&Probe::Dead>(b);   // other object
  e.Unsubscribe<&Probe::Other>(a);  // other operation
  bus.OnChangeSkin.Unsubscribe<&Probe::Dead>(a);  // other event
  EXPECT_EQ(e.Count(), 1u);
  EXPECT_EQ(bus.PendingGarbage(), 0u) << "no list was replaced";
}

// A listener mixin that is not the observer's first base: the stored pointer must be adjusted.
struct Listener {
  virtual ~Listener() = default;
  void Heard() { ++heard; }
  int heard = 0;
};
struct Mixed : eng::Object, Listener {
  int padding[4] = {};
};
struct MoreMixed : Mixed {};

TEST_F(EventBus, HandlersOfABaseClassReachTheRightSubobject) {
  MoreMixed m;
  auto& e = bus.OnChangeSkin;
  e.Subscribe<&Listener::Heard>(&m);
  bus.SendChangeSkin();
  EXPECT_EQ(m.heard, 1);
  // The same handler named through a less derived pointer is the same entry.
  e.Unsubscribe<&Listener::Heard>(static_cast<Mixed*>(&m));
  EXPECT_EQ(e.Count(), 0u);
}

// Handlers that change the list while the raise is walking it.
struct Mutator : eng::Object {
  explicit Mutator(EventManager& b) : bus(b) {}
  void LeaveSelf() {
    ++calls;
    bus.OnPlayerDead.Unsubscribe<&Mutator::LeaveSelf>(this);
  }
  void BringFriend() {
    ++calls;
    bus.OnPlayerDead.Subscribe<&Mutator::Counted>(friendOf);
  }
  void KillFriend() {
    ++calls;
    delete friendOf;
    friendOf = nullptr;
  }
  void ClearAll() {
    ++calls;
    bus.OnPlayerDead.Unsubscribe<&Mutator::ClearAll>(this);
    bus.OnPlayerDead.Unsubscribe<&Mutator::Counted>(friendOf);
  }
  void Counted() { ++calls; }
  EventManager& bus;
  int calls = 0;
  Mutator* friendOf = nullptr;
};

TEST_F(EventBus, ChangesMadeDuringARaiseApplyFromTheNextRaise) {
  Mutator self{bus}, adder{bus}, later{bus}, joiner{bus};
  adder.friendOf = &joiner;
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Mutator::LeaveSelf>(&self);
  e.Subscribe<&Mutator::BringFriend>(&adder);
  e.Subscribe<&Mutator::Counted>(&later);

  bus.SendPlayerDead();
  EXPECT_EQ(self.calls, 1);
  EXPECT_EQ(adder.calls, 1);
  EXPECT_EQ(later.calls, 1) << "entries after a removal still run in that raise";
  EXPECT_EQ(joiner.calls, 0) << "an entry added during a raise waits for the next one";
  EXPECT_EQ(e.Count(), 3u);  // adder, later, joiner

  bus.CollectGarbage();
  bus.SendPlayerDead();
  EXPECT_EQ(self.calls, 1);
  EXPECT_EQ(joiner.calls, 1);
}

TEST_F(EventBus, ARaiseKeepsWalkingAListItsHandlersEmptied) {
  // Under ASan this shows the running raise's list is not freed when it is replaced.
  Mutator clearer{bus}, victim{bus};
  clearer.friendOf = &victim;
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Mutator::ClearAll>(&clearer);
  e.Subscribe<&Mutator::Counted>(&victim);
  bus.SendPlayerDead();
  EXPECT_EQ(clearer.calls, 1);
  EXPECT_EQ(victim.calls, 1);
  EXPECT_EQ(e.Count(), 0u);
  EXPECT_EQ(bus.PendingGarbage(), 3u) << "replaced lists wait for CollectGarbage";
}

TEST_F(EventBus, EntriesOfFreedObserversAreSkipped) {
  std::vector<std::string> heard;
  auto* gone = new Probe("gone", &heard);
  Probe alive("alive", &heard);
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Probe::Dead>(gone);
  e.Subscribe<&Probe::Dead>(&alive);
  delete gone;
  // A new object may take the freed memory and registry slot; the stale entry must not reach it.
  Probe reuse("reuse", &heard);

  bus.SendPlayerDead();
  EXPECT_EQ(heard, (Log{"alive"}));
  EXPECT_EQ(e.Count(), 2u) << "the dead entry stays until unsubscribed";
}

TEST_F(EventBus, AnObserverFreedByAnEarlierHandlerIsSkippedInTheSameRaise) {
  Mutator killer{bus};
  killer.friendOf = new Mutator(bus);
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Mutator::KillFriend>(&killer);
  e.Subscribe<&Mutator::Counted>(killer.friendOf);
  bus.SendPlayerDead();  // ASan reports a use after free if the dead one is called
  EXPECT_EQ(killer.calls, 1);
}

// Records every call's arguments, keeping strings by value.
template <class T>
using Kept = std::conditional_t<std::is_same_v<T, std::string_view>, std::string, T>;

template <class... A>
struct Recorder : eng::Object {
  void On(A... a) { calls.emplace_back(Kept<A>(a)...); }
  std::vector<std::tuple<Kept<A>...>> calls;
};

TEST_F(EventBus, EverySendRaisesItsOwnEventWithItsArguments) {
  std::vector<std::unique_ptr<eng::Object>> keep;
  auto watch = [&]<class... A>(GameEvent<A...>& event) -> Recorder<A...>& {
    auto* r = new Recorder<A...>;
    keep.emplace_back(r);
    event.template Subscribe<&Recorder<A...>::On>(r);
    return *r;
  };
  auto& scoreChange = watch(bus.OnScoreChange);
  auto& enoughPlatforms = watch(bus.OnEnoughPlatforms);
  auto& destroyPlatform = watch(bus.OnDestroyPlatform);
  auto& playerDead = watch(bus.OnPlayerDead);
  auto& showScore = watch(bus.OnShowScore);
  auto& achievement = watch(bus.OnAchievement);
  auto& changeTutorial = watch(bus.OnChangeTutorial);
  auto& addCrystal = watch(bus.OnAddCrystal);
  auto& changeSkin = watch(bus.OnChangeSkin);
  auto& playSound = watch(bus.OnPlaySound);
  auto& changeLanguage = watch(bus.OnChangeLanguage);
  auto& openMenu = watch(bus.OnOpenMenu);
  auto& closeMenu = watch(bus.OnCloseMenu);
  auto& buySkin = watch(bus.OnBuySkin);
  auto& addCrystalUpdateUI = watch(bus.OnAddCrystalUpdateUI);
  auto& changeVolume = watch(bus.OnChangeVolume);
  auto& checkQuest = watch(bus.OnCheckQuest);
  auto& rewardedAdsRespawn = watch(bus.OnRewardedAdsRespawn);
  auto& gameServiceInit = watch(bus.OnGameServiceInit);

  auto sendAll = [this] {
    const std::string sound = "GreenPlatform";  // a std::string converts on the way in
    bus.SendScoreChange(-12.75, true);
    bus.SendEnoughPlatforms(3);
    bus.SendDestroyPlatform();
    bus.SendPlayerDead();
    bus.SendShowScore(1e9 + 0.5);
    bus.SendAchievement(std::string_view("Green\0Jumps", 11), 40.25);
    bus.SendChangeTutorial();
    bus.SendAddCrystal(-7);
    bus.SendChangeSkin();
    bus.SendPlaySound(sound);
    bus.SendChangeLanguage(2);
    bus.SendOpenMenu();
    bus.SendCloseMenu();
    bus.SendBuySkin();
    bus.SendAddCrystalUpdateUI();
    bus.SendChangeVolume();
    bus.SendCheckQuest("", 2147483647);
    bus.SendRewardedAdsRespawn();
    bus.SendGameServiceInit();
  };
  sendAll();

  using std::tuple;
  EXPECT_EQ(scoreChange.calls, (std::vector{tuple(-12.75, true)}));
  EXPECT_EQ(enoughPlatforms.calls, (std::vector{tuple(3)}));
  EXPECT_EQ(showScore.calls, (std::vector{tuple(1e9 + 0.5)}));
  EXPECT_EQ(achievement.calls, (std::vector{tuple(std::string("Green\0Jumps", 11), 40.25)}));
  EXPECT_EQ(addCrystal.calls, (std::vector{tuple(-7)}));
  EXPECT_EQ(playSound.calls, (std::vector{tuple(std::string("GreenPlatform"))}));
  EXPECT_EQ(changeLanguage.calls, (std::vector{tuple(2)}));
  EXPECT_EQ(checkQuest.calls, (std::vector{tuple(std::string(), 2147483647)}));
  for (size_t n : {destroyPlatform.calls.size(), playerDead.calls.size(), changeTutorial.calls.size(),
                   changeSkin.calls.size(), openMenu.calls.size(), closeMenu.calls.size(),
                   buySkin.calls.size(), addCrystalUpdateUI.calls.size(), changeVolume.calls.size(),
                   rewardedAdsRespawn.calls.size(), gameServiceInit.calls.size()})
    EXPECT_EQ(n, 1u);

  // And the test reset reaches every one of them.
  bus.ResetForTests();
  EXPECT_EQ(bus.PendingGarbage(), 0u);
  sendAll();
  EXPECT_EQ(scoreChange.calls.size() + enoughPlatforms.calls.size() + destroyPlatform.calls.size() +
                playerDead.calls.size() + showScore.calls.size() + achievement.calls.size() +
                changeTutorial.calls.size() + addCrystal.calls.size() + changeSkin.calls.size() +
                playSound.calls.size() + changeLanguage.calls.size() + openMenu.calls.size() +
                closeMenu.calls.size() + buySkin.calls.size() + addCrystalUpdateUI.calls.size() +
                changeVolume.calls.size() + checkQuest.calls.size() + rewardedAdsRespawn.calls.size() +
                gameServiceInit.calls.size(),
            19u);
}

TEST_F(EventBus, CollectGarbageFreesReplacedLists) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  auto& e = bus.OnPlayerDead;
  e.Subscribe<&Probe::Dead>(a);  // nothing replaced yet
  EXPECT_EQ(bus.PendingGarbage(), 0u);
  e.Subscribe<&Probe::Dead>(b);
  e.Unsubscribe<&Probe::Dead>(a);
  e.Unsubscribe<&Probe::Dead>(b);  // the last one leaves no list behind, and retires its own
  EXPECT_EQ(bus.PendingGarbage(), 3u);
  bus.CollectGarbage();
  EXPECT_EQ(bus.PendingGarbage(), 0u);
  bus.CollectGarbage();  // nothing to do is fine
}

struct Counter : eng::Object {
  void Hit() { hits.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> hits{0};
};

TEST_F(EventBus, ConcurrentSubscribersAllLandWhileTheMainThreadCollects) {
  constexpr int kThreads = 8;
  constexpr int kPerThread = 300;
  // Objects are made here: the engine creates objects on the main thread only.
  std::vector<std::unique_ptr<Counter>> counters(kThreads * kPerThread);
  for (auto& c : counters) c = std::make_unique<Counter>();
  auto& e = bus.OnDestroyPlatform;

  auto runWorkers = [&](auto work) {
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        for (int i = 0; i < kPerThread; ++i) work(*counters[t * kPerThread + i], i);
        running.fetch_sub(1);
      });
    // Frames go on meanwhile: collecting must never free a list a worker is still copying.
    while (running.load() > 0) bus.CollectGarbage();
    for (auto& th : threads) th.join();
  };

  runWorkers([&](Counter& c, int) { e.Subscribe<&Counter::Hit>(&c); });
  ASSERT_EQ(e.Count(), counters.size());
  bus.SendDestroyPlatform();
  for (auto& c : counters) ASSERT_EQ(c->hits.load(), 1);

  runWorkers([&](Counter& c, int i) {
    if (i % 2 == 0) e.Unsubscribe<&Counter::Hit>(&c);
  });
  ASSERT_EQ(e.Count(), counters.size() / 2);
  bus.SendDestroyPlatform();
  for (size_t k = 0; k < counters.size(); ++k)
    ASSERT_EQ(counters[k]->hits.load(), k % kPerThread % 2 == 0 ? 1 : 2) << k;

  bus.CollectGarbage();
  EXPECT_EQ(bus.PendingGarbage(), 0u);
}

// ---- Connections ----------------------------------------------------------------------------

TEST_F(EventBus, AConnectionRemovesExactlyItsOwnEntry) {
  Probe* a = Make("a");
  Probe* b = Make("b");
  auto& e = bus.OnPlayerDead;
  Connection first = e.Subscribe<&Probe::Dead>(a);
  e.Subscribe<&Probe::Dead>(b);
  Connection second = e.Subscribe<&Probe::Dead>(a);
  EXPECT_TRUE(first.connected());

  first.Disconnect();  // Unsubscribe would take the last "a"; the connection takes its own
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"b", "a"}));
  EXPECT_FALSE(first.connected());
  EXPECT_TRUE(second.connected());

  first.Disconnect();  // twice is nothing
  e.Unsubscribe<&Probe::Dead>(a);  // the explicit call still removes a connected entry
  EXPECT_FALSE(second.connected());
  second.Disconnect();
  EXPECT_EQ(e.Count(), 1u);
  Connection().Disconnect();  // an empty one too
}

// An observer holding its subscription: it leaves the list whenever the holder lets go.
struct Holder : eng::Object {
  explicit Holder(std::vector<std::string>* l, std::string n = "held") : log(l), name(std::move(n)) {}
  void Dead() { log->push_back(name); }
  std::vector<std::string>* log;
  std::string name;
  ScopedConnection onDead;
};

TEST_F(EventBus, AScopedConnectionEndsWithItsHolderOnResetAndOnReassignment) {
  auto& e = bus.OnPlayerDead;
  {
    Holder h(&log);
    h.onDead = e.Subscribe<&Holder::Dead>(&h);
    EXPECT_EQ(e.Count(), 1u);
  }
  EXPECT_EQ(e.Count(), 0u) << "destroyed with its holder";

  Holder h(&log);
  h.onDead = e.Subscribe<&Holder::Dead>(&h);
  h.onDead = e.Subscribe<&Holder::Dead>(&h);  // the new one replaces the old one
  EXPECT_EQ(e.Count(), 1u);
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"held"}));

  ScopedConnection moved = std::move(h.onDead);
  h.onDead.Reset();  // moved from: holds nothing
  EXPECT_EQ(e.Count(), 1u);
  EXPECT_TRUE(moved.connected());
  moved.Reset();
  EXPECT_EQ(e.Count(), 0u);

  // Released, it outlives its holder until disconnected by hand.
  Connection kept;
  {
    ScopedConnection s = e.Subscribe<&Holder::Dead>(&h);
    kept = s.Release();
  }
  EXPECT_TRUE(kept.connected());
  kept.Disconnect();
  EXPECT_EQ(e.Count(), 0u);
}

// Handlers that end subscriptions while the raise is walking the list.
struct Ender : eng::Object {
  void DisconnectOther() {
    ++calls;
    other->Disconnect();
  }
  void FreeHolder() {
    ++calls;
    delete holder;
    holder = nullptr;
  }
  void ResetHolder() {
    ++calls;
    holder->onDead.Reset();
  }
  int calls = 0;
  Connection* other = nullptr;
  Holder* holder = nullptr;
};

TEST_F(EventBus, DisconnectingDuringARaiseAppliesFromTheNextRaise) {
  Ender ender;
  Probe* later = Make("later");
  auto& e = bus.OnPlayerDead;
  Connection laterConnection;
  ender.other = &laterConnection;
  Connection self = e.Subscribe<&Ender::DisconnectOther>(&ender);
  laterConnection = e.Subscribe<&Probe::Dead>(later);
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"later"})) << "the raise walks the list as it was";
  EXPECT_EQ(e.Count(), 1u);

  // A handler disconnecting itself.
  ender.other = &self;
  bus.SendPlayerDead();
  bus.SendPlayerDead();
  EXPECT_EQ(ender.calls, 2);
  EXPECT_EQ(e.Count(), 0u);
}

TEST_F(EventBus, AScopedConnectionDestroyedDuringARaise) {
  auto& e = bus.OnPlayerDead;
  Ender ender;

  // Its holder freed by an earlier handler: skipped in that same raise, and out of the list.
  ender.holder = new Holder(&log, "freed");
  e.Subscribe<&Ender::FreeHolder>(&ender);
  ender.holder->onDead = e.Subscribe<&Holder::Dead>(ender.holder);
  bus.SendPlayerDead();  // ASan reports a use after free if the freed one is called
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(e.Count(), 1u);
  e.Unsubscribe<&Ender::FreeHolder>(&ender);

  // Only reset while its holder lives on: the running raise still calls it, the next one does not.
  Holder kept(&log, "kept");
  ender.holder = &kept;
  e.Subscribe<&Ender::ResetHolder>(&ender);
  kept.onDead = e.Subscribe<&Holder::Dead>(&kept);
  bus.SendPlayerDead();
  bus.CollectGarbage();
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"kept"}));
  EXPECT_EQ(e.Count(), 1u);
}

// Each engine has a bus of its own: what is raised on one is never heard on another, and each
// keeps and frees only its own replaced lists.
TEST_F(EventBus, TwoBusesNeverHearEachOther) {
  EventManager other;
  Probe* here = Make("here");
  Probe* there = Make("there");
  bus.OnPlayerDead.Subscribe<&Probe::Dead>(here);
  other.OnPlayerDead.Subscribe<&Probe::Dead>(there);
  bus.SendPlayerDead();
  EXPECT_EQ(log, (Log{"here"}));
  other.SendPlayerDead();
  EXPECT_EQ(log, (Log{"here", "there"}));

  bus.OnPlayerDead.Unsubscribe<&Probe::Dead>(here);
  EXPECT_EQ(bus.PendingGarbage(), 1u);
  EXPECT_EQ(other.PendingGarbage(), 0u);
  other.CollectGarbage();
  EXPECT_EQ(bus.PendingGarbage(), 1u) << "another bus's collection leaves this one's lists";
  log.clear();
  bus.SendPlayerDead();
  other.SendPlayerDead();
  EXPECT_EQ(log, (Log{"there"}));
}

}  // namespace
