// The one engine object: created by the first hgeCreate, shared by reference, destroyed with the last
// Release.
#include "engine/EngineCore.h"

namespace engine {
namespace {

hgeBackend selectedBackend = hgeBackend::Window;
std::unique_ptr<EngineCore> theEngine;
int references = 0;

} // namespace

EngineCore* CurrentEngine() {
    return theEngine.get();
}

void EngineCore::Release() {
    if (theEngine.get() != this || --references > 0) {
        return;
    }
    System_Shutdown();
    theEngine.reset();
}

} // namespace engine

HGE* hgeCreate(int version) {
    using namespace engine;
    if (version != HGE_VERSION) {
        return nullptr;
    }
    if (theEngine == nullptr) {
        theEngine = selectedBackend == hgeBackend::Headless ? CreateHeadlessEngine() : CreateWindowEngine();
        references = 0;
    }
    ++references;
    return theEngine.get();
}

void hgeSelectBackend(hgeBackend backend) {
    engine::selectedBackend = backend;
}

hgeHeadless* hgeGetHeadless() {
    return dynamic_cast<hgeHeadless*>(engine::theEngine.get());
}
