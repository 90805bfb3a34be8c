// Bitmap fonts: the description's glyph table, text measured and drawn in whole pixels, boxes word-wrapped.
#include "engine/HgeFont.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/HgeSprite.h"

namespace {

struct Glyph {
    hgeSprite sprite;
    int width;
    int before; // added to the pen before the glyph is drawn
    int after;  // added after the glyph's width
};

constexpr std::size_t kFormattedCapacity = 1024; // 1023 characters and the terminator

// Calls visit with each line of text, without its line break.
template <typename Visit> void ForEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            visit(text.substr(start));
            return;
        }
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

int ToPixel(float value) {
    return static_cast<int>(std::lround(value));
}

// "Char=" followed by a quoted character or a two-digit hex code, then x, y, w, h, before, after.
struct CharLine {
    unsigned char code;
    int x, y, w, h, before, after;
};

std::optional<CharLine> ParseCharLine(std::string_view value) {
    CharLine parsed{};
    std::size_t numbersAt = 0;
    if (value.size() >= 3 && value[0] == '"' && value[2] == '"') {
        parsed.code = static_cast<unsigned char>(value[1]);
        numbersAt = 3;
    } else {
        unsigned code = 0;
        int consumed = 0;
        std::string hex(value.substr(0, 2));
        if (hex.size() != 2 || std::sscanf(hex.c_str(), "%2x%n", &code, &consumed) != 1 || consumed != 2) {
            return std::nullopt;
        }
        parsed.code = static_cast<unsigned char>(code);
        numbersAt = 2;
    }
    std::string numbers(value.substr(numbersAt));
    if (std::sscanf(numbers.c_str(), ",%d,%d,%d,%d,%d,%d", &parsed.x, &parsed.y, &parsed.w, &parsed.h,
                    &parsed.before, &parsed.after) != 6) {
        return std::nullopt;
    }
    return parsed;
}

// The font's code for the character that starts at text[at], and at moved past it. Text is UTF-8: Latin-1
// characters are their own codes and the em dash is 0x97, where the built-in fonts keep it; any other
// character is one unknown code. A byte that starts no well-formed sequence is taken as it is.
unsigned char NextCode(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(at);
    int length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 1;
    if (length > 1 && at + length > text.size()) {
        length = 1;
    }
    for (int k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80) {
            length = 1;
        }
    }
    if (length == 1) {
        ++at;
        return lead;
    }
    std::uint32_t character = lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        character = (character << 6) | (byte(at + k) & 0x3F);
    }
    at += static_cast<std::size_t>(length);
    if (character < 0x100) {
        return static_cast<unsigned char>(character);
    }
    return character == 0x2014 ? 0x97 : 0x7F;
}

} // namespace

struct hgeFont::Impl {
    HGE* engine = nullptr; // a reference of our own, released with the font
    HTEXTURE texture = 0;
    std::array<std::optional<Glyph>, 256> glyphs;
    int height = 0;
    bool empty = true;
    std::uint32_t color = 0xFFFFFFFF; // given to each glyph as it is drawn

    const Glyph* GlyphFor(unsigned char code) const {
        if (glyphs[code]) {
            return &*glyphs[code];
        }
        return glyphs['?'] ? &*glyphs['?'] : nullptr;
    }

    int LineWidth(std::string_view line) const {
        int width = 0;
        for (std::size_t at = 0; at < line.size();) {
            if (const Glyph* glyph = GlyphFor(NextCode(line, at))) {
                width += glyph->before + glyph->width + glyph->after;
            }
        }
        return width;
    }

    // One line with its left end, right end or centre at anchorX.
    void DrawLine(int anchorX, int top, int align, std::string_view line) const {
        int pen = anchorX;
        if ((align & HGETEXT_HORZMASK) == HGETEXT_RIGHT) {
            pen -= LineWidth(line);
        } else if ((align & HGETEXT_HORZMASK) == HGETEXT_CENTER) {
            pen -= LineWidth(line) / 2;
        }
        for (std::size_t at = 0; at < line.size();) {
            const Glyph* glyph = GlyphFor(NextCode(line, at));
            if (glyph == nullptr) {
                continue;
            }
            pen += glyph->before;
            hgeSprite sprite = glyph->sprite; // drawing fills in the corners of the sprite's quad
            sprite.SetColor(color);
            sprite.Render(static_cast<float>(pen), static_cast<float>(top));
            pen += glyph->width + glyph->after;
        }
    }

    void DrawLines(int anchorX, int top, int align, const std::vector<std::string_view>& lines) const {
        if (texture == 0) {
            return;
        }
        for (std::string_view line : lines) {
            DrawLine(anchorX, top, align, line);
            top += height;
        }
    }

    // The top of a block of lines whose anchor is y: its top, its middle or its bottom.
    int BlockTop(int y, int align, std::size_t lineCount) const {
        int blockHeight = static_cast<int>(lineCount) * height;
        if ((align & HGETEXT_VERTMASK) == HGETEXT_MIDDLE) {
            return y - blockHeight / 2;
        }
        if ((align & HGETEXT_VERTMASK) == HGETEXT_BOTTOM) {
            return y - blockHeight;
        }
        return y;
    }

    // Words go onto a line while it fits the width; explicit line breaks stay, and a word wider than the
    // box has a line of its own. Words on a line are joined by one space; widths add up glyph by glyph, so
    // the line's width is kept as it grows. The blanks that open a paragraph are its indent and stay in
    // front of its first word.
    std::vector<std::string> Wrap(std::string_view text, int boxWidth) const {
        std::vector<std::string> wrapped;
        const int spaceWidth = LineWidth(" ");
        ForEachLine(text, [&](std::string_view paragraph) {
            std::size_t position = std::min(paragraph.find_first_not_of(' '), paragraph.size());
            std::string line(paragraph.substr(0, position));
            int lineWidth = LineWidth(line);
            bool lineHasWord = false;
            while (position < paragraph.size()) {
                if (paragraph[position] == ' ') {
                    ++position;
                    continue;
                }
                std::size_t end = std::min(paragraph.find(' ', position), paragraph.size());
                std::string_view word = paragraph.substr(position, end - position);
                position = end;
                const int wordWidth = LineWidth(word);
                if (!lineHasWord) {
                    line += word;
                    lineWidth += wordWidth;
                    lineHasWord = true;
                } else if (lineWidth + spaceWidth + wordWidth <= boxWidth) {
                    line += ' ';
                    line += word;
                    lineWidth += spaceWidth + wordWidth;
                } else {
                    wrapped.push_back(std::move(line));
                    line.assign(word);
                    lineWidth = wordWidth;
                }
            }
            wrapped.push_back(std::move(line));
        });
        return wrapped;
    }
};

hgeFont::hgeFont(const char* description, std::size_t descriptionLength, const void* texture,
                 std::size_t textureLength, bool mipmap)
    : impl(std::make_unique<Impl>()) {
    impl->engine = hgeCreate(HGE_VERSION);
    std::string_view text(description != nullptr ? description : "",
                          description != nullptr ? descriptionLength : 0);
    std::vector<std::string_view> lines;
    ForEachLine(text, [&lines](std::string_view line) {
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    });
    if (lines.front() != "[HGEFONT]") {
        impl->engine->System_Log("Internal Font has incorrect format.");
        return;
    }
    impl->texture = impl->engine->Texture_Load(texture, static_cast<std::uint32_t>(textureLength), mipmap);
    constexpr std::string_view kCharKey = "Char=";
    for (std::string_view line : lines) {
        if (!line.starts_with(kCharKey)) {
            continue; // the Bitmap line names a file; the texture came with the description
        }
        std::optional<CharLine> parsed = ParseCharLine(line.substr(kCharKey.size()));
        if (!parsed) {
            continue;
        }
        impl->glyphs[parsed->code] =
            Glyph{hgeSprite(impl->texture, static_cast<float>(parsed->x), static_cast<float>(parsed->y),
                            static_cast<float>(parsed->w), static_cast<float>(parsed->h)),
                  parsed->w, parsed->before, parsed->after};
        impl->height = std::max(impl->height, parsed->h);
        impl->empty = false;
    }
}

hgeFont::~hgeFont() {
    impl->engine->Texture_Free(impl->texture);
    impl->engine->Release();
}

void hgeFont::Render(float x, float y, int align, const char* text) {
    if (impl->texture == 0) {
        return;
    }
    std::string_view lines(text != nullptr ? text : "");
    const std::size_t lineCount = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) + 1;
    const int anchorX = ToPixel(x);
    int top = impl->BlockTop(ToPixel(y), align, lineCount);
    ForEachLine(lines, [&](std::string_view line) {
        impl->DrawLine(anchorX, top, align, line);
        top += impl->height;
    });
}

void hgeFont::printf(float x, float y, int align, const char* format, ...) {
    char buffer[kFormattedCapacity];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    Render(x, y, align, buffer);
}

void hgeFont::printfb(float x, float y, float w, float h, int align, const char* format, ...) {
    char buffer[kFormattedCapacity];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    RenderBox(x, y, w, h, align, buffer);
}

void hgeFont::RenderBox(float x, float y, float w, float h, int align, const char* text) {
    std::string_view boxed(text != nullptr ? text : "");
    boxed = boxed.substr(0, std::min(boxed.size(), kFormattedCapacity - 1));
    std::vector<std::string> wrapped = impl->Wrap(boxed, ToPixel(w));
    std::vector<std::string_view> lines(wrapped.begin(), wrapped.end());
    int left = ToPixel(x);
    int boxWidth = ToPixel(w);
    int anchorX = left;
    if ((align & HGETEXT_HORZMASK) == HGETEXT_RIGHT) {
        anchorX = left + boxWidth;
    } else if ((align & HGETEXT_HORZMASK) == HGETEXT_CENTER) {
        anchorX = left + boxWidth / 2;
    }
    int top = ToPixel(y);
    int blockHeight = static_cast<int>(lines.size()) * impl->height;
    if ((align & HGETEXT_VERTMASK) == HGETEXT_MIDDLE) {
        top += (ToPixel(h) - blockHeight) / 2;
    } else if ((align & HGETEXT_VERTMASK) == HGETEXT_BOTTOM) {
        top += ToPixel(h) - blockHeight;
    }
    impl->DrawLines(anchorX, top, align, lines);
}

std::vector<std::string> hgeFont::WrapLines(const char* text, float w) const {
    return impl->Wrap(text != nullptr ? text : "", ToPixel(w));
}

void hgeFont::SetColor(std::uint32_t color) {
    impl->color = color;
}

float hgeFont::GetStringWidth(const char* text, bool multiline) const {
    std::string_view lines(text != nullptr ? text : "");
    if (!multiline) {
        return static_cast<float>(impl->LineWidth(lines.substr(0, lines.find('\n'))));
    }
    int widest = 0;
    ForEachLine(lines, [&](std::string_view line) { widest = std::max(widest, impl->LineWidth(line)); });
    return static_cast<float>(widest);
}

float hgeFont::GetHeight() const {
    return static_cast<float>(impl->height);
}

bool hgeFont::IsEmpty() const {
    return impl->empty;
}
