// The benchmarks' reference: a bare SDL program with a window the tool's size, an accelerated renderer (the
// software one when there is none), an opaque 1024 x 600 picture and forty translucent sprites drawn and
// presented sixty times a second. It says "first present" on standard output when its first frame reached
// the screen, keeps drawing for the seconds given as its argument (0: none), then reports the CPU it used
// meanwhile as "idle cpu SECONDS".
#include <SDL.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "no video: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 600,
                                          SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        std::fprintf(stderr, "no renderer: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    std::vector<std::uint32_t> pixels(1024 * 600);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    }
    SDL_Texture* picture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 600);
    SDL_UpdateTexture(picture, nullptr, pixels.data(), 1024 * 4);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
    const auto drawFrame = [&] {
        SDL_RenderCopy(renderer, picture, nullptr, nullptr);
        for (int i = 0; i < 40; ++i) {
            const SDL_Rect source{i * 20, 0, 54, 54};
            const SDL_Rect target{(i % 10) * 64 + 300, (i / 10) * 66 + 300, 54, 54};
            SDL_RenderCopy(renderer, picture, &source, &target);
        }
        SDL_RenderPresent(renderer);
    };
    drawFrame();
    std::puts("first present");
    std::fflush(stdout);

    using Clock = std::chrono::steady_clock;
    const double cpuBefore = ProcessCpuSeconds();
    const auto start = Clock::now();
    auto deadline = start;
    while (std::chrono::duration<double>(Clock::now() - start).count() < seconds) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        drawFrame();
        deadline += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(deadline);
    }
    if (seconds > 0) {
        std::printf("idle cpu %.6f\n", ProcessCpuSeconds() - cpuBefore);
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return EXIT_SUCCESS;
}
