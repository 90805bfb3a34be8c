// list and info: what is plugged in, and what the controller holds.
#include <ostream>
#include <sstream>
#include <vector>

#include "cli/Commands.h"
#include "cli/Json.h"
#include "cli/Session.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "editors/FeatureTable.h"
#include "online/ComboLibrary.h"

namespace cli {
namespace {

// The slot menu's words for each activation mode (bits 0-2 of the activation byte).
constexpr const char* kActivationNames[] = {"Not active",
                                            "Press F1 to toggle feature",
                                            "Press F2 to toggle feature",
                                            "Always active",
                                            "Hold F1 to activate feature",
                                            "Hold F2 to activate feature",
                                            "mode 6",
                                            "mode 7"};
// The tiles 0 to 8 are plain colours, 9 to 17 patterns.
constexpr const char* kPlainColourNames[] = {"green", "orange", "purple", "red", "grey",
                                             "cyan",  "yellow", "white",  "blue"};
// Nine plain colours and nine patterns; indexes run from 0 to 17.
constexpr int kColourCount = 18;

// Plain colours come from the table, so 3 gives "red". Patterns are numbered from 1: 9 gives 9 - 9
// + 1, "pattern 1", and 17 gives "pattern 9". From 18 up the fallback text is returned. The index
// is unsigned, so there is no negative case to test.
std::string ColourName(std::uint32_t colour) {
    if (colour < std::size(kPlainColourNames)) {
        return kPlainColourNames[colour];
    }
    if (colour < kColourCount) {
        return "pattern " + std::to_string(colour - std::size(kPlainColourNames) + 1);
    }
    return "green (index out of range)";
}

// A code without a table entry still gets a text with its number, so both outputs can show it.
std::string FeatureName(int code) {
    const editors::FeatureInfo* feature = editors::FeatureOfCode(code);
    return feature != nullptr ? feature->name : "unknown feature " + std::to_string(code);
}

// name and game are plain pointers that the entry does not own. They stay null unless the lookup
// fills them, and the printing code takes null to mean that the library has no such combo.
struct ComboEntry {
    std::uint32_t id = 0;
    const char* name = nullptr;
    const char* game = nullptr;
};

// Lists the global comboSelection in its stored order, keeping ids the library does not know so
// that the count matches the controller. Both printers call it only for a valid configuration.
std::vector<ComboEntry> StoredCombos() {
    std::vector<ComboEntry> combos;
    for (int entry = 0; entry < comboSelection.selectedCount; ++entry) {
        ComboEntry combo{comboSelection.selectedIds[entry]};
        // The lookup hands back the sequence data as well; only the name and game are kept here.
        std::uint32_t length = 0;
        const std::uint8_t* data = nullptr;
        LookUpLibraryCombo(combo.id, length, data, combo.name, combo.game);
        combos.push_back(combo);
    }
    return combos;
}

void PrintInfoText(CtlContext& context, const Session& session, bool valid) {
    std::ostream& out = context.out;
    out << "Controller: " << session.Path() << '\n';
    out << "Firmware: " << session.FirmwareVersion();
    if (session.FirmwareOutOfDate()) {
        out << ", out of date (this tool carries " << bundledFirmwareVersion << "; run orvix-ctl upgrade)";
    } else {
        out << ", up to date";
    }
    out << '\n';
    // Slots and combos are read from the configuration, so the text ends here when it is not
    // valid.
    if (!valid) {
        out << "Configuration: not valid (the tool would write the default configuration)\n";
        return;
    }
    out << "Configuration: valid\n";
    for (int slot = 0; slot < kSlotCount; ++slot) {
        // Slots count from 0 in the code and from 1 for the user. The mask strips the other bits
        // of the activation byte, which keeps the index inside the eight names: a byte of 11 gives
        // mode 3, "Always active".
        out << "Slot " << slot + 1 << ": " << FeatureName(SlotFeatureCode(slot)) << ", "
            << kActivationNames[SlotActivation(slot) & kActivationModeMask] << ", icon colour "
            << SlotIconColour(slot) << " (" << ColourName(SlotIconColour(slot)) << ")\n";
    }
    const std::vector<ComboEntry> combos = StoredCombos();
    out << "Combo sequences: " << combos.size() << '\n';
    for (const ComboEntry& combo : combos) {
        out << "  " << combo.id << "  ";
        if (combo.name != nullptr) {
            out << combo.name << " (" << combo.game << ")\n";
        } else {
            out << "(not in this tool's combo library)\n";
        }
    }
}

// Prints the same keys whatever the controller's state, so a script can rely on them: an invalid
// configuration gives empty "slots" and "combos" arrays instead of leaving them out.
void PrintInfoJson(CtlContext& context, const Session& session, bool valid) {
    std::ostream& out = context.out;
    out << "{\"path\": " << JsonString(session.Path())
        << ", \"firmwareVersion\": " << session.FirmwareVersion()
        << ", \"bundledFirmwareVersion\": " << bundledFirmwareVersion
        << ", \"firmwareOutOfDate\": " << (session.FirmwareOutOfDate() ? "true" : "false")
        << ", \"configurationValid\": " << (valid ? "true" : "false") << ", \"slots\": [";
    // The valid test sits in the loop condition, so an invalid configuration prints no slot at
    // all.
    for (int slot = 0; valid && slot < kSlotCount; ++slot) {
        const int mode = SlotActivation(slot) & kActivationModeMask;
        // The separator goes before each element except the first, which leaves no trailing comma.
        out << (slot == 0 ? "" : ", ") << "{\"slot\": " << slot + 1
            << ", \"featureCode\": " << SlotFeatureCode(slot)
            << ", \"feature\": " << JsonString(FeatureName(SlotFeatureCode(slot)))
            << ", \"activationMode\": " << mode << ", \"activation\": " << JsonString(kActivationNames[mode])
            << ", \"iconColour\": " << SlotIconColour(slot)
            << ", \"iconColourName\": " << JsonString(ColourName(SlotIconColour(slot))) << "}";
    }
    out << "], \"combos\": [";
    const std::vector<ComboEntry> combos = valid ? StoredCombos() : std::vector<ComboEntry>{};
    for (std::size_t i = 0; i < combos.size(); ++i) {
        // A missing name becomes a bare null, not the string "null", so the two can be told apart.
        out << (i == 0 ? "" : ", ") << "{\"id\": " << combos[i].id
            << ", \"name\": " << (combos[i].name ? JsonString(combos[i].name) : "null")
            << ", \"game\": " << (combos[i].game ? JsonString(combos[i].game) : "null") << "}";
    }
    out << "]}\n";
}

} // namespace

int ListCommand(CtlContext& context, Output output) {
    int status = kExitSuccess;
    // When no session comes back, status holds the exit status to return. The session is not read
    // again, but it stays alive until the listing is done.
    const auto session = Session::Claim(context, status);
    if (!session) {
        return status;
    }
    const std::vector<FoundController> found = FindControllers(*context.port);
    if (output == Output::Json) {
        // With no controller the loop adds nothing and the output is "[]", still a success.
        context.out << "[";
        for (std::size_t i = 0; i < found.size(); ++i) {
            context.out << (i == 0 ? "" : ", ") << "{\"path\": " << JsonString(found[i].path)
                        << ", \"openable\": " << (found[i].openable ? "true" : "false")
                        << ", \"permissionDenied\": " << (found[i].permissionDenied ? "true" : "false")
                        << "}";
        }
        context.out << "]\n";
        return kExitSuccess;
    }
    if (found.empty()) {
        context.out << "No controller found\n";
    }
    for (const FoundController& controller : found) {
        context.out << controller.path << "  ";
        // permissionDenied is looked at only when the controller cannot be opened; it selects the
        // advice over the plain message.
        if (controller.openable) {
            context.out << "can be opened\n";
        } else if (controller.permissionDenied) {
            context.out << PermissionAdvice(controller.path) << '\n';
        } else {
            context.out << "cannot be opened\n";
        }
    }
    return kExitSuccess;
}

int InfoCommand(CtlContext& context, Output output) {
    int status = kExitSuccess;
    const auto session = Session::Open(context, status);
    if (!session) {
        return status;
    }
    // configReset set on the attached controller is what both outputs report as a configuration
    // that is not valid.
    const bool valid = !session->Attached().configReset;
    if (output == Output::Json) {
        PrintInfoJson(context, *session, valid);
    } else {
        PrintInfoText(context, *session, valid);
    }
    // An invalid configuration or old firmware is a finding, not a failure: the status is still
    // success, so scripts must read the output to notice it.
    return kExitSuccess;
}

} // namespace cli
