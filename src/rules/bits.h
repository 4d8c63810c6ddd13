// The bits of a value as another type of the same size, as std::bit_cast gives them: the
// browser build's libc++ (emscripten 3.1.6) has no std::bit_cast.
#pragma once

#include <cstring>
#include <type_traits>

namespace vontrel {

template <class To, class From>
To bit_cast(const From& from) {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

}  // namespace vontrel
