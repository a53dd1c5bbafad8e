// varnu: the command line tool over the session model. Creates, describes and converts session
// files; rendering and playback arrive with the audio engine. Messages go to stderr as
// "varnu: FILE: what happened"; the exit status is 0 on success, 1 when a file cannot be read or
// written, 2 for a usage error or a command this build cannot carry out yet.

#include "audio/io/ExportFormat.h"
#include "audio/io/FileLengthQuery.h"
#include "cli/Arguments.h"
#include "cli/DevicesCommand.h"
#include "cli/LoudnessCommand.h"
#include "cli/PlayCommand.h"
#include "cli/RenderCommand.h"
#include "cli/SessionJson.h"
#include "cli/SessionText.h"
#include "model/DemoSession.h"
#include "model/LibraryPaths.h"
#include "model/MediaLength.h"
#include "model/MessageBox.h"
#include "model/VarnuDoc.h"
#include "model/schedule/ScheduleImport.h"
#include "music/Composer.h"
#include "services/AppFolders.h"
#include "services/LibraryInstaller.h"
#include "services/Version.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Each command returns one of these, and main returns it as the process exit status.
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
// Session files larger than 1 GiB are refused by ReadWholeFile before any parsing.
constexpr size_t kMaxSessionBytes = size_t(1) << 30;

// Printed to stdout for help commands, and to stderr with status 2 when no command is given.
const char* const kHelp =
    "usage: varnu COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  new FILE                 write a new, empty 20-minute session\n"
    "  demo FILE                write the bundled demo session\n"
    "  info FILE [--json]       describe every stored field of a session (--json: all of it,\n"
    "                           music records included, as JSON)\n"
    "  convert IN OUT           read a session of any supported version, write it in the\n"
    "                           current format\n"
    "  render SESSION -o OUT.(wav|mp3|ogg|flac) [--rate HZ] [--bitrate KBPS]\n"
    "         [--sample-type 16|24|32|float] [--seed N] [--loudness LUFS [--true-peak DBTP]]\n"
    "                           render a session to a sound file (FLAC: 16 or 24-bit);\n"
    "                           --loudness sets the whole file's gain so that its integrated\n"
    "                           loudness (EBU R128) is LUFS, true peaks at most DBTP (-1)\n"
    "  loudness FILE            print the integrated loudness, loudness range and true peak\n"
    "                           of a sound file\n"
    "  import SCHEDULE -o SESSION.vsx\n"
    "                           turn a tone-set schedule (\".sbg\") into a session; what it\n"
    "                           cannot import is listed\n"
    "  play SESSION [--from FRACTION] [--device N]\n"
    "                           play a session through the sound card from a position (0..1)\n"
    "  devices                  list the output and recording devices\n"
    "  --help                   show this text\n"
    "  --version                show the program version\n"
    "\n"
    "Files are written like the studio saves them: \".vsx\" is appended to a name that holds\n"
    "no \".vsx\", and an existing file is replaced only once the new one is complete.\n";

// The file the current command works on, named in every message.
std::string g_subject;

// Adds the current subject after "varnu: " when one is set. Usage clears the subject, so usage
// errors name no file.
void Report(const std::string& message) {
    std::string line = "varnu: ";
    if (!g_subject.empty())
        line += g_subject + ": ";
    std::fprintf(stderr, "%s%s\n", line.c_str(), message.c_str());
}

// The model's messages, printed; questions are answered with their least destructive button,
// since nobody is there to ask.
class StderrMessages : public IMessageBox {
public:
    // Prints the headline, plus the text when there is any, then answers with the first button the
    // request offers in the order Cancel, No, OK, Yes, Show. A Yes/No question gets No; a request
    // offering none of these gets MB_OK.
    int Show(const MessageRequest& r) override {
        Report(r.text.empty() ? r.headline : r.headline + " " + r.text);
        for (int b : {MB_Cancel, MB_No, MB_OK, MB_Yes, MB_Show})
            if (r.buttons & b)
                return b;
        return MB_OK;
    }
};

// Clears the subject, reports the problem, adds a pointer to the help and returns status 2.
int Usage(const std::string& problem) {
    g_subject.clear();
    Report(problem);
    std::fprintf(stderr, "Try \"varnu --help\".\n");
    return kUsage;
}

// Reads a session, reporting why it cannot be read; `version` gets the version in its header.
bool Load(const std::string& path, CVarnuDoc& doc, int32_t& version) {
    // The subject is set before reading, so every message from this load names the path.
    g_subject = path;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, kMaxSessionBytes, &error)) {
        Report("cannot read the session file: " + error);
        return false;
    }
    // The version is copied from bytes 4..7 in host byte order before the bytes are moved into the
    // loader. Files shorter than 8 bytes report version 0.
    version = 0;
    if (bytes.size() >= 8)
        std::memcpy(&version, bytes.data() + 4, 4);
    switch (doc.LoadFromBytes(std::move(bytes), &error)) {
    case CVarnuDoc::LoadResult::Ok:
        return true;
    case CVarnuDoc::LoadResult::InvalidFile:
        Report("Invalid Varnu file.");
        break;
    case CVarnuDoc::LoadResult::NewerVersion:
        Report("Varnu software is older than the Varnu session file.");
        break;
    case CVarnuDoc::LoadResult::TooOld:
        Report("The version of the session file is too old. You can still use this session file "
               "with the old Varnu software.");
        break;
    case CVarnuDoc::LoadResult::TooLarge:
        Report("The session is too large to open.");
        break;
    // Any other result is reported as damage, using the loader's error text.
    default:
        Report("The session file is damaged or incomplete: " + error + ".");
        break;
    }
    return false;
}

bool Save(CVarnuDoc& doc, const std::string& path) {
    // The subject is the name actually written, with ".vsx" added as the save adds it. Save
    // failures arrive through StderrMessages and so carry this name.
    g_subject = CVarnuDoc::WithSessionExtension(path);
    return doc.SaveSession(path); // reports its failure through the message box
}

// Succeeds only when the whole string is one number: "12x" and "" fail, and from_chars rejects
// leading spaces or '+' and values out of range for T.
template <typename T> bool ParseNumber(const std::string& text, T& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

int CommandNew(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    // The second list holds options that take values and the third holds flags; new accepts
    // neither.
    if (!Parse(args, {}, {}, o, problem))
        return Usage(problem);
    if (o.positional.size() != 1)
        return Usage("new needs exactly one FILE");
    CVarnuDoc doc;
    doc.NewSession();
    return Save(doc, o.positional[0]) ? kOk : kFailed;
}

int CommandDemo(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    if (!Parse(args, {}, {}, o, problem))
        return Usage(problem);
    if (o.positional.size() != 1)
        return Usage("demo needs exactly one FILE");
    CVarnuDoc doc;
    BuildDemoSession(doc);
    return Save(doc, o.positional[0]) ? kOk : kFailed;
}

int CommandInfo(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    if (!Parse(args, {}, {"--json"}, o, problem))
        return Usage(problem);
    if (o.positional.size() != 1)
        return Usage("info needs exactly one FILE");
    CVarnuDoc doc;
    int32_t version = 0;
    if (!Load(o.positional[0], doc, version))
        return kFailed;
    // --json is the only flag listed for info, so any flag at all selects JSON output.
    if (o.flags.empty())
        CSessionText::Write(std::cout, doc, o.positional[0], version);
    else
        CSessionJson::Write(std::cout, doc, o.positional[0], version);
    // Flushing before the check turns a failed write, such as a closed pipe or a full disk, into
    // status 1 instead of success.
    std::cout.flush();
    if (!std::cout) {
        Report("cannot write the description");
        return kFailed;
    }
    return kOk;
}

int CommandConvert(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    if (!Parse(args, {}, {}, o, problem))
        return Usage(problem);
    if (o.positional.size() != 2)
        return Usage("convert needs IN and OUT");
    CVarnuDoc doc;
    int32_t version = 0;
    if (!Load(o.positional[0], doc, version))
        return kFailed;
    // The output is written in the current format, whatever version was read.
    return Save(doc, o.positional[1]) ? kOk : kFailed;
}

int CommandRender(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    if (!Parse(args,
               {"-o", "--output", "--rate", "--bitrate", "--sample-type", "--seed", "--loudness",
                "--true-peak"},
               {}, o, problem))
        return Usage(problem);
    if (o.positional.size() != 1)
        return Usage("render needs exactly one SESSION");
    // When both are given, -o wins over --output.
    const std::string* out = Find(o, "-o");
    if (!out)
        out = Find(o, "--output");
    if (!out)
        return Usage("render needs -o OUT.wav, OUT.mp3, OUT.ogg or OUT.flac");
    if (FormatOfFileName(*out) == kFormatOther)
        return Usage("the output file must end in .wav, .mp3, .ogg or .flac");
    RenderRequest request;
    request.outputPath = *out;
    if (const std::string* rate = Find(o, "--rate")) {
        int hz = 0;
        // Every option is checked before the session loads, so a bad option ends with status 2
        // without reading the file.
        const int rates[] = {11025, 22050, 44100, 48000, 88200, 96000};
        if (!ParseNumber(*rate, hz) ||
            std::find(std::begin(rates), std::end(rates), hz) == std::end(rates))
            return Usage("--rate must be 11025, 22050, 44100, 48000, 88200 or 96000");
        request.sampleRate = static_cast<unsigned>(hz);
    }
    if (const std::string* bitrate = Find(o, "--bitrate")) {
        int kbps = 0;
        const int rates[] = {112, 128, 160, 192, 224, 256, 320};
        if (!ParseNumber(*bitrate, kbps) ||
            std::find(std::begin(rates), std::end(rates), kbps) == std::end(rates))
            return Usage("--bitrate must be 112, 128, 160, 192, 224, 256 or 320");
        request.bitrateKbps = kbps;
    }
    if (const std::string* type = Find(o, "--sample-type")) {
        const char* types[] = {"16", "24", "32", "float"};
        auto it = std::find(std::begin(types), std::end(types), *type);
        if (it == std::end(types))
            return Usage("--sample-type must be 16, 24, 32 or float");
        // The index follows the list order: 0 for 16, 1 for 24, 2 for 32, 3 for float.
        request.sampleType = static_cast<int>(it - std::begin(types));
    }
    if (const std::string* seed = Find(o, "--seed")) {
        uint32_t n = 0;
        // Parsing into uint32_t rejects negative numbers and anything above 4294967295.
        if (!ParseNumber(*seed, n))
            return Usage("--seed must be a whole number from 0 to 4294967295");
        request.seed = n;
    }
    if (const std::string* lufs = Find(o, "--loudness")) {
        double target = 0;
        // The negated range test also rejects NaN, which from_chars accepts as "nan".
        if (!ParseNumber(*lufs, target) || !(target >= -70.0 && target <= -5.0))
            return Usage("--loudness must be a loudness in LUFS from -70 to -5");
        request.loudnessLufs = target;
    }
    if (const std::string* peak = Find(o, "--true-peak")) {
        double ceiling = 0;
        if (!ParseNumber(*peak, ceiling) || !(ceiling >= -20.0 && ceiling <= 0.0))
            return Usage("--true-peak must be a level in dBTP from -20 to 0");
        // --loudness is handled above, so this check works whichever order the two options have on
        // the command line.
        if (!request.loudnessLufs)
            return Usage("--true-peak goes with --loudness");
        request.truePeakDbtp = ceiling;
    }
    CVarnuDoc doc;
    int32_t version = 0;
    if (!Load(o.positional[0], doc, version))
        return kFailed;
    // Render's own messages carry no file prefix.
    g_subject.clear();
    return RunRender(doc, request);
}

int CommandImport(const std::vector<std::string>& args) {
    Options o;
    std::string problem;
    if (!Parse(args, {"-o", "--output"}, {}, o, problem))
        return Usage(problem);
    const std::string* out = Find(o, "-o");
    if (!out)
        out = Find(o, "--output");
    if (o.positional.size() != 1 || !out)
        return Usage("import needs exactly one SCHEDULE and -o SESSION.vsx");
    g_subject = o.positional[0];
    CVarnuDoc doc;
    // Warnings are reported even when the import fails, and they come before its error.
    ScheduleImportResult result = ImportScheduleFile(o.positional[0], doc);
    for (const std::string& warning : result.warnings)
        Report("left out or changed: " + warning);
    if (!result.ok) {
        Report(result.error);
        return kFailed;
    }
    return Save(doc, *out) ? kOk : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    StderrMessages messages;
    SetMessageBox(&messages);
    // Drops the program name and the command; with argc of 0 or 1 the range is empty.
    std::vector<std::string> args(argv + std::min(argc, 2), argv + argc);
    std::string command = argc >= 2 ? argv[1] : "";
    // Segments measure their media files as sessions load; library paths need the folders.
    FileLengthQuery lengths;
    // loudness, devices, help and version skip folder setup and composer installation.
    bool needsFolders = command == "new" || command == "demo" || command == "info" ||
                        command == "convert" || command == "render" || command == "play" ||
                        command == "import";
    if (needsFolders) {
        CAppFolders::Initialize();
        SetInstallationFolder(CAppFolders::Installation());
        SetMediaLengthQuery(&lengths);
        // New and older music segments compose as they are created or read.
        InstallMusicComposer();
        // The sound library is installed only for the commands that produce sound or write the
        // demo: render, play and demo.
        if (command == "render" || command == "play" || command == "demo")
            CLibraryInstaller::InstallForUser();
    }
    int result;
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        result = kOk;
    } else if (command == "--version") {
        std::printf("varnu %s\n", VersionText().c_str());
        result = kOk;
    } else if (command == "new") {
        result = CommandNew(args);
    } else if (command == "demo") {
        result = CommandDemo(args);
    } else if (command == "info") {
        result = CommandInfo(args);
    } else if (command == "convert") {
        result = CommandConvert(args);
    } else if (command == "render") {
        result = CommandRender(args);
    } else if (command == "import") {
        result = CommandImport(args);
    } else if (command == "loudness") {
        result = RunLoudnessCommand(args);
    } else if (command == "play") {
        result = RunPlayCommand(args);
    } else if (command == "devices") {
        result = RunDevicesCommand(args);
    } else if (command.empty()) {
        std::fputs(kHelp, stderr);
        result = kUsage;
    } else {
        result = Usage("unknown command \"" + command + "\"");
    }
    // Clears the pointers to messages and lengths, both of which live on main's stack, before they
    // are destroyed.
    SetMediaLengthQuery(nullptr);
    SetMessageBox(nullptr);
    return result;
}
