#pragma once
// A small number for each C++ type that asks for one, handed out in the order
// they first ask (not stable from run to run). Per-kind tables are indexed by
// it instead of hashing type names on every look-up.

#include <atomic>
#include <cstddef>

namespace rr {

namespace kind_detail {
inline size_t nextKind() {
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace kind_detail

template <class T>
size_t kindId() {
  static const size_t id = kind_detail::nextKind();
  return id;
}

}  // namespace rr
