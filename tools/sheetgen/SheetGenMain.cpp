// Build-time tool: writes the sprite sheet in the engine's run-length format, the contact sheet (PNG) that
// shows every sprite for review, or the application icons.
#include <cstdio>
#include <string>

#include "tools/sheetgen/AppIcon.h"
#include "tools/sheetgen/RunLengthWriter.h"
#include "tools/sheetgen/SheetBuilder.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "icons") {
        return sheetgen::WriteAppIcons(argv[2], argv[3]) ? 0 : 1;
    }
    if (argc != 3 || (std::string(argv[1]) != "sheet" && std::string(argv[1]) != "contact")) {
        std::fprintf(stderr, "usage: orvix-sheetgen sheet <output.rle> | contact <output.png>\n"
                             "       orvix-sheetgen icons <folder> <icon name>\n");
        return 2;
    }
    const assetgen::Surface sheet = sheetgen::BuildSheet();
    if (std::string(argv[1]) == "sheet") {
        return sheetgen::WriteRunLength(sheet.get(), argv[2]) ? 0 : 1;
    }
    const assetgen::Surface contact = sheetgen::BuildContactSheet(sheet.get());
    return assetgen::WritePng(contact.get(), argv[2]) ? 0 : 1;
}
