#pragma once

// What the WebAssembly toolchain's C++ library (libc++ 13) lacks of C++20 and
// the code uses; included ahead of every file of the page's build.

#include <memory>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 16000
namespace std {

// A buffer left unset, as it is overwritten before it is read.
template <typename Array, typename = enable_if_t<is_unbounded_array_v<Array>>>
unique_ptr<Array> make_unique_for_overwrite(size_t Count) {
    return unique_ptr<Array>(new remove_extent_t<Array>[Count]);
}

}  // namespace std
#endif
