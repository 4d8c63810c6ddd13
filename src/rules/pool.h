// Storage for things made and dropped by the hundred each frame (shots, puffs, debris): blocks
// given back are handed out again, so once a pool has grown to the busiest moment's number a
// new one costs no trip to the heap. Made through std::allocate_shared with a PoolAllocator;
// every holder keeps the pool alive, so a thing may outlive whoever made it.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace vontrel {

class BlockPool {
  public:
    static constexpr std::size_t CHUNK = 64;  // blocks carved at once when none is free

    BlockPool() = default;
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // A block of `bytes`, aligned for any plain type.
    void* take(std::size_t bytes) {
        Shelf& shelf = shelf_for(bytes);
        if (shelf.free.empty()) carve(shelf);
        void* block = shelf.free.back();
        shelf.free.pop_back();
        return block;
    }
    // Gives back a block that take(`bytes`) handed out.
    void give(void* block, std::size_t bytes) { shelf_for(bytes).free.push_back(block); }

    // Blocks made so far, of every size, in use or free.
    std::size_t made() const {
        std::size_t n = 0;
        for (const Shelf& s : shelves_) n += s.chunks.size() * CHUNK;
        return n;
    }

  private:
    struct Shelf {
        std::size_t size;
        std::vector<std::unique_ptr<std::byte[]>> chunks;
        std::vector<void*> free;
    };

    static std::size_t rounded(std::size_t bytes) {
        constexpr std::size_t align = alignof(std::max_align_t);
        return (bytes + align - 1) / align * align;
    }
    Shelf& shelf_for(std::size_t bytes) {
        const std::size_t size = rounded(bytes);
        for (Shelf& s : shelves_)
            if (s.size == size) return s;
        return shelves_.emplace_back(Shelf{size, {}, {}});
    }
    static void carve(Shelf& shelf) {
        // new[] of bytes is aligned for any plain type, and every block size is a multiple of
        // that alignment.
        std::byte* chunk = shelf.chunks.emplace_back(new std::byte[shelf.size * CHUNK]).get();
        for (std::size_t i = CHUNK; i-- > 0;) shelf.free.push_back(chunk + i * shelf.size);
    }

    std::vector<Shelf> shelves_;  // one per block size: few, so a walk finds them
};

// An allocator over a BlockPool, for std::allocate_shared; single objects come from the pool,
// arrays from the heap.
template <typename T>
class PoolAllocator {
  public:
    using value_type = T;

    explicit PoolAllocator(std::shared_ptr<BlockPool> pool) : pool_(std::move(pool)) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : pool_(other.pool()) {}  // NOLINT: rebinding

    T* allocate(std::size_t n) {
        static_assert(alignof(T) <= alignof(std::max_align_t), "over-aligned types need the heap");
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(pool_->take(sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        pool_->give(p, sizeof(T));
    }

    const std::shared_ptr<BlockPool>& pool() const { return pool_; }
    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const {
        return pool_ == other.pool();
    }

  private:
    std::shared_ptr<BlockPool> pool_;
};

// A `T` made in `pool`.
template <typename T, typename... Args>
std::shared_ptr<T> make_pooled(const std::shared_ptr<BlockPool>& pool, Args&&... args) {
    return std::allocate_shared<T>(PoolAllocator<T>(pool), std::forward<Args>(args)...);
}

}  // namespace vontrel
