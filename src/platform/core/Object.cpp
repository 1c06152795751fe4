#include "platform/core/Object.h"

#include <vector>

namespace eng {
namespace {

using Slot = detail::ObjectSlot;

// Slot 0 is never used, so ObjectId{} stays null. Freed slots are reused with a new generation.
struct Registry {
  // Room up front, so freeing objects in a long run does not grow the lists now and then.
  Registry() {
    slots.reserve(8192);
    freeSlots.reserve(8192);
    Publish();
  }
  // At the thread's end: an object freed later (one of static storage, on the main thread) finds
  // no registry and has nothing to hand back.
  ~Registry();
  void Publish() {
    detail::tObjectSlots = slots.data();
    detail::tObjectSlotCount = static_cast<uint32_t>(slots.size());
  }
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeSlots;
  size_t live = 0;
  size_t created = 0;
};

// Trivially destroyed, so it still reads true while the thread's other objects go.
thread_local bool tRegistryGone = false;

Registry::~Registry() {
  tRegistryGone = true;
  detail::tObjectSlots = nullptr;
  detail::tObjectSlotCount = 0;
}

Registry& Reg() {
  thread_local Registry r;
  return r;
}

}  // namespace

Object::Object() {
  if (tRegistryGone) return;  // made while its thread ends: it stays without an id
  Registry& r = Reg();
  uint32_t index;
  if (!r.freeSlots.empty()) {
    index = r.freeSlots.back();
    r.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
    r.Publish();
  }
  r.slots[index].object = this;
  _id = ObjectId{index, r.slots[index].generation};
  r.live++;
  r.created++;
}

Object::~Object() {
  if (tRegistryGone || !_id) return;
  Registry& r = Reg();
  Slot& s = r.slots[_id.index];
  s.object = nullptr;
  // Generation 0 is reserved for the null id.
  if (++s.generation == 0) s.generation = 1;
  r.freeSlots.push_back(_id.index);
  r.live--;
}

namespace {

// Blocks of freed objects, one list per size in steps of 16 bytes, for the thread that freed them.
// Under AddressSanitizer every object goes to the heap, so a use after free is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
#else
constexpr bool kKeepBlocks = true;
#endif
constexpr std::size_t kStep = 16;
constexpr std::size_t kLargestKept = 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct KeptBlocks {
  FreeBlock* lists[kLargestKept / kStep + 1] = {};
  ~KeptBlocks() {
    for (FreeBlock*& head : lists)
      while (head) {
        FreeBlock* b = head;
        head = b->next;
        ::operator delete(b);
      }
  }
};

KeptBlocks& Kept() {
  thread_local KeptBlocks kept;
  return kept;
}

std::size_t SizeClass(std::size_t size) { return (size + kStep - 1) / kStep; }

}  // namespace

namespace detail {

void* KeepAlloc(std::size_t size) {
  if (kKeepBlocks && size <= kLargestKept) {
    std::size_t c = SizeClass(size);
    FreeBlock*& head = Kept().lists[c];
    if (FreeBlock* b = head) {
      head = b->next;
      return b;
    }
    return ::operator new(c * kStep);
  }
  return ::operator new(size);
}

void KeepFree(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (kKeepBlocks && size <= kLargestKept) {
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = Kept().lists[SizeClass(size)];
    b->next = head;
    head = b;
    return;
  }
  ::operator delete(p);
}

}  // namespace detail

size_t LiveObjectCount() { return Reg().live; }
size_t CreatedObjectCount() { return Reg().created; }

bool ResetObjectRegistry() {
  Registry& r = Reg();
  if (r.live != 0) return false;
  // Lowest index at the back: the next object takes slot 1, as in a fresh process.
  r.freeSlots.clear();
  for (uint32_t i = static_cast<uint32_t>(r.slots.size()) - 1; i >= 1; i--) r.freeSlots.push_back(i);
  r.created = 0;
  return true;
}

}  // namespace eng
