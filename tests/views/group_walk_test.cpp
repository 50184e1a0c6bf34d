#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/input/key_codes.h"
#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/views/group.h"
#include "platform/views/register_views.h"

namespace {

// A root group on a small screen, so that sub-views draw.
class TScreenRoot : public TGroup {
 public:
  TScreenRoot() : TGroup(TRect(0, 0, 40, 6)), buffer(40, 6) {
    state |= sfSelected | sfFocused;
    AttachScreen(&buffer);
  }
  TScreenBuffer buffer;
};

class TActor;

// What a walk meets: the group walked, the root above it, and the one thing
// that the first sub-view reached does to them while the walk goes on. The
// root comes last, so that it goes first, while the rest is still there.
struct TScene {
  TGroup* walked = nullptr;
  std::function<void(TScene&, TActor&)> action;
  bool armed = false;
  int visits = 0;
  TScreenRoot root;

  // Runs the action once, from the first sub-view that the walk reaches.
  void Reached(TActor& actor) {
    if (!armed) return;
    ++visits;
    armed = false;
    action(*this, actor);
  }
};

constexpr uint16_t otActor = 9001;

// A sub-view that tells the scene whenever a walk of its group reaches it,
// through any of the operations the walks call. Nothing touches the actor
// after it has told the scene: the action may have destroyed it.
class TActor : public TView {
 public:
  TActor(TScene* aScene, int x) : TView(TRect(x, 0, x + 3, 1)), scene(aScene) {
    options |= ofSelectable | ofPreProcess | ofPostProcess;
    eventMask |= evBroadcast;
  }
  explicit TActor(TStream& stream) : TView(stream) {}
  ~TActor() override { Tell(); }

  void HandleEvent(TEvent&) override { Tell(); }
  bool Valid(uint16_t) override {
    Tell();
    return true;
  }
  void Draw() override { Tell(); }
  uint16_t DataSize() override {
    Tell();
    return 2;
  }
  void GetData(void*) override { Tell(); }
  void SetData(const void*) override { Tell(); }
  void ChangeBounds(const TRect& bounds) override {
    SetBounds(bounds);
    Tell();
  }
  void Store(TStream& stream) const override {
    TView::Store(stream);
    const_cast<TActor*>(this)->Tell();
  }
  void Tell() {
    TScene* told = scene;
    if (told) told->Reached(*this);
  }

 private:
  TScene* scene = nullptr;
};

// The sub-views beside `actor` in its group, on both sides, whichever way
// the walk goes.
void DeleteNeighbours(TActor& actor) {
  TGroup* group = actor.owner;
  if (!group) return;
  const int at = group->IndexOf(&actor);
  for (int index : {at + 1, at - 1}) {
    if (TView* next = group->At(index)) std::unique_ptr<TView> gone = group->Delete(next);
  }
}

struct TAction {
  const char* name;
  std::function<void(TScene&, TActor&)> run;
};

const TAction kActions[] = {
    {"deletes itself",
     [](TScene&, TActor& actor) {
       if (actor.owner) std::unique_ptr<TView> gone = actor.owner->Delete(&actor);
     }},
    {"deletes the next member", [](TScene&, TActor& actor) { DeleteNeighbours(actor); }},
    {"inserts at the front",
     [](TScene& scene, TActor&) { scene.walked->Insert(std::make_unique<TActor>(&scene, 30)); }},
    {"runs a modal view",
     [](TScene& scene, TActor&) {
       TView modal(TRect(0, 0, 2, 1));
       scene.walked->ExecView(&modal);
     }},
    {"closes the owning window",
     [](TScene& scene, TActor&) { std::unique_ptr<TView> gone = scene.root.Delete(scene.walked); }},
};

struct TWalker {
  const char* name;
  std::function<void(TScene&)> walk;
};

void Poke(TView* view) { static_cast<TActor*>(view)->Tell(); }

const TWalker kWalkers[] = {
    {"ForEach", [](TScene& s) { s.walked->ForEach(Poke); }},
    {"FirstThat",
     [](TScene& s) {
       s.walked->FirstThat([](TView* v) {
         Poke(v);
         return false;
       });
     }},
    {"Valid", [](TScene& s) { s.walked->Valid(cmClose); }},
    {"a key",
     [](TScene& s) {
       TEvent key = TEvent::Key('x');
       s.walked->HandleEvent(key);
     }},
    {"a broadcast",
     [](TScene& s) {
       TEvent note;
       note.what = evBroadcast;
       note.message.command = cmReceivedFocus;
       s.walked->HandleEvent(note);
     }},
    {"a click",
     [](TScene& s) {
       TEvent click;
       click.what = evMouseDown;
       click.mouse.where = {1, 1};
       s.walked->HandleEvent(click);
     }},
    {"Redraw", [](TScene& s) { s.walked->Redraw(); }},
    {"Store",
     [](TScene& s) {
       TMemoryStream stream;
       stream.Put(s.walked);
     }},
    {"DataSize", [](TScene& s) { s.walked->DataSize(); }},
    {"GetData",
     [](TScene& s) {
       std::array<uint8_t, 64> record{};
       s.walked->GetData(record.data());
     }},
    {"SetData",
     [](TScene& s) {
       const std::array<uint8_t, 64> record{};
       s.walked->SetData(record.data());
     }},
    {"ChangeBounds", [](TScene& s) { s.walked->ChangeBounds(TRect(0, 1, 40, 4)); }},
    {"the destructor", [](TScene& s) { std::unique_ptr<TView> gone = s.root.Delete(s.walked); }},
};

// Whatever a sub-view does when a walk reaches it, the walk goes on over
// sound memory and leaves a sound group. Four and eight sub-views fill the
// storage a group has grown to, so that one more moves it.
TEST(GroupWalk, EveryWalkSurvivesWhatTheViewsItReachesDo) {
  RegisterViewCore();
  RegisterTypeOnce<TActor>(otActor);
  for (int members : {4, 8}) {
    for (const TWalker& walker : kWalkers) {
      for (const TAction& action : kActions) {
        SCOPED_TRACE(std::string(walker.name) + ", " + action.name + ", " +
                     std::to_string(members) + " members");
        TScene scene;
        scene.walked = scene.root.Adopt(std::make_unique<TGroup>(TRect(0, 1, 40, 3)));
        for (int i = 0; i < members; ++i) {
          scene.walked->Insert(std::make_unique<TActor>(&scene, i * 4));
        }
        scene.action = action.run;
        TViewWatch walked(scene.walked);
        scene.armed = true;
        walker.walk(scene);
        EXPECT_EQ(scene.visits, 1) << "the walk reached no sub-view";
        if (!walked.Alive()) continue;
        const TGroup& group = *scene.walked;
        for (int i = 0; i < static_cast<int>(group.Count()); ++i) {
          EXPECT_EQ(group.At(i)->owner, &group);
        }
        EXPECT_TRUE(!group.current || group.IndexOf(group.current) >= 0);
      }
    }
  }
}

// A walk reaches the sub-views it began with, each once; those that left
// meanwhile are passed over and those that joined are not reached.
TEST(GroupWalk, AWalkReachesTheViewsItBeganWithThatAreStillThere) {
  struct Case {
    const char* name;
    std::function<void(TGroup&, TView*)> onFirst;
    int expectedVisits;
  };
  const Case cases[] = {
      {"nothing", [](TGroup&, TView*) {}, 4},
      {"the next deleted",
       [](TGroup& g, TView* v) { std::unique_ptr<TView> gone = g.Delete(g.At(g.IndexOf(v) + 1)); },
       3},
      {"one inserted in front",
       [](TGroup& g, TView*) { g.Insert(std::make_unique<TView>(TRect(0, 0, 1, 1))); }, 4},
      {"one put at the back", [](TGroup&, TView* v) { v->PutInFrontOf(nullptr); }, 4},
  };
  for (const Case& c : cases) {
    TScreenRoot root;
    TGroup* group = root.Adopt(std::make_unique<TGroup>(TRect(0, 0, 20, 2)));
    for (int i = 0; i < 4; ++i) group->Insert(std::make_unique<TView>(TRect(i, 0, i + 1, 1)));
    int visits = 0;
    group->ForEach([&](TView* v) {
      if (visits++ == 0) c.onFirst(*group, v);
    });
    EXPECT_EQ(visits, c.expectedVisits) << c.name;
  }
}

// A view of another group is never run here, and a view that no group owns
// is only current while it is a sub-view.
TEST(GroupWalk, ExecViewRunsOnlyAViewItCanMakeASubView) {
  TScreenRoot root;
  TGroup* elsewhere = root.Adopt(std::make_unique<TGroup>(TRect(0, 0, 10, 2)));
  TView* member = elsewhere->Adopt(std::make_unique<TView>(TRect(0, 0, 1, 1)));
  EXPECT_EQ(root.ExecView(member), cmCancel);
  EXPECT_NE(root.current, member);
  EXPECT_EQ(member->owner, elsewhere);

  class TSeesItself : public TView {
   public:
    using TView::TView;
    uint16_t Execute() override {
      wasMember = owner && owner->current == this && owner->IndexOf(this) >= 0;
      return cmOK;
    }
    bool wasMember = false;
  };
  TSeesItself modal(TRect(0, 0, 2, 1));
  EXPECT_EQ(root.ExecView(&modal), cmOK);
  EXPECT_TRUE(modal.wasMember);
  EXPECT_EQ(modal.owner, nullptr);
  EXPECT_EQ(root.IndexOf(&modal), -1);
}

// An insertion that refuses a view hands it back; one that takes it hands
// back nothing.
TEST(GroupWalk, InsertHandsBackWhatItRefuses) {
  TScreenRoot root;
  TGroup other(TRect(0, 0, 5, 5));
  TView* elsewhere = other.Adopt(std::make_unique<TView>(TRect(0, 0, 1, 1)));
  auto fresh = std::make_unique<TView>(TRect(0, 0, 1, 1));
  TView* target = fresh.get();
  EXPECT_EQ(root.InsertBefore(std::make_unique<TView>(TRect(0, 0, 1, 1)), elsewhere)->owner,
            nullptr);
  EXPECT_EQ(root.Insert(std::move(fresh)), nullptr);
  EXPECT_EQ(target->owner, &root);
  EXPECT_EQ(root.Adopt(std::make_unique<TView>(TRect(0, 0, 1, 1)))->owner, &root);
}

}  // namespace
