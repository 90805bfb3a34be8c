// A bitmap font read from the engine font format ("[HGEFONT]", a Bitmap line, one Char line per glyph).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Hge.h"

inline constexpr int HGETEXT_LEFT = 0;
inline constexpr int HGETEXT_RIGHT = 1;
inline constexpr int HGETEXT_CENTER = 2;
inline constexpr int HGETEXT_HORZMASK = 0x03;
inline constexpr int HGETEXT_TOP = 0;
inline constexpr int HGETEXT_BOTTOM = 4;
inline constexpr int HGETEXT_MIDDLE = 8;
inline constexpr int HGETEXT_VERTMASK = 0x0C;

class hgeFont {
public:
    // Built from memory: the description text and the texture's file bytes. A description that does not
    // start with the line "[HGEFONT]" logs "Internal Font has incorrect format." and gives an empty font.
    hgeFont(const char* description, std::size_t descriptionLength, const void* texture,
            std::size_t textureLength, bool mipmap = false);
    ~hgeFont();
    hgeFont(const hgeFont&) = delete;
    hgeFont& operator=(const hgeFont&) = delete;

    // Line breaks start new lines; a character without a glyph draws as "?".
    void Render(float x, float y, int align, const char* text);
    void printf(float x, float y, int align, const char* format, ...) __attribute__((format(printf, 5, 6)));
    // Word-wrapped into the box (up to 1023 characters).
    void printfb(float x, float y, float w, float h, int align, const char* format, ...)
        __attribute__((format(printf, 7, 8)));
    // printfb without the formatting: the text as it is (up to 1023 characters), word-wrapped into the box.
    void RenderBox(float x, float y, float w, float h, int align, const char* text);
    // The lines RenderBox draws for a box of that width: each line break starts a line, and words that do
    // not fit move to the next; a word wider than the box stands on a line of its own.
    std::vector<std::string> WrapLines(const char* text, float w) const;
    void SetColor(std::uint32_t color);
    // Widest line when multiline, else the first line's width.
    float GetStringWidth(const char* text, bool multiline = true) const;
    float GetHeight() const;
    bool IsEmpty() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
