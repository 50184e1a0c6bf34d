#pragma once
// Small stream types for the stream tests: a leaf holding a number, a peer that
// refers to a sibling leaf, and a group that owns members and names a current
// one. Every object counts itself, so that a test can see that a rejected read
// destroys everything it made.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"

inline int liveDummies = 0;
// Peers destroyed while still naming a leaf: after a rejected read there must
// be none, since the leaf may already be gone.
inline int peersDestroyedWhileNaming = 0;

class TDummyBase : public TStreamable {
 public:
  TDummyBase() { ++liveDummies; }
  ~TDummyBase() override { --liveDummies; }
  TDummyBase(const TDummyBase&) = delete;
  TDummyBase& operator=(const TDummyBase&) = delete;
};

// A leaf; the stored value 0xDEAD is inconsistent and rejected.
class TDummyLeaf : public TDummyBase {
 public:
  static constexpr uint16_t kBadValue = 0xDEAD;
  explicit TDummyLeaf(uint16_t v) : value(v) {}
  explicit TDummyLeaf(TStream& s) : value(s.ReadU16()) {
    if (value == kBadValue) s.Reject();
  }
  void Store(TStream& s) const override { s.WriteU16(value); }
  uint16_t value;
};

// A leaf of another class, for references of the wrong class.
class TDummyOther : public TDummyBase {
 public:
  TDummyOther() = default;
  explicit TDummyOther(TStream&) {}
  void Store(TStream&) const override {}
};

// A view-like object with a reference to a leaf of the same group.
class TDummyPeer : public TDummyBase {
 public:
  explicit TDummyPeer(TDummyLeaf* p) : peer(p) {}
  explicit TDummyPeer(TStream& s) { s.GetPeerViewPtr(peer); }
  ~TDummyPeer() override {
    if (peer) ++peersDestroyedWhileNaming;
  }
  void Store(TStream& s) const override { s.PutPeerViewPtr(peer); }
  TDummyLeaf* peer = nullptr;
};

// A group: a peer reference of its own (to a member of its owner), its
// members, and the index of its current member.
class TDummyGroup : public TDummyBase {
 public:
  TDummyGroup() = default;
  explicit TDummyGroup(TStream& s) {
    s.GetPeerViewPtr(ownerPeer);
    s.BeginGroupRead();
    const uint16_t count = s.ReadU16();
    if (s.CheckCount(count, 2)) {
      for (uint16_t i = 0; i < count && s.Ok(); ++i) {
        std::unique_ptr<TStreamable> member(s.Get());
        s.AddGroupMember(member.get());
        members.push_back(std::move(member));
      }
    }
    const uint16_t currentIndex = s.ReadU16();
    current = s.MemberAt(currentIndex);
    if (currentIndex != 0 && !current) s.Reject();
    s.EndGroupRead();
  }
  void Store(TStream& s) const override {
    s.PutPeerViewPtr(ownerPeer);
    std::vector<const TStreamable*> list;
    for (const auto& m : members) list.push_back(m.get());
    s.BeginGroupWrite(list);
    s.WriteU16(static_cast<uint16_t>(members.size()));
    for (const auto& m : members) s.Put(m.get());
    s.WriteU16(s.IndexOfMember(current));
    s.EndGroupWrite();
  }
  template <class T, class... Args>
  T* Add(Args&&... args) {
    members.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T*>(members.back().get());
  }

  TDummyLeaf* ownerPeer = nullptr;
  std::vector<std::unique_ptr<TStreamable>> members;
  TStreamable* current = nullptr;
};

// An unregistered class, for Put.
class TDummyUnregistered : public TDummyBase {
 public:
  TDummyUnregistered() = default;
  explicit TDummyUnregistered(TStream&) {}
  void Store(TStream&) const override {}
};

enum : uint16_t {
  otDummyLeaf = 1000,
  otDummyOther = 1001,
  otDummyPeer = 1002,
  otDummyGroup = 1003
};

inline void RegisterDummyTypes() {
  RegisterTypeOnce(MakeStreamRec<TDummyLeaf>(otDummyLeaf));
  RegisterTypeOnce(MakeStreamRec<TDummyOther>(otDummyOther));
  RegisterTypeOnce(MakeStreamRec<TDummyPeer>(otDummyPeer));
  RegisterTypeOnce(MakeStreamRec<TDummyGroup>(otDummyGroup));
}
