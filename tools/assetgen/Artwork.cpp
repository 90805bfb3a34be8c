// The style's colours, owned cairo objects, type faces, fitted text and the panel and button shapes.
#include "tools/assetgen/Artwork.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ft2build.h>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>
#include FT_FREETYPE_H

namespace assetgen {

// Each channel moves along a straight line to the target: red 0.5 with amount 0.2 becomes 0.5 +
// 0.5 * 0.2 = 0.6, with amount -0.2 it becomes 0.4. Amounts beyond -1 or 1 act as the full mix, 0
// leaves the colour as it was, and alpha is passed through.
Colour Shade(Colour colour, double amount) {
    const double target = amount > 0 ? 1.0 : 0.0;
    const double weight = std::clamp(std::fabs(amount), 0.0, 1.0);
    return {colour.red + (target - colour.red) * weight, colour.green + (target - colour.green) * weight,
            colour.blue + (target - colour.blue) * weight, colour.alpha};
}

void SetColour(cairo_t* context, Colour colour) {
    cairo_set_source_rgba(context, colour.red, colour.green, colour.blue, colour.alpha);
}

Surface MakeSurface(int width, int height) {
    Surface surface{cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)};
    // Cairo reports a failed creation through the surface's status, not through a null pointer, so
    // this check has to come before any use. The surface is already owned, so the throw destroys
    // it.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot create a " + std::to_string(width) + " x " + std::to_string(height) +
                                 " surface");
    }
    return surface;
}

Context MakeContext(cairo_surface_t* surface) {
    Context context{cairo_create(surface)};
    // These settings cover lines and fills. Text takes its antialiasing from the font options that
    // SelectFace sets.
    cairo_set_antialias(context.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_set_line_cap(context.get(), CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context.get(), CAIRO_LINE_JOIN_ROUND);
    return context;
}

bool WritePng(cairo_surface_t* surface, const std::string& path) {
    // Finishes any pending drawing so that the file gets the final pixels.
    cairo_surface_flush(surface);
    const cairo_status_t status = cairo_surface_write_to_png(surface, path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), cairo_status_to_string(status));
        return false;
    }
    return true;
}

namespace {

// Cairo identifies user data by the address of its key, so the content is irrelevant, but the
// object must stay at one place for the whole run.
const cairo_user_data_key_t kRgbaKey{};

// Run by cairo when the surface is destroyed or when ToRgba attaches a new conversion under the
// same key. The cast has to match the type ToRgba allocates.
void FreeRgba(void* bytes) {
    delete static_cast<std::vector<unsigned char>*>(bytes);
}

} // namespace

std::span<const unsigned char> ToRgba(cairo_surface_t* surface) {
    // Drawing must be flushed before the pixel memory is read directly.
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);

    auto owned = std::make_unique<std::vector<unsigned char>>(static_cast<std::size_t>(width) * height * 4);
    unsigned char* out = owned->data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Rows are stepped by the stride, which cairo chooses and which may exceed width * 4.
            // The pixel is a 32-bit value in native byte order with alpha in the top byte, so
            // reading it whole and shifting gives the same channels on any byte order.
            std::memcpy(&pixel, rows + static_cast<std::size_t>(y) * stride + 4 * x, 4);
            const unsigned alpha = pixel >> 24;
            // Cairo keeps colour premultiplied by alpha; undo it, rounding to the nearest value.
            auto channel = [&](int shift) -> unsigned char {
                const unsigned premultiplied = (pixel >> shift) & 0xFF;
                // A fully transparent pixel has no colour to recover, and dividing by its alpha
                // would be a division by zero.
                if (alpha == 0) {
                    return 0;
                }
                // Adding half of alpha makes the integer division round to nearest: premultiplied
                // 64 at alpha 128 gives (16320 + 64) / 128 = 128. The cap at 255 keeps a channel
                // larger than its alpha from wrapping in the cast.
                return static_cast<unsigned char>(std::min(255u, (premultiplied * 255 + alpha / 2) / alpha));
            };
            *out++ = channel(16);
            *out++ = channel(8);
            *out++ = channel(0);
            *out++ = static_cast<unsigned char>(alpha);
        }
    }
    // Passing on ownership of the vector does not move its storage, so the span stays valid after
    // the release below.
    const std::span<const unsigned char> bytes{owned->data(), owned->size()};
    // The surface owns the bytes from here: replacing the user data frees an earlier conversion.
    if (cairo_surface_set_user_data(surface, &kRgbaKey, owned.get(), FreeRgba) != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot attach pixels to a surface");
    }
    // Given up only once cairo has accepted the pointer. On the throw above, the unique_ptr still
    // frees the bytes.
    owned.release();
    return bytes;
}

// Type

namespace {

const cairo_user_data_key_t kFreeTypeFaceKey{};

// Cairo calls this when the last reference to the font face goes, which may be later than the
// destroy call in ~FaceLibrary if a cache still holds one.
void DoneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

// Order is preference: the first path that exists wins. The list must not be empty, since the
// error message names its first entry.
std::string FirstExisting(std::initializer_list<const char*> paths) {
    for (const char* path : paths) {
        if (std::filesystem::exists(path)) {
            return path;
        }
    }
    throw std::runtime_error(std::string("no font file found (looked for ") + *paths.begin() + ")");
}

// The faces of the run. Cairo faces hold their FreeType face until cairo lets go of the last reference; the
// library itself is closed only after cairo's caches are emptied, so no face outlives it.
class FaceLibrary {
public:
    // The paths are resolved before FreeType starts, so a missing font throws before any face is
    // opened.
    FaceLibrary()
        : wordPath(FirstExisting({"/usr/share/fonts/truetype/open-sans/OpenSans-CondBold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"})),
          regularPath(FirstExisting({"/usr/share/fonts/truetype/open-sans/OpenSans-Regular.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})),
          boldPath(FirstExisting({"/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"})) {
        if (FT_Init_FreeType(&library) != 0) {
            throw std::runtime_error("cannot start FreeType");
        }
        word = Load(wordPath);
        regular = Load(regularPath);
        bold = Load(boldPath);
    }
    // The order matters: first the library's own references go, then those in cairo's caches,
    // which lets DoneFace run for each face, and only then is FreeType closed. Cairo's reset
    // requires that no cairo objects are still in use, so contexts and surfaces must be gone
    // before this static object is destroyed.
    ~FaceLibrary() {
        for (cairo_font_face_t* face : {word, regular, bold}) {
            cairo_font_face_destroy(face);
        }
        cairo_debug_reset_static_data();
        FT_Done_FreeType(library);
    }
    FaceLibrary(const FaceLibrary&) = delete;
    FaceLibrary& operator=(const FaceLibrary&) = delete;

    // TextFontPath hands out references to these strings, so they live as long as the faces do.
    const std::string wordPath, regularPath, boldPath;
    cairo_font_face_t* word = nullptr;
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;

private:
    // Opens the first face in the file and ties its lifetime to the cairo face. Cairo does not
    // take ownership of an FT_Face by itself, so the user data with DoneFace is what closes it.
    cairo_font_face_t* Load(const std::string& path) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
            throw std::runtime_error("cannot open font " + path);
        }
        cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
        if (cairo_font_face_set_user_data(cairoFace, &kFreeTypeFaceKey, face, DoneFace) !=
            CAIRO_STATUS_SUCCESS) {
            // The attachment failed, so DoneFace will not run and the FreeType face is closed by
            // hand, after the cairo face that refers to it.
            cairo_font_face_destroy(cairoFace);
            FT_Done_Face(face);
            throw std::runtime_error("cannot attach font " + path);
        }
        return cairoFace;
    }

    FT_Library library = nullptr;
};

// Built on the first call, so asking for any one face or path loads all three. If the constructor
// throws, the next call tries again.
FaceLibrary& Faces() {
    static FaceLibrary faces;
    return faces;
}

} // namespace

// The pointer is borrowed: FaceLibrary keeps the reference, and callers must not destroy the face.
cairo_font_face_t* WordFace() {
    return Faces().word;
}
cairo_font_face_t* TextFace(bool bold) {
    return bold ? Faces().bold : Faces().regular;
}
const std::string& TextFontPath(bool bold) {
    return bold ? Faces().boldPath : Faces().regularPath;
}

// Changes the context's state for good, so a caller that needs the earlier font back must save and
// restore around it, as DrawFitted does.
void SelectFace(cairo_t* context, cairo_font_face_t* face, double pixelSize) {
    cairo_set_font_face(context, face);
    cairo_set_font_size(context, pixelSize);
    std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options{
        cairo_font_options_create(), cairo_font_options_destroy};
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_SLIGHT);
    // Metrics hinting rounds glyph advances to whole pixels, so text width does not grow exactly
    // in step with the size. That is why DrawFitted measures again at every size it tries.
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_ON);
    // Cairo copies the options, so the local object can be freed on return.
    cairo_set_font_options(context, options.get());
}

namespace {

// Coordinates are in pixels with y growing downwards, so ink above the baseline has a negative
// inkTop.
struct GlyphRun {
    std::vector<cairo_glyph_t> glyphs;
    // Ink box relative to the pen origin, tracking included.
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
};

// The text's glyphs at the context's current face and size, with extra space between characters.
GlyphRun ShapeRun(cairo_t* context, const std::string& text, double tracking) {
    GlyphRun run;
    // Borrowed from the context, so it is not destroyed here.
    cairo_scaled_font_t* font = cairo_get_scaled_font(context);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), static_cast<int>(text.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
        // On failure the run is empty and its ink box all zero, and DrawFitted then shows no
        // glyphs.
        return run;
    }
    run.glyphs.assign(glyphs, glyphs + count);
    // The array was allocated by cairo and must go back through its own free function, after the
    // copy into the vector.
    cairo_glyph_free(glyphs);
    for (int i = 0; i < count; ++i) {
        // The shift grows with the index: at a tracking of 2 the first glyph stays put and the
        // fourth moves by 6. No space is added after the last one.
        run.glyphs[i].x += tracking * i;
    }
    // Measured after the shift so that the box includes the tracking.
    if (!run.glyphs.empty()) {
        cairo_text_extents_t extents;
        cairo_scaled_font_glyph_extents(font, run.glyphs.data(), count, &extents);
        run.inkLeft = extents.x_bearing;
        run.inkTop = extents.y_bearing;
        run.inkRight = extents.x_bearing + extents.width;
        run.inkBottom = extents.y_bearing + extents.height;
    }
    return run;
}

// DrawFittedWord and DrawFittedText fill this by position, so the order of the fields must match
// their initialisers.
struct FitRequest {
    cairo_font_face_t* face;
    std::string text;
    double x, y, w, h;
    double maxPixelSize;
    Colour colour;
    Align align;
    bool spread; // letters may be spread when the box is much wider than the word
    // Text whose ink is centred in the box and must fit it, instead of the text's own ink. A fixed reference
    // gives every text of a box height the same size and baseline, whatever letters it holds.
    const char* bandReference;
};

// Ink top and bottom of the reference text at the context's face and size, relative to the baseline.
std::pair<double, double> Band(cairo_t* context, const char* reference) {
    cairo_text_extents_t extents;
    cairo_text_extents(context, reference, &extents);
    return {extents.y_bearing, extents.y_bearing + extents.height};
}

// Tries sizes from large to small and draws at the first one whose ink, and the reference band,
// lie wholly inside the box. If none down to 4 pixels fits, nothing is drawn.
void DrawFitted(cairo_t* context, const FitRequest& request) {
    if (request.text.empty() || request.w <= 0 || request.h <= 0) {
        return;
    }
    cairo_save(context);
    // Start a little above the size whose unhinted ink fills the box, then step down until the hinted ink
    // fits.
    constexpr double kReferenceSize = 100.0;
    SelectFace(context, request.face, kReferenceSize);
    const GlyphRun reference = ShapeRun(context, request.text, 0.0);
    // The floor of 1 keeps the divisions below defined for text without ink, such as a single
    // space.
    const double referenceWidth = std::max(1.0, reference.inkRight - reference.inkLeft);
    const auto [referenceTop, referenceBottom] = Band(context, request.bandReference);
    // Covers the text and the band together, so a descender reaching below the band also counts.
    const double referenceHeight = std::max(1.0, std::max(reference.inkBottom, referenceBottom) -
                                                     std::min(reference.inkTop, referenceTop));
    // If the ink is 300 x 70 at size 100 and the box is 120 x 35, the ratios are 0.4 and 0.5. The
    // smaller one wins and the search starts at 100 * 0.4 * 1.1 = 44, or at maxPixelSize if that
    // is lower.
    double size =
        std::min(request.maxPixelSize,
                 kReferenceSize * std::min(request.w / referenceWidth, request.h / referenceHeight) * 1.1);
    for (; size >= 4.0; size -= 0.25) {
        SelectFace(context, request.face, size);
        GlyphRun run = ShapeRun(context, request.text, 0.0);
        double inkWidth = run.inkRight - run.inkLeft;
        if (inkWidth > request.w) {
            continue;
        }
        double tracking = 0.0;
        const int gaps = static_cast<int>(run.glyphs.size()) - 1;
        if (request.spread && gaps > 0 && inkWidth < request.w * 0.85) {
            // Aims for 90% of the box width but adds at most 8% of the size per gap. With size 20,
            // six glyphs and ink 84 wide in a box of 100, the tracking is 6 / 5 = 1.2. In a box of
            // 200 with ink 100 it would be 16 and is held to 1.6.
            tracking = std::min((request.w * 0.9 - inkWidth) / gaps, size * 0.08);
            run = ShapeRun(context, request.text, tracking);
            inkWidth = run.inkRight - run.inkLeft;
        }
        const auto [bandTop, bandBottom] = Band(context, request.bandReference);
        // Centres the band, not the text's ink. With y 10, h 40 and a band from -20 to 4, the
        // margin is 8 and the baseline 10 + 8 + 20 = 38, so the band covers 18 to 42 of the box's
        // 10 to 50.
        const double baseline = std::round(request.y + (request.h - (bandBottom - bandTop)) / 2.0 - bandTop);
        // Subtracting inkLeft puts the first ink, not the pen origin, at the box's edge.
        double left = request.x - run.inkLeft;
        if (request.align == Align::Centre) {
            left += (request.w - inkWidth) / 2.0;
        } else if (request.align == Align::Right) {
            left += request.w - inkWidth;
        }
        // Rounding can push the ink up to half a pixel outwards, so the fit is tested after it.
        left = std::round(left);
        // The ink's antialiased edge may spill into the pixel it starts in, so test against whole pixels.
        const bool fits =
            std::floor(baseline + std::min(run.inkTop, bandTop)) >= request.y &&
            std::ceil(baseline + std::max(run.inkBottom, bandBottom)) <= request.y + request.h &&
            std::floor(left + run.inkLeft) >= request.x &&
            std::ceil(left + run.inkRight) <= request.x + request.w;
        if (!fits) {
            continue;
        }
        // Until here the glyphs are relative to the pen origin; now they move to their place in
        // the context.
        for (cairo_glyph_t& glyph : run.glyphs) {
            glyph.x += left;
            glyph.y += baseline;
        }
        SetColour(context, request.colour);
        cairo_show_glyphs(context, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        // Sizes only go down, so the first fit is the largest of those tried.
        break;
    }
    // Puts back the caller's face, size, font options and colour, whether or not a size fitted.
    cairo_restore(context);
}

} // namespace

void DrawFittedWord(cairo_t* context, const char* text, double x, double y, double w, double h, Colour colour,
                    Align align) {
    std::string upper(text);
    // Works byte by byte. The unsigned char parameter matters because toupper is undefined for
    // negative values other than EOF.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char character) { return static_cast<char>(std::toupper(character)); });
    // The limit of 1000 pixels leaves the size to the box in ordinary use.
    DrawFitted(context, {WordFace(), upper, x, y, w, h, 1000.0, colour, align, true, "HQ"});
}

void DrawFittedText(cairo_t* context, cairo_font_face_t* face, const char* text, double x, double y, double w,
                    double h, double maxPixelSize, Colour colour, Align align) {
    // The band is the height of an H, so capitals and digits look centred, while a letter with a
    // tail hangs below the band and may force a smaller size.
    DrawFitted(context, {face, text, x, y, w, h, maxPixelSize, colour, align, false, "H"});
}

// Shapes of the style

void RoundedRectanglePath(cairo_t* context, double x, double y, double w, double h, double radius) {
    // At the upper limit the shorter sides become half circles.
    radius = std::clamp(radius, 0.0, std::min(w, h) / 2.0);
    constexpr double kQuarter = std::numbers::pi / 2.0;
    // Without a new sub-path, cairo would draw a line from the current point to the start of the
    // first arc.
    cairo_new_sub_path(context);
    // With y pointing down, angles grow clockwise, so the arcs run from the top right corner round
    // to the top left. Cairo joins each arc to the one before with a straight line, which forms
    // the sides.
    cairo_arc(context, x + w - radius, y + radius, radius, -kQuarter, 0);
    cairo_arc(context, x + w - radius, y + h - radius, radius, 0, kQuarter);
    cairo_arc(context, x + radius, y + h - radius, radius, kQuarter, 2 * kQuarter);
    cairo_arc(context, x + radius, y + radius, radius, 2 * kQuarter, 3 * kQuarter);
    cairo_close_path(context);
}

} // namespace assetgen
