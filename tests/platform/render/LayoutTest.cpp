// Panels by structure: anchoring to a point of the parent's box, stacks in columns and rows, groups
// sized by their content, and layout that follows size, visibility and screen changes.
#include <gtest/gtest.h>

#include <string>

#include "TestEngine.h"
#include "platform/core/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/Layout.h"

namespace {

using eng::Anchor;
using eng::GameObject;
using eng::Vector2;

// Local position without z, so the numbers are relative to the parent: screen pixels from the
// bottom left for a child of the canvas, offsets from the centre for a child of a box. Y grows
// upwards in both.
Vector2 XY(const GameObject* o) { return {o->transform()->localPosition().x, o->transform()->localPosition().y}; }

/// A canvas on a 540 x 960 screen.
struct Layout : ::testing::Test {
  TestEngine t;
  // Box() creates its objects here, so a test that loads a scene of its own has to point this at
  // it before calling Box().
  eng::Scene* scene = nullptr;
  GameObject* canvas = nullptr;

  // The size is set before the load, because the expected positions on the canvas are all worked
  // out from 540 x 960.
  void SetUp() override {
    t.context().screen().SetSize(540, 960);
    scene = &t.Load([&](eng::Scene& s) {
      canvas = s.CreateObject("Canvas");
      canvas->AddComponent<eng::Canvas>();
    });
  }
  // One test resizes the screen to 600 x 1000, so the starting size is put back after each test.
  void TearDown() override { t.context().screen().SetSize(540, 960); }
  // The box gets a size but no position, which is left to the layout under test. The scene owns
  // the object; callers hold a plain pointer.
  GameObject* Box(GameObject* parent, const char* name, Vector2 size) {
    GameObject* o = scene->CreateObject(name, parent->transform());
    o->AddComponent<eng::Image>()->size = size;
    return o;
  }
};

TEST_F(Layout, AnchoringPutsThePivotOnThePointOfTheParentsBox) {
  // A 200 x 100 card centred at (100, 100) on the canvas, and 40 x 20 children.
  GameObject* card = Box(canvas, "card", {200, 100});
  // Moving the card off the origin must not show in its children's results, since those are read
  // relative to the card's centre.
  card->transform()->SetLocalPosition({100, 100, 0});
  // The centre is the parent's point plus the offset, less the pivot's own distance from the
  // child's centre. Corner to corner: (0, 960) + (15, -12) gives (15, 948); the child's top left
  // corner lies at (-20, 10) from its centre, so the centre lands on (35, 938).
  struct Case {
    const char* what;
    bool inCard;
    Anchor point, pivot;
    Vector2 offset, centre;
  } cases[] = {
      {"the screen's middle", false, Anchor::Center, Anchor::Center, {}, {270, 480}},
      {"corner to corner, moved in", false, Anchor::TopLeft, Anchor::TopLeft, {15, -12}, {35, 938}},
      {"left middle on the top left corner", false, Anchor::TopLeft, Anchor::Left, {15, -44}, {35, 916}},
      {"top edge 40 px under the top", false, Anchor::Top, Anchor::Top, {0, -40}, {270, 910}},
      {"bottom right corner", false, Anchor::BottomRight, Anchor::BottomRight, {}, {520, 10}},
      {"top of the card, in its own pixels", true, Anchor::Top, Anchor::Top, {0, -5}, {0, 35}},
      {"just outside the card's right edge", true, Anchor::Right, Anchor::Left, {10, 0}, {130, 0}},
      {"centred on the card's corner", true, Anchor::BottomLeft, Anchor::Center, {}, {-100, -50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = Box(c.inCard ? card : canvas, c.what, {40, 20});
    eng::AnchorTo(o, c.point, c.pivot, c.offset);
    EXPECT_EQ(XY(o), c.centre);
  }
  // The short form: the object's point of the same name.
  GameObject* o = Box(canvas, "title", {40, 20});
  // One anchor serves as both point and pivot, so this must match the fourth case above: 960 - 40
  // - 10 = 910.
  eng::AnchorTo(o, Anchor::Top, {0, -40});
  EXPECT_EQ(XY(o), (Vector2{270, 910}));
}

TEST_F(Layout, FillTakesTheParentsBoxLessItsMargin) {
  GameObject* card = Box(canvas, "card", {200, 100});
  GameObject* inner = Box(card, "inner", {1, 1});
  // The size is 200 - 10 - 30 by 100 - 5 - 15. Uneven margins also move the centre, by half their
  // difference: (10 - 30) / 2 = -10 across and (15 - 5) / 2 = 5 up.
  eng::Fill(inner, {.left = 10, .right = 30, .top = 5, .bottom = 15});
  EXPECT_EQ(inner->GetComponent<eng::Image>()->size, (Vector2{160, 80}));
  EXPECT_EQ(XY(inner), (Vector2{-10, 5}));
  GameObject* shade = Box(canvas, "shade", {1, 1});
  // Without margins the box takes the whole parent, here the canvas itself, and the 1 x 1 starting
  // size is overwritten.
  eng::Fill(shade);
  EXPECT_EQ(shade->GetComponent<eng::Image>()->size, (Vector2{540, 960}));
  EXPECT_EQ(XY(shade), (Vector2{270, 480}));
}

TEST_F(Layout, StacksLineUpChildrenInColumnsAndRows) {
  using eng::Align;
  // The run goes along the stack's axis, placed by justify; align places each child across it. The
  // centred column is 40 + 20 + 30 + 2 * 10 = 110 tall, so it starts at 55 and its centres are 35,
  // -5 and -40. In a row, Start across the run means the top and End the bottom.
  struct Case {
    const char* what;
    bool vertical;
    eng::StackStyle style;
    Vector2 a, b, c;  // centres of the 100 x 40, 60 x 20 and 80 x 30 children in a 300 x 200 box
  } cases[] = {
      {"a column from the top, centred", true, {}, {0, 80}, {0, 50}, {0, 25}},
      {"spaced, padded, to the left", true, {.spacing = 10, .padding = {.left = 10, .top = 20}, .align = Align::Start},
       {-90, 60}, {-110, 20}, {-100, -15}},
      {"a centred run, to the right", true, {.spacing = 10, .align = Align::End, .justify = Align::Center},
       {100, 35}, {120, -5}, {110, -40}},
      {"down to the bottom padding", true, {.padding = {.bottom = 10}, .justify = Align::End}, {0, -20}, {0, -50},
       {0, -75}},
      {"a row from the left, along the top", false, {.spacing = 5, .align = Align::Start}, {-100, 80}, {-15, 90},
       {60, 85}},
      {"a centred row along the bottom", false, {.align = Align::End, .justify = Align::Center}, {-70, -80},
       {10, -90}, {80, -85}},
      {"a row up to the right padding", false, {.padding = {.right = 20}, .justify = Align::End}, {-60, 0}, {20, 0},
       {90, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* box = Box(canvas, c.what, {300, 200});
    GameObject* a = Box(box, "a", {100, 40});
    GameObject* b = Box(box, "b", {60, 20});
    GameObject* cc = Box(box, "c", {80, 30});
    // No frame runs between this call and the checks, so the children must be in place when it
    // returns.
    if (c.vertical) eng::VerticalStack(box, c.style);
    else eng::HorizontalStack(box, c.style);
    EXPECT_EQ(XY(a), c.a);
    EXPECT_EQ(XY(b), c.b);
    EXPECT_EQ(XY(cc), c.c);
  }
}

TEST_F(Layout, AnInactiveChildTakesNoRoomAndAnAnchoredOneStaysOutOfTheRun) {
  GameObject* box = Box(canvas, "box", {300, 200});
  GameObject* a = Box(box, "a", {100, 40});
  GameObject* close = Box(box, "close", {20, 20});
  // Anchoring takes the button out of the run although it is a child between a and b. Its centre
  // is (150, 100) - (5, 5) - (10, 10) = (135, 85). Counted in the run, it would push c down by 20.
  eng::AnchorTo(close, Anchor::TopRight, {-5, -5});
  GameObject* b = Box(box, "b", {60, 20});
  b->SetActive(false);
  GameObject* c = Box(box, "c", {80, 30});
  eng::VerticalStack(box);
  EXPECT_EQ(XY(a), (Vector2{0, 80}));
  // Directly under a: 100 - 40 - 15 = 45, with no gap left for the inactive b.
  EXPECT_EQ(XY(c), (Vector2{0, 45}));
  EXPECT_EQ(XY(close), (Vector2{135, 85}));
}

// The per-frame check only looks again when something it read changes: a nested size, a child
// made or taken away, or a group's content several levels down.
TEST_F(Layout, SteadyFramesSkipTheWalkYetNestedChangesStillLayOut) {
  GameObject* card = Box(canvas, "card", {300, 300});
  // The group has no Image, so the room it takes in the card comes only from the stack made on it
  // below.
  GameObject* group = scene->CreateObject("group", card->transform());
  GameObject* inner = Box(group, "inner", {100, 40});
  GameObject* below = Box(card, "below", {50, 50});
  eng::VerticalStack(group);
  eng::VerticalStack(card);
  GameObject* corner = Box(canvas, "corner", {20, 20});
  eng::AnchorTo(corner, Anchor::TopLeft, {5, -5});
  // Several unchanged frames come first, so that the changes below arrive when the check has
  // already settled into skipping.
  t.Frames(3);
  // Half the card's height, less the group's content, less half of this box: 150 - 40 - 25 = 85.
  EXPECT_EQ(XY(below), (Vector2{0, 150 - 40 - 25}));

  inner->GetComponent<eng::Image>()->size = {100, 80};  // two levels below the card's stack
  t.Frames(1);
  EXPECT_EQ(XY(below), (Vector2{0, 150 - 80 - 25}));

  GameObject* extra = Box(group, "extra", {10, 20});  // made under a parent after the build
  t.Frames(1);
  // The group now holds 80 + 20 = 100, so a child added after both stacks were made still counts.
  EXPECT_EQ(XY(below), (Vector2{0, 150 - 100 - 25}));
  scene->Destroy(extra);
  t.Frames(2);
  EXPECT_EQ(XY(below), (Vector2{0, 150 - 80 - 25}));
  // The anchored corner has kept its place through all of this: 0 + 5 + 10 across and 960 - 5 - 10
  // up.
  EXPECT_EQ(XY(corner), (Vector2{15, 945}));
}

TEST_F(Layout, AGroupIsAsBigAsItsContent) {
  // The end-of-run card: a title, then the score with the best score close under it.
  GameObject* card = Box(canvas, "card", {460, 520});
  // The stack is made while the card is still empty; the children added below are placed by the
  // explicit ApplyLayout() call, without running a frame.
  eng::VerticalStack(card, {.spacing = 30, .padding = {.top = 35}});
  GameObject* title = Box(card, "title", {400, 70});
  GameObject* scores = scene->CreateObject("scores", card->transform());
  auto* group = eng::VerticalStack(scores, {.spacing = 5});
  GameObject* score = Box(scores, "score", {400, 60});
  GameObject* best = Box(scores, "best", {380, 50});
  eng::ApplyLayout(*card);
  // As wide as the widest child and as tall as the run: 60 + 5 + 50 = 115.
  EXPECT_EQ(group->ContentSize(), (Vector2{400, 115}));
  EXPECT_EQ(eng::LayoutSize(*scores), (Vector2{400, 115}));
  EXPECT_EQ(XY(title).y, 190);
  // The score's position is relative to its group, so the two are added to get its height in the
  // card. The title ends at 260 - 35 - 70 = 155 and the group starts at 125 after the spacing,
  // which puts the score's centre at 125 - 30 = 95.
  EXPECT_EQ(XY(scores).y + XY(score).y, 95);
  EXPECT_EQ(XY(scores).y + XY(best).y, 35);
}

TEST_F(Layout, LayoutFollowsSizesVisibilityTheScreenAndCopies) {
  GameObject* label = nullptr;
  GameObject* panel = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
  GameObject* c = nullptr;
  GameObject* tpl = nullptr;
  // This load replaces the fixture's scene, so scene and canvas are set again before Box() is
  // first used.
  t.Load([&](eng::Scene& s) {
    scene = &s;
    canvas = s.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    label = Box(canvas, "label", {100, 40});
    eng::AnchorTo(label, Anchor::TopRight, {-10, -10});
    // Shown later, and its sizes are set after the stack was made: showing it lays it out.
    panel = Box(canvas, "panel", {300, 200});
    eng::VerticalStack(panel);
    a = Box(panel, "a", {100, 40});
    b = Box(panel, "b", {60, 20});
    c = Box(panel, "c", {80, 30});
    panel->SetActive(false);
    // The stack is part of the template and is made before its children, so the copy below has to
    // lay out children of its own.
    tpl = s.CreateTemplate("row");
    tpl->AddComponent<eng::Image>()->size = {200, 50};
    eng::HorizontalStack(tpl, {.spacing = 10});
    Box(tpl, "left", {40, 40});
    Box(tpl, "right", {40, 40});
  });
  EXPECT_EQ(XY(label), (Vector2{480, 930}));
  // Showing the panel has to lay it out at once, as no frame runs before the check: b's centre is
  // 100 - 40 - 10 = 50.
  panel->SetActive(true);
  EXPECT_EQ(XY(b), (Vector2{0, 50}));

  b->GetComponent<eng::Image>()->size = {60, 60};
  t.Frames(1);
  EXPECT_EQ(XY(c), (Vector2{0, 100 - 40 - 60 - 15}));
  b->SetActive(false);
  t.Frames(1);
  EXPECT_EQ(XY(c), (Vector2{0, 45}));
  t.context().screen().SetSize(600, 1000);
  t.Frames(1);
  // The label keeps its distance from the corner that moved: 600 - 10 - 50 = 540 and 1000 - 10 -
  // 20 = 970.
  EXPECT_EQ(XY(label), (Vector2{540, 970}));

  GameObject* row = scene->Instantiate(*tpl, {0, 0, 0});
  row->transform()->SetParent(canvas->transform(), false);
  // The copy's children are looked up by name, since tpl's own are different objects. From the
  // left edge at -100 the centres are -100 + 20 = -80 and -100 + 40 + 10 + 20 = -30.
  EXPECT_EQ(XY(row->transform()->Find("left")->gameObject()), (Vector2{-80, 0}));
  EXPECT_EQ(XY(row->transform()->Find("right")->gameObject()), (Vector2{-30, 0}));
}

}  // namespace
