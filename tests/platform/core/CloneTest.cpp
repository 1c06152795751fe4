// Copies of templates: declared fields copied, references into the copied tree remapped to the
// copy, references outside it kept, undeclared state at its defaults, hooks after the copy is whole.
#include <gtest/gtest.h>

#include <vector>

#include "TestEngine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"

namespace {

// Instantiates a template whose Holder components refer to objects inside and outside its tree,
// then checks what the copy holds. Fields() decides what is carried over: the members it names are
// copied, while runState and forceAtAwake are left out. The same list serves access by name, which
// the second test uses to show that a refused SetField leaves the value alone.
struct Holder : eng::Behaviour {
  ENG_COMPONENT(Holder)
 public:
  void Fields(eng::FieldVisitor& v) override {
    v("_force", _force);
    v("_child", _child);
    v("_outside", _outside);
    v("_list", _list);
    v("_sibling", _sibling);
  }
  // Keeps the force as it was when Awake ran, which shows whether the fields had been copied by
  // then.
  void Awake() override { forceAtAwake = _force; }
  float force() const { return _force; }

  eng::Ref<eng::GameObject> _child;
  eng::Ref<eng::GameObject> _outside;
  std::vector<eng::Ref<eng::GameObject>> _list;
  eng::Ref<Holder> _sibling;
  int runState = 7;  // not declared: a copy starts from the default
  // Neither the default force 10 nor the 17 set on the template, so -1 can only mean that Awake
  // has not run.
  float forceAtAwake = -1;

 private:
  float _force = 10;
};

TEST(Clone, RemapsReferencesIntoTheCopyAndKeepsOthers) {
  TestEngine t;
  eng::GameObject* tpl = nullptr;
  eng::GameObject* outside = nullptr;
  t.Load([&](eng::Scene& s) {
    outside = s.CreateObject("outside");
    tpl = s.CreateTemplate("platform");
    tpl->tag = "GreenPlatform";
    eng::GameObject* dust = s.CreateObject("dust", tpl->transform());
    dust->transform()->SetLocalPosition({0, -0.5f, 0});
    Holder* h = tpl->AddComponent<Holder>();
    Holder* inner = dust->AddComponent<Holder>();
    // A failed ASSERT here leaves only this lambda; the test body would still go on.
    ASSERT_TRUE(eng::SetField(*h, "_force", 17));  // an int converts to the float field
    h->_child = dust;
    h->_outside = outside;
    // Mixes an inner and an outer reference in one list, so remapping has to be decided per
    // element and the order kept.
    h->_list = {dust, outside};
    h->_sibling = inner;
    // Differs from the default 7, so a copy that took it over would be noticed.
    h->runState = 99;
  });
  Holder* original = tpl->GetComponent<Holder>();
  EXPECT_EQ(original->forceAtAwake, -1) << "a template is never awoken";

  eng::GameObject* copy = t.scene().Instantiate(*tpl, {1, 2, 0});
  Holder* h = copy->GetComponent<Holder>();
  ASSERT_NE(h, nullptr);
  eng::GameObject* copyDust = copy->transform()->Find("dust")->gameObject();
  EXPECT_EQ(copy->tag, "GreenPlatform");
  EXPECT_EQ(h->force(), 17);
  EXPECT_EQ(h->forceAtAwake, 17) << "fields are in place before Awake";
  EXPECT_EQ(h->runState, 7);
  EXPECT_EQ(h->_child.Get(), copyDust);
  EXPECT_EQ(h->_outside.Get(), outside);
  ASSERT_EQ(h->_list.size(), 2u);
  EXPECT_EQ(h->_list[0].Get(), copyDust);
  EXPECT_EQ(h->_list[1].Get(), outside);
  // A reference to a component is remapped as well: it leads to the Holder on the copied child,
  // not to the template's.
  EXPECT_EQ(h->_sibling.Get(), copyDust->GetComponent<Holder>());
  // The spawn position plus the child's local offset: (1, 2, 0) + (0, -0.5, 0) = (1, 1.5, 0).
  EXPECT_EQ(copyDust->transform()->position(), (eng::Vector3{1, 1.5f, 0}));
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_FALSE(tpl->activeInHierarchy());
}

TEST(Clone, SettingAFieldByAWrongNameOrTypeLogsAndChangesNothing) {
  TestEngine t;
  Holder* h = nullptr;
  t.Load([&](eng::Scene& s) { h = s.CreateObject("h")->AddComponent<Holder>(); });
  eng::LogCapture log;
  EXPECT_FALSE(eng::SetField(*h, "_forse", 3.0f));
  EXPECT_FALSE(eng::SetField(*h, "_force", std::string("x")));
  EXPECT_EQ(h->force(), 10);
  EXPECT_EQ(log.Count("Holder._forse: no such field"), 1);
  EXPECT_EQ(log.Count("Holder._force: type mismatch"), 1);
  ASSERT_NE(eng::GetField<float>(*h, "_force"), nullptr);
  // Still the default, as both the misspelt name and the string value were refused.
  EXPECT_EQ(*eng::GetField<float>(*h, "_force"), 10);
}

}  // namespace
