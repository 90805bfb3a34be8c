// The helper thread and the modal that waits for it.
#include "platform/ModalWait.h"

#include <atomic>
#include <thread>

#include "engine/EngineCore.h"

namespace platform {
namespace {

// Draws nothing of its own and ends once the call has returned; the window's input is left unused.
class WaitForCall final : public hgeModal {
public:
    explicit WaitForCall(const std::atomic<bool>& done) : done(done) {}
    bool Frame(const hgeFrameInput&) override { return done.load(); }
    void Render() override {}
    // A quit request cannot end another program's dialog: the caller still waits for the call to return.
    void Cancel() override {}

private:
    const std::atomic<bool>& done;
};

} // namespace

void RunWhileWindowDrawn(const std::function<void()>& call, hgeBackdrop backdrop) {
    engine::EngineCore* engine = engine::CurrentEngine();
    if (engine == nullptr) {
        call();
        return;
    }
    std::atomic<bool> done{false};
    std::thread helper([&] {
        call();
        done = true;
    });
    WaitForCall modal(done);
    engine->System_RunModal(modal, backdrop);
    helper.join();
}

} // namespace platform
