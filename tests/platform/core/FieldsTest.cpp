// Field and operation descriptors: the typed path content takes and the by-name path tools take
// reach the same member, copies keep what was set, and what does not fit does not compile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace {

using eng::GameObject;
using eng::Ref;

class Spring final : public eng::Behaviour {
  ENG_COMPONENT(Spring)
 public:
  std::string label;
  void Fields(eng::FieldVisitor& v) override { v(*this, forceField, targetField, listField, labelField, pushOp); }
  void Push(int times) { pushes += times; }
  float force() const { return _force; }
  GameObject* target() const { return _target.Get(); }
  const std::vector<Ref<GameObject>>& list() const { return _list; }
  int pushes = 0;

 private:
  float _force = 10;
  Ref<GameObject> _target;
  std::vector<Ref<GameObject>> _list;
  int _spare = 0;  // has a descriptor, but Fields() leaves it out

 public:
  static constexpr eng::Field forceField{"_force", &Spring::_force};
  static constexpr eng::Field targetField{"_target", &Spring::_target};
  static constexpr eng::Field listField{"_list", &Spring::_list};
  static constexpr eng::Field labelField{"label", &Spring::label};
  static constexpr eng::Field spareField{"_spare", &Spring::_spare};
  static constexpr eng::Operation<&Spring::Push> pushOp{"Push"};
};

class Other final : public eng::Behaviour {
  ENG_COMPONENT(Other)
};

template <class Obj, class D, class V>
concept Settable = requires(Obj& o, const D& d, V&& v) { eng::Set(o, d, std::forward<V>(v)); };
using ForceField = decltype(Spring::forceField);
using TargetField = decltype(Spring::targetField);
// A field takes its own type, or what converts to it without narrowing; nothing else compiles.
static_assert(Settable<Spring, ForceField, float>);
static_assert(!Settable<Spring, ForceField, double>);
static_assert(!Settable<Spring, ForceField, int>);
static_assert(!Settable<Spring, ForceField, std::string>);
static_assert(Settable<Spring, TargetField, GameObject*>);
static_assert(!Settable<Spring, TargetField, Spring*>);
static_assert(Settable<Spring, decltype(Spring::labelField), const char*>);
static_assert(!Settable<Spring, decltype(Spring::listField), std::vector<GameObject*>>);
// A descriptor sets only components of its own class.
static_assert(!Settable<Other, ForceField, float>);

TEST(Fields, TheTypedAndTheByNamePathReachTheSameMember) {
  TestEngine t;
  Spring* spring = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  t.Load([&](eng::Scene& s) {
    a = s.CreateObject("a");
    b = s.CreateObject("b");
    spring = s.CreateObject("spring")->AddComponent<Spring>();
  });
  eng::LogCapture log;
  eng::Set(*spring, Spring::forceField, 17.5f);
  eng::Set(*spring, Spring::targetField, a);
  eng::Set(*spring, Spring::listField, std::vector<Ref<GameObject>>{a, b});
  eng::Set(*spring, Spring::labelField, "up");
  EXPECT_EQ(spring->force(), 17.5f);
  EXPECT_EQ(spring->label, "up");
  ASSERT_NE(eng::GetField<float>(*spring, Spring::forceField.name), nullptr);
  EXPECT_EQ(*eng::GetField<float>(*spring, "_force"), 17.5f);
  EXPECT_EQ(eng::GetField<Ref<GameObject>>(*spring, "_target")->Get(), a);
  EXPECT_EQ(eng::GetField<std::vector<Ref<GameObject>>>(*spring, "_list")->size(), 2u);
  // And by name, the way tools and tests set it.
  EXPECT_TRUE(eng::SetField(*spring, "_force", 3.0f));
  EXPECT_TRUE(eng::SetField(*spring, "_target", Ref<GameObject>(b)));
  EXPECT_EQ(spring->force(), 3.0f);
  EXPECT_EQ(spring->target(), b);
  EXPECT_EQ(log.Text(), "");

  // The operation's descriptor names what FindOp finds.
  eng::OpThunk push = eng::FindOp(*spring, Spring::pushOp.name);
  ASSERT_NE(push, nullptr);
  push(spring, eng::OpArg::Int(2));
  EXPECT_EQ(spring->pushes, 2);
}

TEST(Fields, ACopyKeepsWhatWasSetAndRemapsReferencesIntoItself) {
  TestEngine t;
  GameObject* tpl = nullptr;
  GameObject* outside = nullptr;
  t.Load([&](eng::Scene& s) {
    outside = s.CreateObject("outside");
    tpl = s.CreateTemplate("tpl");
    GameObject* inner = s.CreateObject("inner", tpl->transform());
    auto* spring = tpl->AddComponent<Spring>();
    eng::Set(*spring, Spring::forceField, 4.0f);
    eng::Set(*spring, Spring::targetField, inner);
    eng::Set(*spring, Spring::listField, std::vector<Ref<GameObject>>{inner, outside});
  });
  GameObject* copy = t.scene().Instantiate(*tpl, {0, 0, 0});
  auto* spring = copy->GetComponent<Spring>();
  GameObject* copyInner = copy->transform()->Find("inner")->gameObject();
  EXPECT_EQ(spring->force(), 4.0f);
  EXPECT_EQ(spring->target(), copyInner);
  ASSERT_EQ(spring->list().size(), 2u);
  EXPECT_EQ(spring->list()[0].Get(), copyInner);
  EXPECT_EQ(spring->list()[1].Get(), outside);
}

TEST(Fields, SettingThroughADescriptorThatFieldsLeavesOutIsLogged) {
  TestEngine t;
  Spring* spring = nullptr;
  t.Load([&](eng::Scene& s) { spring = s.CreateObject("spring")->AddComponent<Spring>(); });
  eng::LogCapture log;
  eng::Set(*spring, Spring::spareField, 5);
  // Its copies would lose the value: say so (the scene lint fails on it).
  EXPECT_EQ(log.Count("Spring._spare: set through a descriptor that Fields() does not list (on \"spring\")"), 1);
}

}  // namespace
