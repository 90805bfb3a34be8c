// The frames a blocking call runs while it waits (a message box, a dialog run by another thread): the
// screen as it was, kept on the window, with the modal's own drawing over it.
#include "engine/EngineCore.h"

namespace engine {

// The backdrop is the last presented scene's calls drawn again, not a copy of its pixels: a renderer's
// pixels are undefined after a present, and replaying stays right when the window is exposed or the
// renderer loses its textures. Nothing of the tool runs during the modal, so its textures do not change.
bool EngineCore::System_RunModal(hgeModal& modal, hgeBackdrop backdrop) {
    if (renderer == nullptr) {
        return false;
    }
    if (inScene) {
        Gfx_EndScene(); // a box asked for while drawing: what was drawn so far is the screen
    }
    std::vector<DrawCall> backdropCalls = presentedCalls;
    // The modal's first frame differs from the screen, but show it even where it would not (a plain
    // backdrop with nothing drawn over it): the window must not keep a leftover of anything.
    ForcePresent();
    for (int frame = 0;; ++frame) {
        const std::optional<hgeFrameInput> input = AwaitModalFrame(frame);
        if (!input) {
            modal.Cancel();
            break;
        }
        if (modal.Frame(*input)) {
            break;
        }
        RenderModalFrame(modal, backdropCalls, backdrop);
    }
    // The screen is still the tool's as far as the next modal goes: a second box in the same frame stands
    // over the tool's screen, not over the first box. The tool's next scene is presented whatever it draws.
    presentedCalls = std::move(backdropCalls);
    ForcePresent();
    // The rest of the frame that asked sees where the pointer is now, but not the key the modal took.
    frameInput.key = 0;
    frameInput.wheel = 0;
    return true;
}

void EngineCore::RenderModalFrame(hgeModal& modal, const std::vector<DrawCall>& backdropCalls,
                                  hgeBackdrop backdrop) {
    Gfx_BeginScene();
    for (const DrawCall& call : backdropCalls) {
        Submit(call);
    }
    if (backdrop == hgeBackdrop::Dimmed) {
        hgeQuad dim{};
        const float right = static_cast<float>(screenWidth);
        const float bottom = static_cast<float>(screenHeight);
        const float corners[4][2] = {{0, 0}, {right, 0}, {right, bottom}, {0, bottom}};
        for (int corner = 0; corner < 4; ++corner) {
            dim.v[corner] = hgeVertex{corners[corner][0], corners[corner][1], 0.5f, kModalDimColour, 0, 0};
        }
        dim.blend = BLEND_DEFAULT;
        Gfx_RenderQuad(&dim);
    }
    modal.Render();
    Gfx_EndScene();
}

} // namespace engine
