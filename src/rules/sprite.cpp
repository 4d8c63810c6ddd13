#include "rules/sprite.h"

namespace vontrel {

// ---- Sprites and groups -----------------------------------------------------------------

void GroupBase::link(Sprite& s, GroupBase* g) {
    s.groups_.push_back(g);
}

void GroupBase::unlink(Sprite& s, GroupBase* g) {
    auto it = std::find(s.groups_.begin(), s.groups_.end(), g);
    if (it != s.groups_.end()) s.groups_.erase(it);
}

bool GroupBase::linked(const Sprite& s, const GroupBase* g) {
    return std::find(s.groups_.begin(), s.groups_.end(), g) != s.groups_.end();
}

Sprite::~Sprite() = default;

void Sprite::kill() {
    // The last group may hold the last reference: stay alive until every group is left.
    const std::shared_ptr<Sprite> keep = weak_from_this().lock();
    const std::vector<GroupBase*> holders = groups_;
    for (GroupBase* g : holders) g->drop(this);
}

}  // namespace vontrel
