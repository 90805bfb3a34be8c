// Reading orvix-ctl's command line and running the command it names.
#include "cli/CommandLine.h"

#include <memory>
#include <optional>
#include <ostream>

#include "cli/Commands.h"
#include "cli/DemoController.h"
#include "controller/ComboBlock.h"
#include "controller/ScreenPictures.h"
#include "core/Log.h"
#include "data/BuiltinAssets.h"
#include "engine/EngineCore.h"
#include "online/ComboLibrary.h"
#include "platform/ControllerLock.h"

namespace cli {
namespace {

// Turns the argument list into a Request in one pass, checks it, then sets up the log file, the
// combo library and the controller port and calls the command it names. The kCommands table drives
// the name lookup and the help texts, while Dispatch and OperandCounts choose by name on their
// own, so a new command needs a table row and a look at both. Usage errors return before any of
// the setup. The combo lookup and its library are taken down again once the command returns.
struct CommandHelp {
    const char* name;
    const char* synopsis;
    const char* description;
};

constexpr CommandHelp kCommands[] = {
    {"list", "list [--json]",
     "Lists the controllers plugged in, with their device paths and whether this user may open each."},
    {"info", "info [--json]",
     "Shows the controller's firmware version and whether it is out of date, whether its configuration is\n"
     "valid, its four slots (feature, activation mode, icon colour) and the combo sequences it stores."},
    {"backup", "backup FILE",
     "Saves the controller's configuration image, combo block and custom picture into FILE."},
    {"restore", "restore FILE",
     "Writes a backup made by 'backup' back into the controller, in full, verified."},
    {"apply", "apply PROFILE",
     "Writes a .profile file into the controller as the window tool's profile load and write do."},
    {"upgrade", "upgrade [--restore | --no-restore]",
     "Upgrades the controller's firmware. The settings are saved first and offered back once the default\n"
     "configuration has been written; --restore or --no-restore answers for scripts."},
    {"verify", "verify [FILE]",
     "Reads the controller back and compares it with what the tool writes for its settings, or for the\n"
     "backup FILE."},
};

constexpr const char* kGeneralOptions =
    "Options for every command:\n"
    "  --demo    use a simulated controller (its flash is kept between runs)\n"
    "  --help    this text, or the command's own with a command\n";

// Matches the whole name, case included. The pointer leads into the constant table, so a Request
// can keep it; null means no such command.
const CommandHelp* FindCommand(const std::string& name) {
    for (const CommandHelp& command : kCommands) {
        if (name == command.name) {
            return &command;
        }
    }
    return nullptr;
}

void PrintUsage(std::ostream& stream) {
    stream << "Usage: " << kProgramName << " [--demo] COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const CommandHelp& command : kCommands) {
        stream << "  " << command.synopsis << '\n';
    }
    stream << '\n' << kGeneralOptions << "\nSee '" << kProgramName << " COMMAND --help' and orvix-ctl(1).\n";
}

void PrintCommandHelp(std::ostream& stream, const CommandHelp& command) {
    stream << "Usage: " << kProgramName << " [--demo] " << command.synopsis << "\n\n"
           << command.description << "\n\n"
           << kGeneralOptions;
}

// Returns the usage status so that a caller can report and leave in one statement.
int UsageError(CtlContext& context, const std::string& problem) {
    context.err << kProgramName << ": " << problem << "\n";
    context.err << "Try '" << kProgramName << " --help'.\n";
    return kExitUsage;
}

// What the command line asks for once read.
struct Request {
    // Stays null until the first word that is not an option has been matched.
    const CommandHelp* command = nullptr;
    std::vector<std::string> operands;
    bool demo = false;
    bool help = false;
    bool json = false;
    // With neither this nor noRestore set, an upgrade asks; RunCtl refuses both together.
    bool restore = false;
    bool noRestore = false;
};

// Relies on RunCtl's checks: command is not null, and the operand count fits, so front() has an
// element for backup, restore and apply.
int Dispatch(CtlContext& context, const Request& request) {
    const std::string name = request.command->name;
    const Output output = request.json ? Output::Json : Output::Text;
    if (name == "list") {
        return ListCommand(context, output);
    }
    if (name == "info") {
        return InfoCommand(context, output);
    }
    if (name == "backup") {
        return BackupCommand(context, request.operands.front());
    }
    if (name == "restore") {
        return RestoreCommand(context, request.operands.front());
    }
    if (name == "apply") {
        return ApplyCommand(context, request.operands.front());
    }
    if (name == "verify") {
        return VerifyCommand(context, request.operands.empty()
                                          ? std::nullopt
                                          : std::optional<std::string>(request.operands.front()));
    }
    // Whatever matched no name above ends here and upgrades the firmware, so a new command needs
    // its own branch before this point.
    const RestoreChoice restore = request.restore     ? RestoreChoice::Restore
                                  : request.noRestore ? RestoreChoice::KeepDefaults
                                                      : RestoreChoice::Ask;
    return UpgradeCommand(context, restore);
}

// The operands each command takes: at least, at most.
std::pair<std::size_t, std::size_t> OperandCounts(const std::string& name) {
    if (name == "backup" || name == "restore" || name == "apply") {
        return {1, 1};
    }
    if (name == "verify") {
        return {0, 1};
    }
    // Covers list, info and upgrade, and any name not handled above: one operand is then already
    // too many.
    return {0, 0};
}

} // namespace

int RunCtl(const std::vector<std::string>& arguments, CtlContext& context) {
    Request request;
    // Options may stand before or after the command. In "backup --demo a.bak", backup becomes the
    // command, demo is set and a.bak becomes the operand.
    for (const std::string& argument : arguments) {
        if (argument == "--demo") {
            request.demo = true;
        } else if (argument == "--help" || argument == "-h") {
            request.help = true;
        } else if (argument == "--json") {
            request.json = true;
        } else if (argument == "--restore") {
            request.restore = true;
        } else if (argument == "--no-restore") {
            // A lone "-" is too short for this test and counts as a plain word. A file name that
            // begins with a dash must be given as "./-name".
            request.noRestore = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            // Ends the run at once, even when --help is also present, because help is only acted
            // on after the loop.
            return UsageError(context, "unknown option " + argument);
        } else if (request.command == nullptr) {
            request.command = FindCommand(argument);
            if (request.command == nullptr) {
                return UsageError(context, "unknown command " + argument);
            }
        } else {
            request.operands.push_back(argument);
        }
    }
    // Comes before the command and operand checks, so "backup --help" prints its help though FILE
    // is absent, and --help alone prints the general usage.
    if (request.help) {
        if (request.command != nullptr) {
            PrintCommandHelp(context.out, *request.command);
        } else {
            PrintUsage(context.out);
        }
        return kExitSuccess;
    }
    if (request.command == nullptr) {
        return UsageError(context, "no command given");
    }
    const std::string name = request.command->name;
    const auto [fewest, most] = OperandCounts(name);
    // For verify the range is 0 to 1: no file and one file pass, two files get the synopsis as an
    // error.
    if (request.operands.size() < fewest || request.operands.size() > most) {
        return UsageError(context, "usage: " + std::string(kProgramName) + " " + request.command->synopsis);
    }
    if (request.json && name != "list" && name != "info") {
        return UsageError(context, "--json is for list and info");
    }
    if ((request.restore || request.noRestore) && name != "upgrade") {
        return UsageError(context, "--restore and --no-restore are for upgrade");
    }
    if (request.restore && request.noRestore) {
        return UsageError(context, "--restore and --no-restore exclude each other");
    }
    // Without a terminal to answer, the choice must be on the command line; this is settled before
    // the upgrade starts.
    if (name == "upgrade" && !request.restore && !request.noRestore && context.answers == nullptr) {
        return UsageError(context, "upgrade needs --restore or --no-restore when nobody can be asked");
    }

    core::OpenLogFile(engine::LogFilePath("orvix-ctl.log"));
    // The library is loaded before the lookup is installed, so a lookup finds it filled.
    comboLibrary.Load(data::ComboLibraryBlock());
    SetComboLookup(LookUpLibraryCombo);
    MeasureEllipsis();
    std::unique_ptr<DemoController> demo;
    // The port and lock name are changed in this copy, leaving the caller's context as it was;
    // both still write to the same streams.
    CtlContext run = context;
    if (request.demo) {
        // run.port points into this object, so it has to outlive Dispatch. It is destroyed when
        // RunCtl returns, and that is when the demo flash is saved.
        demo = std::make_unique<DemoController>();
        run.port = &demo->Port();
        run.lockName = platform::kDemoControllerLock;
    } else if (run.lockName == nullptr) {
        // A lock name chosen by the caller is kept; only --demo overrides it.
        run.lockName = platform::kRealControllerLock;
    }
    const int status = Dispatch(run, request);
    // Removed before the library is freed, so no lookup can reach freed entries.
    SetComboLookup(nullptr);
    comboLibrary.Free();
    return status;
}

} // namespace cli
