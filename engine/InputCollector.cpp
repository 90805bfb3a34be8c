// Event to input record: pointer, buttons, wheel, the keys the tool reads, and the close request.
#include "engine/InputCollector.h"

namespace engine {
namespace {

// The keys the tool reads; 0 for the others.
bool AnswersABox(int key) {
    return key == HGEK_ESCAPE || key == HGEK_ENTER;
}

int KeyCode(SDL_Keycode key) {
    switch (key) {
    case SDLK_ESCAPE:
        return HGEK_ESCAPE;
    case SDLK_F9:
        return HGEK_F9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return HGEK_ENTER;
    case SDLK_z:
        return HGEK_Z;
    case SDLK_y:
        return HGEK_Y;
    case SDLK_0:
    case SDLK_KP_0:
        return HGEK_0;
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
        return HGEK_EQUALS;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
        return HGEK_MINUS;
    default:
        return 0;
    }
}

} // namespace

InputCollector::InputCollector(int windowWidth, int windowHeight)
    : width(windowWidth), height(windowHeight) {}

void InputCollector::BeginFrame() {
    input.key = 0;
    input.ctrl = false;
    input.shift = false;
    input.wheel = 0;
    StartFrame(left, input.leftButton);
    StartFrame(right, input.rightButton);
}

void InputCollector::StartFrame(ButtonLatch& latch, bool& reported) {
    latch.pressedThisFrame = false;
    reported = latch.down;
}

void InputCollector::Press(ButtonLatch& latch, bool& reported) {
    latch.down = true;
    latch.pressedThisFrame = true;
    reported = true;
}

void InputCollector::Release(ButtonLatch& latch, bool& reported) {
    latch.down = false;
    if (!latch.pressedThisFrame) {
        reported = false;
    }
}

void InputCollector::UpdateMouseOver() {
    // While a button is held the pointer is captured and reported beyond the edges: that is not over.
    input.mouseOver = pointerInWindow && input.mouseX >= 0 && input.mouseY >= 0 && input.mouseX < width &&
                      input.mouseY < height;
}

void InputCollector::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION:
        input.mouseX = scale.ToLogical(static_cast<float>(event.motion.x));
        input.mouseY = scale.ToLogical(static_cast<float>(event.motion.y));
        pointerInWindow = true;
        UpdateMouseOver();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        auto apply = event.type == SDL_MOUSEBUTTONDOWN ? Press : Release;
        if (event.button.button == SDL_BUTTON_LEFT) {
            apply(left, input.leftButton);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            apply(right, input.rightButton);
        }
        input.mouseX = scale.ToLogical(static_cast<float>(event.button.x));
        input.mouseY = scale.ToLogical(static_cast<float>(event.button.y));
        UpdateMouseOver();
        break;
    }
    case SDL_MOUSEWHEEL:
        input.wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        break;
    case SDL_KEYDOWN:
        // The first press of a frame is its key, with the modifiers held as it went down. A held Escape or
        // Enter repeats, but must not answer the question its first press asked.
        if (input.key == 0 && !(event.key.repeat != 0 && AnswersABox(KeyCode(event.key.keysym.sym)))) {
            input.key = KeyCode(event.key.keysym.sym);
            input.ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
            input.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        }
        break;
    case SDL_QUIT:
        // A signal asks the process to end: the frame sees Escape, and the frame loop ends after it.
        input.key = HGEK_ESCAPE;
        quitRequested = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_ENTER:
            pointerInWindow = true;
            UpdateMouseOver();
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pointerInWindow = false;
            UpdateMouseOver();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // A release that happens in another window (a message box) never reaches us.
            focused = false;
            left = ButtonLatch{};
            right = ButtonLatch{};
            input.leftButton = false;
            input.rightButton = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            input.key = HGEK_ESCAPE;
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace engine
