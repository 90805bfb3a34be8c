// Loads the built-in sprite sheet with its rectangle table and frame sets.
#include "data/BuiltinAssets.h"
#include "ui/SpriteAtlas.h"

namespace {

struct FrameSource {
    int sprite;
    int border;
};
// By frame set: 0 is the large panel frame, 1 to 3 the small ones.
constexpr FrameSource kFrameSources[] = {{114, 20}, {119, 10}, {121, 10}, {120, 10}};
constexpr int kFrameSetCount = static_cast<int>(sizeof(kFrameSources) / sizeof(kFrameSources[0]));
static_assert(kFrameSetCount == 4);

} // namespace

bool LoadBuiltinAtlas(SpriteAtlas& atlas) {
    const data::Bytes sheet = data::SpriteSheet();
    const bool loaded =
        atlas.Load(data::kSpriteRects.data(), data::kSpriteCount, kFrameSetCount, sheet.data(), sheet.size());
    for (int set = 0; set < kFrameSetCount; ++set) {
        atlas.BuildFrame(set, kFrameSources[set].sprite, kFrameSources[set].border);
    }
    return loaded;
}
