#pragma once
// Fills what this emscripten's libc++ lacks of C++20 and the game uses:
// std::bit_cast (here through the compiler's builtin). Included ahead of every
// translation unit of the browser build.

#ifdef __cplusplus
#include <type_traits>
#include <version>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
