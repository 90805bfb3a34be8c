// Compiles the combo library's text source into the library block the tool embeds.
//
//   orvix-combolib <source.txt> <block output>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "LibrarySource.h"

// Runs the four stages in a row: reads the whole source into memory, parses it into games, builds
// one byte block from them and writes it out. A stage that reports failure ends the run with a
// line on stderr and exit code 1; a wrong argument count gives 2.
int main(int argumentCount, char** arguments) {
    if (argumentCount != 3) {
        std::fprintf(stderr, "usage: orvix-combolib <source.txt> <block output>\n");
        return 2;
    }
    std::ifstream source(arguments[1], std::ios::binary);
    if (!source) {
        std::fprintf(stderr, "orvix-combolib: cannot read %s\n", arguments[1]);
        return 1;
    }
    const std::string text(std::istreambuf_iterator<char>(source), {});
    std::vector<combolib::SourceGame> games;
    std::string error;
    if (!combolib::ReadLibrarySource(text, games, error)) {
        std::fprintf(stderr, "%s: %s\n", arguments[1], error.c_str());
        return 1;
    }
    const std::vector<std::uint8_t> block = combolib::BuildLibraryBlock(games);
    // Opened only once the source has parsed, because trunc empties an existing file at once.
    std::ofstream output(arguments[2], std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
    if (!output) {
        std::fprintf(stderr, "orvix-combolib: cannot write %s\n", arguments[2]);
        return 1;
    }
    return 0;
}
