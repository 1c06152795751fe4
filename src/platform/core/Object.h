#pragma once
/// Every engine object that can die (game objects and their components) is an Object with a slot in
/// its thread's registry. A Ref<T> names an object by slot and generation: once the object is freed
/// the slot's generation moves on and every Ref to it reads as null, so nothing ever calls into a
/// dead object.
///
/// The registry is the thread's, not an engine's: an object is made before it knows its engine (a
/// component before it is added, an observer of events, a test's probe), and a handle is read
/// where no engine is at hand. Engines on one thread share it, so a handle is right whichever of
/// them reads it; engines on threads of their own each have their own. Objects and their handles
/// stay on the thread that made them.
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace eng {

class Object;

/// Slot index and generation of an object; {0, 0} is the null id.
struct ObjectId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr bool operator==(const ObjectId&) const = default;
  explicit constexpr operator bool() const { return generation != 0; }
};

namespace detail {
/// Memory kept by size for the thread that frees it (objects, their lists, physics records):
/// blocks of up to 1 KiB are reused rather than handed back to the heap.
void* KeepAlloc(std::size_t size);
void KeepFree(void* p, std::size_t size) noexcept;
}  // namespace detail

/// A standard allocator over that kept memory, for the lists every object holds.
template <class T>
struct KeptAllocator {
  using value_type = T;
  KeptAllocator() = default;
  template <class U>
  KeptAllocator(const KeptAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(detail::KeepAlloc(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { detail::KeepFree(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const KeptAllocator<U>&) const { return true; }
};

namespace detail {
// The thread's registry's slots as handles read them (kept by Object.cpp; slot 0 is never used).
// Reading a handle is the commonest thing the game does: it is inline, without a call.
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
inline thread_local const ObjectSlot* tObjectSlots = nullptr;
inline thread_local uint32_t tObjectSlotCount = 0;
}  // namespace detail

/// The live object with this id, or null when it was freed (or the id is null). Ids are the
/// calling thread's.
inline Object* Resolve(ObjectId id) {
  if (id.index == 0 || id.index >= detail::tObjectSlotCount) return nullptr;
  const detail::ObjectSlot& s = detail::tObjectSlots[id.index];
  return s.generation == id.generation ? s.object : nullptr;
}

/// Base of game objects and components.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId Id() const { return _id; }

  // Objects and components come and go all through a run (platforms, their parts, bullets): their
  // memory is kept, by size, for the next ones, so steady play does not call the heap for them.
  static void* operator new(std::size_t size) { return detail::KeepAlloc(size); }
  static void operator delete(void* p, std::size_t size) noexcept { detail::KeepFree(p, size); }

 private:
  ObjectId _id;
};

/// A typed handle. Converts to bool (alive) and dereferences to T* (null once the target is freed).
template <class T>
class Ref {
 public:
  using element_type = T;
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* target) : _id(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : _id(other.Id()) {}

  /// The target, or null when it is gone.
  T* Get() const { return static_cast<T*>(Resolve(_id)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  ObjectId Id() const { return _id; }
  void SetId(ObjectId id) { _id = id; }
  bool operator==(const Ref& o) const { return _id == o._id; }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }

 private:
  ObjectId _id;
};

/// Number of live objects of the calling thread (tests and leak checks).
size_t LiveObjectCount();
/// Number of objects the calling thread made since it started, or since its last
/// ResetObjectRegistry (benchmarks tell creating frames apart).
size_t CreatedObjectCount();
/// With no object of the calling thread alive, hands out ids in the order a fresh thread would
/// (generations go on, so old handles stay null) and restarts the created count; false, changing
/// nothing, otherwise.
bool ResetObjectRegistry();

}  // namespace eng
