#pragma once

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plant {

// Bytes between the module's memory and the page's JavaScript arrays: a copy each way, as the
// module's memory may move when it grows.
template <class T>
inline emscripten::val CopyOf(const T* data, std::size_t count) {
  return emscripten::val(emscripten::typed_memory_view(count, data)).call<emscripten::val>("slice");
}

inline std::vector<std::uint8_t> BytesOf(const emscripten::val& array) {
  std::vector<std::uint8_t> bytes(array["length"].as<std::size_t>());
  emscripten::val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
  return bytes;
}

}  // namespace plant
