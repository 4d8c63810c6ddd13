// The things of a match, held in insertion-ordered groups whose walks run over snapshots.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "rules/geometry.h"

namespace vontrel {

// ---- Sprites and groups -----------------------------------------------------------------

class Sprite;

// What a sprite knows about the groups that hold it.
class GroupBase {
  public:
    GroupBase() = default;
    GroupBase(const GroupBase&) = delete;
    GroupBase& operator=(const GroupBase&) = delete;
    virtual ~GroupBase() = default;

  protected:
    friend class Sprite;
    // Drops `s` from the member list; the caller keeps `s` alive meanwhile.
    virtual void drop(Sprite* s) = 0;
    static void link(Sprite& s, GroupBase* g);
    static void unlink(Sprite& s, GroupBase* g);
    static bool linked(const Sprite& s, const GroupBase* g);
};

// A thing of the match that groups hold. Sprites are owned through std::shared_ptr
// (subclasses reach theirs with weak_from_this(), never a second enable_shared_from_this);
// leaving every group never invalidates a holder's pointer. A sprite knows no picture: the
// view draws it from its state.
class Sprite : public std::enable_shared_from_this<Sprite> {
  public:
    Sprite() = default;
    // A copy has the same state but belongs to no group.
    Sprite(const Sprite&) : std::enable_shared_from_this<Sprite>() {}
    Sprite& operator=(const Sprite&) { return *this; }
    virtual ~Sprite();

    // Depth key of the world drawing: larger is nearer the viewer and drawn later.
    virtual double sort_y() const { return 0; }

    // Leaves every group that holds it.
    void kill();
    // True while some group holds it.
    bool alive() const { return !groups_.empty(); }
    const std::vector<GroupBase*>& groups() const { return groups_; }

  private:
    friend class GroupBase;
    std::vector<GroupBase*> groups_;
};

// An insertion-ordered set of sprites. Walks go over sprites(), a snapshot, so members may
// leave or join while a walk runs.
template <class T = Sprite>
class Group : public GroupBase {
  public:
    using Ptr = std::shared_ptr<T>;

    Group() = default;
    Group(const Group& o) : GroupBase() {
        for (const Ptr& s : o.members_) add(s);
    }
    Group& operator=(const Group& o) {
        if (this != &o) {
            std::vector<Ptr> keep = o.members_;
            clear();
            for (const Ptr& s : keep) add(s);
        }
        return *this;
    }
    ~Group() override { clear(); }

    // Appends `s` unless it is already a member.
    void add(Ptr s) {
        if (!s || linked(*s, this)) return;
        link(*s, this);
        members_.push_back(std::move(s));
    }
    void remove(const Sprite* s) {
        if (!s || !linked(*s, this)) return;
        drop(const_cast<Sprite*>(s));
    }
    template <class U>
    void remove(const std::shared_ptr<U>& s) {
        remove(static_cast<const Sprite*>(s.get()));
    }
    bool has(const Sprite* s) const { return s && linked(*s, this); }
    template <class U>
    bool has(const std::shared_ptr<U>& s) const {
        return has(static_cast<const Sprite*>(s.get()));
    }

    std::size_t size() const { return members_.size(); }
    bool empty() const { return members_.empty(); }
    explicit operator bool() const { return !members_.empty(); }

    // The members in insertion order, as a list of their own.
    std::vector<Ptr> sprites() const { return members_; }

    // Calls f with every member in insertion order, without a snapshot: for walks that make
    // no member join or leave.
    template <class F>
    void each(F&& f) const {
        for (const Ptr& s : members_) f(s);
    }
    // The first member for which `pred` holds, or null; no snapshot either.
    template <class P>
    Ptr find(P&& pred) const {
        for (const Ptr& s : members_)
            if (pred(s)) return s;
        return nullptr;
    }

    // Calls update(args...) on every member of a snapshot taken now, in insertion order.
    template <class... A>
    void update(A&&... args) {
        const std::vector<Ptr> snapshot = members_;
        for (const Ptr& s : snapshot) s->update(args...);
    }

    void clear() {
        // Members are released only after the list is consistent again.
        std::vector<Ptr> gone;
        gone.swap(members_);
        for (const Ptr& s : gone) unlink(*s, this);
    }

  protected:
    void drop(Sprite* s) override {
        unlink(*s, this);
        auto it = std::find_if(members_.begin(), members_.end(),
                               [s](const Ptr& m) { return static_cast<Sprite*>(m.get()) == s; });
        if (it == members_.end()) return;
        Ptr keep = std::move(*it);  // released after the list is consistent
        members_.erase(it);
    }

  private:
    std::vector<Ptr> members_;
};

}  // namespace vontrel
