#pragma once
/// The game's event bus: nineteen events that behaviours observe and raise. Each engine has its
/// own bus (two engines side by side never hear each other); a component reaches its engine's
/// with EventManager::Of(*this).
///
/// Observing:   EventManager::Of(*this).OnPlayerDead.Subscribe<&Player::PlayerDead>(this);
///              EventManager::Of(*this).OnPlayerDead.Unsubscribe<&Player::PlayerDead>(this);
/// or, held:    ScopedConnection _onDead = EventManager::Of(*this).OnPlayerDead.Subscribe<&Player::PlayerDead>(this);
///              (leaves the list when the holder is destroyed, reset or assigned another one)
/// Raising:     EventManager::Of(*this).SendPlayerDead();
///
/// How an event holds its observers
/// - An event points at an immutable, ordered list of entries (observer, operation). The same entry
///   may appear more than once and then runs once per occurrence. No list means no observers.
/// - Subscribe builds a copy of the list with the entry appended and returns a Connection naming
///   that one entry; Unsubscribe builds a copy without the LAST equal entry, Connection::Disconnect
///   one without its own entry (either does nothing when there is none). Each swaps the copy in with
///   compare-and-swap and starts over from the list now in place if another thread got there first.
/// - A raise reads the list once and calls its entries in order with the arguments. Whatever a
///   handler subscribes or unsubscribes meanwhile only affects later raises. An entry whose
///   observer has been freed is skipped (it stays in the list, harmless, until unsubscribed).
/// - Raising allocates nothing: one atomic load, one liveness check per entry, the calls.
///
/// Threads and memory
/// - Raise (Send*), Count, CollectGarbage and ResetForTests belong to the bus's main thread (its
///   engine's).
/// - Subscribe, Unsubscribe and Disconnect are safe from any thread.
/// - A replaced list may still be walked by a running raise, so it is not freed at once: it goes to
///   the bus's mutex-guarded graveyard that CollectGarbage empties. The engine calls CollectGarbage
///   on the main thread at the end of each frame, when no raise is running (never call it from a
///   handler). Lists another thread may still be copying from are kept for a later frame.
/// - Lists are never cleared at scene loads; they live as long as the bus, which lives as long as
///   its engine.
#include <atomic>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace eng {
class Component;
class Engine;
}  // namespace eng

class EventManager;

namespace event_detail {

template <class... T>
struct TypeList {};

/// Splits a `void (B::*)(A...)` into the class that declares it and its parameters.
template <class M>
struct MemberHandler : std::false_type {};
template <class B, class... A>
struct MemberHandler<void (B::*)(A...)> : std::true_type {
  using Class = B;
  using Params = TypeList<A...>;
};
template <class B, class... A>
struct MemberHandler<void (B::*)(A...) noexcept> : MemberHandler<void (B::*)(A...)> {};

/// What the events of one bus share: the graveyard of their replaced lists, the count of
/// writers now reading an old list, and the subscriptions' serial numbers.
class Graveyard {
 public:
  Graveyard() = default;
  ~Graveyard();
  Graveyard(const Graveyard&) = delete;
  Graveyard& operator=(const Graveyard&) = delete;

  /// Hands a replaced list (allocated with ::operator new) to the graveyard.
  void Retire(void* list);
  /// A number no other subscription of the bus carries.
  uint64_t NextSerial() noexcept { return _nextSerial.fetch_add(1, std::memory_order_relaxed); }
  /// Frees what was retired, unless a writer is busy (see EventManager::CollectGarbage).
  void Collect();
  size_t Pending();

 private:
  friend class WriteScope;
  // Subscribe/Unsubscribe calls now between reading an old list and finishing with it. All the
  // operations on it and on the events' list pointers are sequentially consistent: when Collect
  // sees zero after taking a batch, every writer that could have read a list of the batch has
  // finished, and any writer that starts later reads a newer list.
  std::atomic<int> _writers{0};
  std::atomic<uint64_t> _nextSerial{1};
  std::mutex _mutex;
  std::vector<void*> _lists;
  // Only Collect touches it (main thread); swapping it with the graveyard's vector keeps both
  // capacities, so a steady game frees without allocating.
  std::vector<void*> _batch;
};

/// Subscribe and Unsubscribe hold one of these while they read an old list, so Collect knows to
/// keep retired lists for a later frame.
class WriteScope {
 public:
  explicit WriteScope(Graveyard& g) noexcept : _g(g) { _g._writers.fetch_add(1); }
  ~WriteScope() { _g._writers.fetch_sub(1); }
  WriteScope(const WriteScope&) = delete;
  WriteScope& operator=(const WriteScope&) = delete;

 private:
  Graveyard& _g;
};

}  // namespace event_detail

template <class... Args>
class GameEvent;

/// Names one subscription (one entry of one event's list). A plain value: copying it does not
/// copy the subscription, and dropping it leaves the subscription in place.
class Connection {
 public:
  constexpr Connection() = default;
  /// Removes exactly this subscription (not another equal one); nothing when it is gone already.
  /// Safe from any thread, and from a handler: a running raise still calls the entry.
  void Disconnect() {
    if (_event) _op(_event, _serial, true);
    _event = nullptr;
  }
  /// The subscription is still in its event's list. Main thread only.
  bool connected() const { return _event && _op(_event, _serial, false); }

 private:
  template <class...>
  friend class GameEvent;
  using Op = bool (*)(void* event, uint64_t serial, bool remove);
  Connection(void* event, uint64_t serial, Op op) : _event(event), _serial(serial), _op(op) {}
  void* _event = nullptr;
  uint64_t _serial = 0;
  Op _op = nullptr;
};

/// Holds a subscription and ends it when destroyed, reset or given another one. Move-only.
class ScopedConnection {
 public:
  ScopedConnection() = default;
  ScopedConnection(Connection c) : _c(c) {}
  ScopedConnection(ScopedConnection&& o) noexcept : _c(o.Release()) {}
  ScopedConnection& operator=(ScopedConnection&& o) noexcept {
    if (this != &o) {
      Reset();
      _c = o.Release();
    }
    return *this;
  }
  ScopedConnection& operator=(Connection c) {
    Reset();
    _c = c;
    return *this;
  }
  ScopedConnection(const ScopedConnection&) = delete;
  ScopedConnection& operator=(const ScopedConnection&) = delete;
  ~ScopedConnection() { Reset(); }

  /// Ends the subscription now.
  void Reset() { _c.Disconnect(); }
  /// Gives the subscription up without ending it.
  Connection Release() { return std::exchange(_c, Connection{}); }
  bool connected() const { return _c.connected(); }

 private:
  Connection _c;
};

/// One event whose handlers take `Args...`.
template <class... Args>
class GameEvent {
 public:
  /// An event of the bus whose graveyard is `graveyard`.
  explicit constexpr GameEvent(event_detail::Graveyard& graveyard) : _graveyard(&graveyard) {}
  ~GameEvent() {
    if (List* list = _list.load()) List::Free(list);
  }
  GameEvent(const GameEvent&) = delete;
  GameEvent& operator=(const GameEvent&) = delete;

  /// Adds `observer->*Method` at the end of the list. Method is a `void (B::*)(Args...)` of
  /// observer's class or of one of its bases; the observer derives from eng::Object. The result
  /// may be dropped (Unsubscribe still removes the entry) or kept to disconnect this entry.
  template <auto Method, class C>
  Connection Subscribe(C* observer) {
    assert(observer && "subscribing a null observer");
    if (!observer) return {};
    Entry entry = MakeEntry<Method>(observer);
    entry.serial = _graveyard->NextSerial();
    Add(entry);
    return Connection(this, entry.serial, &ConnectionOp);
  }

  /// Removes the last occurrence of `observer->*Method`; nothing happens when there is none.
  template <auto Method, class C>
  void Unsubscribe(C* observer) {
    if (observer) Remove(MakeEntry<Method>(observer));
  }

  /// Calls every live entry of the list as it is now, in order. Main thread only.
  void Raise(Args... args) const {
    const List* list = _list.load(std::memory_order_acquire);
    if (!list) return;
    for (const Entry& e : *list) {
      if (eng::Resolve(e.owner) == nullptr) continue;  // its observer is gone
      e.thunk(e.object, args...);
    }
  }

  /// Entries in the list now, freed observers included. Main thread only.
  size_t Count() const {
    const List* list = _list.load(std::memory_order_acquire);
    return list ? list->size : 0;
  }

 private:
  friend class EventManager;

  using Thunk = void (*)(void*, Args...);

  struct Entry {
    eng::ObjectId owner;
    void* object;     // points at the class that declares the handler
    Thunk thunk;      // one per handler, so it also names the operation
    uint64_t serial;  // this subscription, for its Connection
    /// Same observer and operation (whichever subscription it came from).
    bool Same(const Entry& o) const { return owner == o.owner && object == o.object && thunk == o.thunk; }
  };

  /// A header followed by `size` entries, in one block from ::operator new.
  struct alignas(Entry) List {
    size_t size;

    Entry* begin() { return std::launder(reinterpret_cast<Entry*>(this + 1)); }
    Entry* end() { return begin() + size; }
    const Entry* begin() const { return std::launder(reinterpret_cast<const Entry*>(this + 1)); }
    const Entry* end() const { return begin() + size; }

    /// A list of n entries, left for the caller to fill.
    static List* Make(size_t n) {
      void* raw = ::operator new(sizeof(List) + n * sizeof(Entry));
      List* list = ::new (raw) List{n};
      Entry* slots = reinterpret_cast<Entry*>(list + 1);
      for (size_t i = 0; i < n; ++i) ::new (slots + i) Entry{};
      return list;
    }
    static void Free(List* list) { ::operator delete(list); }
  };
  static_assert(std::is_trivially_copyable_v<Entry> && std::is_trivially_destructible_v<Entry>);

  template <class B, auto Method>
  static void Call(void* object, Args... args) {
    (static_cast<B*>(object)->*Method)(args...);
  }

  template <auto Method, class C>
  static Entry MakeEntry(C* observer) {
    using M = event_detail::MemberHandler<decltype(Method)>;
    static_assert(M::value, "a handler is a member function returning void");
    using B = typename M::Class;
    static_assert(std::is_same_v<typename M::Params, event_detail::TypeList<Args...>>,
                  "the handler's parameters must be exactly the event's arguments");
    static_assert(std::is_base_of_v<B, C>, "the handler must belong to the observer's class");
    static_assert(std::is_base_of_v<eng::Object, C>, "an observer derives from eng::Object");
    // Normalised to the declaring class, so subscribing through a derived pointer and
    // unsubscribing through a base pointer name the same entry.
    B* target = observer;
    return Entry{static_cast<const eng::Object*>(observer)->Id(), static_cast<void*>(target),
                 &Call<B, Method>, 0};
  }

  static bool ConnectionOp(void* event, uint64_t serial, bool remove) {
    auto* self = static_cast<GameEvent*>(event);
    auto match = [serial](const Entry& e) { return e.serial == serial; };
    if (remove) return self->RemoveLast(match);
    const List* list = self->_list.load(std::memory_order_acquire);
    if (!list) return false;
    for (const Entry& e : *list)
      if (match(e)) return true;
    return false;
  }

  void Add(const Entry& entry) {
    event_detail::WriteScope writing(*_graveyard);
    List* current = _list.load();
    for (;;) {
      const size_t n = current ? current->size : 0;
      List* next = List::Make(n + 1);
      Entry* out = next->begin();
      for (size_t i = 0; i < n; ++i) out[i] = current->begin()[i];
      out[n] = entry;
      if (_list.compare_exchange_weak(current, next)) {
        if (current) _graveyard->Retire(current);
        return;
      }
      List::Free(next);  // never published
    }
  }

  void Remove(const Entry& entry) {
    RemoveLast([&entry](const Entry& e) { return e.Same(entry); });
  }

  /// Removes the last entry `match` accepts; false when there is none.
  template <class Match>
  bool RemoveLast(const Match& match) {
    event_detail::WriteScope writing(*_graveyard);
    List* current = _list.load();
    for (;;) {
      if (!current) return false;
      const size_t n = current->size;
      const Entry* in = current->begin();
      size_t at = n;
      for (size_t i = n; i-- > 0;) {
        if (match(in[i])) {
          at = i;
          break;
        }
      }
      if (at == n) return false;
      List* next = nullptr;
      if (n > 1) {
        next = List::Make(n - 1);
        Entry* out = next->begin();
        for (size_t i = 0, j = 0; i < n; ++i)
          if (i != at) out[j++] = in[i];
      }
      if (_list.compare_exchange_weak(current, next)) {
        _graveyard->Retire(current);
        return true;
      }
      if (next) List::Free(next);
    }
  }

  void Clear() {
    event_detail::WriteScope writing(*_graveyard);
    if (List* old = _list.exchange(nullptr)) _graveyard->Retire(old);
  }

  event_detail::Graveyard* _graveyard;
  std::atomic<List*> _list{nullptr};
};

/// The game's events, one bus per engine.
class EventManager {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  /// The bus of the engine that runs `component`'s scene.
  static EventManager& Of(const eng::Component& component);
  /// The bus of `engine`.
  static EventManager& Of(eng::Engine& engine);

 private:
  // Before the events: they retire their lists into it until the last of them is gone.
  event_detail::Graveyard _graveyard;

 public:
  GameEvent<double, bool> OnScoreChange{_graveyard};
  GameEvent<int> OnEnoughPlatforms{_graveyard};
  GameEvent<> OnDestroyPlatform{_graveyard};
  GameEvent<> OnPlayerDead{_graveyard};
  GameEvent<double> OnShowScore{_graveyard};
  GameEvent<std::string_view, double> OnAchievement{_graveyard};
  GameEvent<> OnChangeTutorial{_graveyard};
  GameEvent<int> OnAddCrystal{_graveyard};
  GameEvent<> OnChangeSkin{_graveyard};
  GameEvent<std::string_view> OnPlaySound{_graveyard};
  GameEvent<int> OnChangeLanguage{_graveyard};
  GameEvent<> OnOpenMenu{_graveyard};
  GameEvent<> OnCloseMenu{_graveyard};
  GameEvent<> OnBuySkin{_graveyard};
  GameEvent<> OnAddCrystalUpdateUI{_graveyard};
  GameEvent<> OnChangeVolume{_graveyard};
  GameEvent<std::string_view, int> OnCheckQuest{_graveyard};
  GameEvent<> OnRewardedAdsRespawn{_graveyard};
  GameEvent<> OnGameServiceInit{_graveyard};

  void SendScoreChange(double score, bool isMultiplier) { OnScoreChange.Raise(score, isMultiplier); }
  void SendEnoughPlatforms(int stage) { OnEnoughPlatforms.Raise(stage); }
  void SendDestroyPlatform() { OnDestroyPlatform.Raise(); }
  void SendPlayerDead() { OnPlayerDead.Raise(); }
  void SendShowScore(double score) { OnShowScore.Raise(score); }
  void SendAchievement(std::string_view achievement, double score) { OnAchievement.Raise(achievement, score); }
  void SendChangeTutorial() { OnChangeTutorial.Raise(); }
  void SendAddCrystal(int crystal) { OnAddCrystal.Raise(crystal); }
  void SendChangeSkin() { OnChangeSkin.Raise(); }
  void SendPlaySound(std::string_view platform) { OnPlaySound.Raise(platform); }
  void SendChangeLanguage(int id) { OnChangeLanguage.Raise(id); }
  void SendOpenMenu() { OnOpenMenu.Raise(); }
  void SendCloseMenu() { OnCloseMenu.Raise(); }
  void SendBuySkin() { OnBuySkin.Raise(); }
  void SendAddCrystalUpdateUI() { OnAddCrystalUpdateUI.Raise(); }
  void SendChangeVolume() { OnChangeVolume.Raise(); }
  void SendCheckQuest(std::string_view name, int count) { OnCheckQuest.Raise(name, count); }
  void SendRewardedAdsRespawn() { OnRewardedAdsRespawn.Raise(); }
  void SendGameServiceInit() { OnGameServiceInit.Raise(); }

  /// Frees the lists replaced since the last call, unless another thread is subscribing or
  /// unsubscribing right now (then they wait for a later call). Main thread, no raise running.
  void CollectGarbage() { _graveyard.Collect(); }

  /// Replaced lists waiting for CollectGarbage (tests).
  size_t PendingGarbage() { return _graveyard.Pending(); }

  /// Empties every event's list and collects. For tests only: the game never calls it, as its
  /// lists live as long as the bus.
  void ResetForTests();
};
