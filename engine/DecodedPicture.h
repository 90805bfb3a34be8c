// A picture decoded to the engine's pixel layout, whichever decoder made it.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // ARGB, rows from the top, turned upright
};

} // namespace engine
