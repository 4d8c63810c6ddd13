// The arena's pictures: the floor painted once from the layout's grass, decor and bushes, and
// the picture of each tree, stump and rock.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "rules/world.h"
#include "view/surface.h"

namespace vontrel {

class ArenaPicture {
  public:
    // Paints `world` as it was laid out; the asset root must be readable. A missing picture
    // throws AssetError naming it.
    explicit ArenaPicture(const World& world);

    // The picture of `prop`, of its kind and look.
    const Surface& of(const Prop& prop) const;

    Surface floor;  // grass, decor and bushes

  private:
    std::array<Surface, World::TREE_KINDS> trees_;
    Surface stump_;
    Surface rock_;
};

}  // namespace vontrel
