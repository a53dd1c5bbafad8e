// Runs the built varnu binary (posix_spawn, stdout and stderr captured to files) in a fresh
// temporary folder per test. Old session files are made with the test-side COldLayoutWriter.

#include "OldLayoutWriter.h"

#include "model/SegmentNatureBG.h"
#include "model/VarnuDoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The test process's environment. Passing it to the spawn calls makes each child inherit every
// variable, including one that VarnuWithEnv has just set.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// The result of one child run. Status is the exit code, 128 plus the signal number when a signal
// killed the child, or -1 when the child could not be started. Out and err hold the whole captured
// stdout and stderr.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads the whole file in binary mode, so bytes pass through unchanged. A file that cannot be
// opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Reads raw bytes, for byte-for-byte comparison with StoreToBytes or with another rendered file.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes the bytes exactly, replacing any existing file. The temporary stream flushes and closes
// at the end of the statement, so the file is complete before the next line runs.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Checks that `text` is one JSON value (RFC 8259 syntax, UTF-8, no raw control characters).
class JsonCheck {
public:
    // Keeps a reference to the text, so the string must outlive the checker. The tests pass a
    // member of an Outcome that does.
    explicit JsonCheck(const std::string& text) : m_s(text) {}
    // The text must be exactly one value with only whitespace around it. For "1 2", Value stops
    // after the 1, and the leftover "2" makes m_i differ from the size.
    bool Valid() {
        Space();
        if (!Value())
            return false;
        Space();
        return m_i == m_s.size();
    }

private:
    void Space() {
        while (m_i < m_s.size() && std::strchr(" \t\r\n", m_s[m_i]))
            ++m_i;
    }
    // string::compare clamps the length to what remains, so a cut-off "tru" at the end of the text
    // fails without reading past it. On a mismatch m_i stays where it was.
    bool Literal(const char* word) {
        size_t n = std::strlen(word);
        if (m_s.compare(m_i, n, word) != 0)
            return false;
        m_i += n;
        return true;
    }
    // Must be called with m_i at the opening quote. If the text ends before a closing quote, the
    // loop runs out and the final return false rejects the string.
    bool String() {
        if (m_s[m_i++] != '"')
            return false;
        while (m_i < m_s.size()) {
            auto c = static_cast<unsigned char>(m_s[m_i++]);
            if (c == '"')
                return true;
            // JSON requires control characters such as tab or ESC inside strings to be escaped. A
            // raw one makes the output invalid, and TextFromTheFileCannotDriveTheTerminal relies
            // on that.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (m_i >= m_s.size())
                    return false;
                char e = m_s[m_i++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k)
                        if (m_i >= m_s.size() ||
                            !std::isxdigit(static_cast<unsigned char>(m_s[m_i++])))
                            return false;
                } else if (!std::strchr("\"\\/bfnrt", e)) {
                    return false;
                }
            } else if (c >= 0x80) {
                // The lead byte's high bits give the number of continuation bytes: 110xxxxx needs
                // 1, 1110xxxx needs 2, and 11110xxx needs 3. A stray continuation byte (10xxxxxx)
                // or a byte from 0xF8 up gets -1 and is rejected.
                int extra = (c & 0xE0) == 0xC0   ? 1
                            : (c & 0xF0) == 0xE0 ? 2
                            : (c & 0xF8) == 0xF0 ? 3
                                                 : -1;
                if (extra < 0)
                    return false;
                // 0xED followed by a byte of 0xA0 or more encodes a code point in U+D800 to
                // U+DFFF. For example, the bytes ED A0 80 are refused here.
                if (c == 0xED && m_i < m_s.size() && static_cast<unsigned char>(m_s[m_i]) >= 0xA0)
                    return false; // a surrogate written as UTF-8
                // Each continuation byte has to be present and of the form 10xxxxxx.
                for (int k = 0; k < extra; ++k)
                    if (m_i >= m_s.size() ||
                        (static_cast<unsigned char>(m_s[m_i++]) & 0xC0) != 0x80)
                        return false;
            }
        }
        return false;
    }
    // Follows the JSON number grammar. "0" and "-0.5e+3" pass. "01" fails on its leading zero, "-"
    // and "1." fail for lack of digits, and "1e" fails on its empty exponent.
    bool Number() {
        if (m_s[m_i] == '-')
            ++m_i;
        auto digits = [&] {
            size_t from = m_i;
            while (m_i < m_s.size() && std::isdigit(static_cast<unsigned char>(m_s[m_i])))
                ++m_i;
            return m_i - from;
        };
        size_t first = m_i;
        size_t n = digits();
        if (n == 0 || (n > 1 && m_s[first] == '0'))
            return false;
        // The comma operator first steps over the '.' and then requires at least one fraction
        // digit.
        if (m_i < m_s.size() && m_s[m_i] == '.' && (++m_i, digits() == 0))
            return false;
        if (m_i < m_s.size() && (m_s[m_i] == 'e' || m_s[m_i] == 'E')) {
            ++m_i;
            if (m_i < m_s.size() && (m_s[m_i] == '+' || m_s[m_i] == '-'))
                ++m_i;
            if (digits() == 0)
                return false;
        }
        return true;
    }
    bool Value() {
        if (m_i >= m_s.size())
            return false;
        char c = m_s[m_i];
        if (c == '"')
            return String();
        // Objects and arrays share one loop. Each object member first reads a string key and a
        // colon, then its value. After each value, a comma continues the loop and the matching
        // bracket ends it.
        if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            ++m_i;
            Space();
            // Accepts an empty {} or [] directly. Once a comma has been read, a closing bracket
            // goes to Value and fails there, so "[1,]" is rejected.
            if (m_i < m_s.size() && m_s[m_i] == close)
                return ++m_i, true;
            while (true) {
                Space();
                if (c == '{') {
                    if (m_i >= m_s.size() || !String())
                        return false;
                    Space();
                    if (m_i >= m_s.size() || m_s[m_i++] != ':')
                        return false;
                    Space();
                }
                if (!Value())
                    return false;
                Space();
                if (m_i >= m_s.size())
                    return false;
                char next = m_s[m_i++];
                if (next == close)
                    return true;
                if (next != ',')
                    return false;
            }
        }
        if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
            return Number();
        // Literal leaves m_i unchanged on a mismatch, so each of the three words is tried from the
        // same place.
        return Literal("true") || Literal("false") || Literal("null");
    }

    const std::string& m_s;
    size_t m_i = 0;
};

class Cli : public ::testing::Test {
protected:
    // mkdtemp replaces the XXXXXX in place and creates the folder. Each test gets its own folder,
    // so fixed names such as out.vsx never meet a file from another test.
    void SetUp() override {
        char pattern[] = "/tmp/varnu-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    // Gives the owner full rights before removing, so the folder can still be deleted if a test
    // narrowed them. Errors go into ec and are ignored, so cleanup never throws.
    void TearDown() override {
        std::error_code ec;
        fs::permissions(m_dir, fs::perms::owner_all, ec);
        fs::remove_all(m_dir, ec);
    }

    // An absolute path inside the test's temporary folder.
    std::string Path(const std::string& name) const { return m_dir + "/" + name; }

    // Runs varnu with the arguments, in the temporary folder.
    Outcome Varnu(std::vector<std::string> args) {
        // The binary's path from the build becomes argv[0]. Relative file arguments resolve
        // against the temporary folder, because Spawn makes the child start there.
        args.insert(args.begin(), VARNU_CLI_PATH);
        return Spawn(std::move(args));
    }

    // Runs a program (found on the PATH) with the arguments, in the temporary folder.
    Outcome Spawn(std::vector<std::string> args) {
        // argv points into the strings held by args, which live until the spawn returns.
        // posix_spawn needs the null pointer at the end of argv.
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // File actions run in the child in the order they were added: first the change of folder,
        // then stdout and stderr opened over capture files. Truncating those files drops anything
        // left from an earlier run.
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
        posix_spawn_file_actions_addopen(&actions, 1, Path(".out").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, Path(".err").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Outcome run;
        pid_t pid;
        // posix_spawnp searches PATH when the name has no slash, so "ffmpeg", "ffprobe" and "sox"
        // are found there.
        int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(rc, 0) << "cannot start " << argv[0];
        // If the child never started, status stays -1 and both streams stay empty. The EXPECT
        // above has already failed the test.
        if (rc != 0)
            return run;
        int wstatus = 0;
        // Blocks until the child ends, so the capture files are complete before they are read.
        waitpid(pid, &wstatus, 0);
        // A child that a signal killed gets 128 plus the signal number, as shells report it:
        // signal 15 gives 143.
        run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
        run.out = ReadText(Path(".out"));
        run.err = ReadText(Path(".err"));
        // Removes the capture files so the folder holds only what the program wrote.
        // ErrorsExitNonZeroWithTheReason walks the folder afterwards.
        fs::remove(Path(".out"));
        fs::remove(Path(".err"));
        return run;
    }

    // Runs varnu with one environment variable set for it.
    Outcome VarnuWithEnv(const char* name, const std::string& value,
                         std::vector<std::string> args) {
        // setenv may invalidate the pointer getenv returned, so the old value is copied first. A
        // null pointer marks the variable as absent, so it is unset afterwards rather than set to
        // empty.
        const char* old = std::getenv(name);
        const std::string saved = old ? old : "";
        // Overwrites the variable in the test's own environment, which the child inherits through
        // environ. Restoring it afterwards keeps the change to this one run.
        setenv(name, value.c_str(), 1);
        Outcome run = Varnu(std::move(args));
        if (old)
            setenv(name, saved.c_str(), 1);
        else
            unsetenv(name);
        return run;
    }

    // The file decoded by ffmpeg to float stereo at its own rate.
    std::vector<float> Decode(const std::string& file) {
        // ffmpeg writes raw 32-bit float interleaved samples to stdout ("-"), which Spawn
        // captures. "-ac 2" gives two channels whatever the file holds.
        Outcome run = Spawn({"ffmpeg", "-v", "error", "-i", file, "-f", "f32le", "-ac", "2", "-"});
        EXPECT_EQ(run.status, 0) << run.err;
        // Integer division drops any partial trailing sample. memcpy copies the bytes into floats
        // instead of reading the string's characters as floats.
        std::vector<float> samples(run.out.size() / sizeof(float));
        std::memcpy(samples.data(), run.out.data(), samples.size() * sizeof(float));
        return samples;
    }

    std::string m_dir;
};

// The quietest RMS level over the windows of `windowFrames` stereo frames (a render that falls
// silent anywhere shows there); the last, partial window is left out.
double QuietestWindowRms(const std::vector<float>& samples, size_t windowFrames) {
    // Starts far above any real level, so the first full window sets the minimum.
    double quietest = 1e9;
    const size_t frames = samples.size() / 2;
    // For 10 s at 44100 Hz, the decode holds 441000 frames, and one-second windows give ten
    // windows starting at 0, 44100 and so on up to 396900. Trailing frames short of a full window
    // are skipped.
    for (size_t start = 0; start + windowFrames <= frames; start += windowFrames) {
        double sum = 0.0;
        for (size_t i = 2 * start; i < 2 * (start + windowFrames); ++i)
            sum += static_cast<double>(samples[i]) * samples[i];
        // The RMS covers both channels: the sum runs over 2 × windowFrames samples, and the mean
        // divides by the same count.
        quietest = std::min(quietest, std::sqrt(sum / (2.0 * windowFrames)));
    }
    // With fewer frames than one window, no window ran. Returning 0 instead of 1e9 makes a short
    // decode fail the check for more than 0.01.
    return frames >= windowFrames ? quietest : 0.0;
}

} // namespace

TEST_F(Cli, NewInfoConvert) {
    Outcome made = Varnu({"new", "plain"}); // the save rule appends ".vsx"
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");
    ASSERT_TRUE(fs::exists(Path("plain.vsx")));
    // A session made in this process. The file written by the command line must match its stored
    // bytes exactly, both here and when "new" overwrites old.vsx below.
    CVarnuDoc fresh;
    fresh.NewSession();
    EXPECT_EQ(ReadBytes(Path("plain.vsx")), fresh.StoreToBytes());

    Outcome json = Varnu({"info", "plain.vsx", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(JsonCheck(json.out).Valid()) << json.out;
    // find needs exactly one space after the colon, so these checks also fix that spacing in the
    // JSON output.
    EXPECT_NE(json.out.find("\"sessionSeconds\": 1200"), std::string::npos);
    EXPECT_NE(json.out.find("\"kindName\": \"External Audio\""), std::string::npos);

    Outcome text = Varnu({"info", "plain.vsx"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("Length: 1200 s (00:20:00)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("Tracks: 7"), std::string::npos);

    // Converting the file just written must give back the same bytes.
    ASSERT_EQ(Varnu({"convert", "plain.vsx", "again.vsx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("again.vsx")), ReadBytes(Path("plain.vsx")));

    // "new" saves over an existing file.
    WriteBytes(Path("old.vsx"), COldLayoutWriter(7012).Session(MakeRichFixture()));
    ASSERT_EQ(Varnu({"new", "old.vsx"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("old.vsx")), fresh.StoreToBytes());
}

TEST_F(Cli, OldVersionsConvertAndDescribe) {
    const FixtureSession rich = MakeRichFixture();
    // Each version's layout is written by the test-side writer from one fixture session.
    for (int32_t version : {5000, 6027, 7002, 7012}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> old = COldLayoutWriter(version).Session(rich);
        WriteBytes(Path("old.vsx"), old);
        Outcome converted = Varnu({"convert", "old.vsx", "new.vsx"});
        ASSERT_EQ(converted.status, 0) << converted.err;
        CVarnuDoc doc;
        // The reference is the current loader reading the same old bytes in this process. For kept
        // files, the converted file must equal what this document stores.
        ASSERT_EQ(doc.LoadFromBytes(old), CVarnuDoc::LoadResult::Ok);
        // Files before 6052 have their music composed afresh as they are read, with new random
        // draws; later files keep every stored byte.
        const bool recomposed = version < 6052;
        if (!recomposed) {
            EXPECT_EQ(ReadBytes(Path("new.vsx")), doc.StoreToBytes());
        } else {
            // Recomposed music draws new random numbers, so only a successful load of the
            // converted file is required.
            CVarnuDoc converted;
            EXPECT_EQ(converted.LoadFromBytes(ReadBytes(Path("new.vsx"))),
                      CVarnuDoc::LoadResult::Ok);
        }

        Outcome json = Varnu({"info", "--json", "old.vsx"});
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_TRUE(JsonCheck(json.out).Valid());
        EXPECT_NE(json.out.find("\"fileVersion\": " + std::to_string(version)), std::string::npos);
        // The non-ASCII notes of the fixture must come out of the JSON as the same UTF-8 text,
        // without escapes.
        EXPECT_NE(json.out.find("\"notes\": \"Session notes – café “quoted” €5\""),
                  std::string::npos);
        Outcome text = Varnu({"info", "old.vsx"});
        ASSERT_EQ(text.status, 0) << text.err;
        EXPECT_NE(text.out.find("(version " + std::to_string(version) + ")"), std::string::npos);
        // Only files before 6000 store the tuning choices; they hold no music record.
        EXPECT_NE(text.out.find(version < 6000 ? "Tune carrier frequency to music"
                                               : "Do not tune carrier frequency to music"),
                  std::string::npos);
        // A recomposed file must show some music line, but not one with 0 performers. Kept files
        // show the fixture's 3 performers.
        if (recomposed) {
            EXPECT_NE(text.out.find("Music: "), std::string::npos);
            EXPECT_EQ(text.out.find("Music: 0 performers"), std::string::npos);
        } else {
            EXPECT_NE(text.out.find("Music: 3 performers"), std::string::npos);
        }
    }
}

TEST_F(Cli, TextFromTheFileCannotDriveTheTerminal) {
    CVarnuDoc doc;
    doc.NewSession();
    // A terminal escape, a bell, quotes and a lone UTF-16 surrogate as read from a file.
    doc.m_notes = "red\x1b[31m bell\x07 \"q\" \\ \xED\xA0\x80 end";
    // A tab in a track name. The text output below must show it escaped inside quotes as
    // "tab\there".
    doc.m_tracks.Get(0)->m_name = "tab\there";
    WriteBytes(Path("odd.vsx"), doc.StoreToBytes());

    Outcome json = Varnu({"info", "odd.vsx", "--json"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_TRUE(JsonCheck(json.out).Valid()) << json.out;
    // The surrogate, not being UTF-8, comes out as replacement characters (U+FFFD).
    EXPECT_NE(json.out.find(R"("red\u001b[31m bell\u0007 \"q\" \\ )"
                            "\xEF\xBF\xBD"),
              std::string::npos)
        << json.out;
    // The raw surrogate bytes must not reach the JSON at all.
    EXPECT_EQ(json.out.find("\xED\xA0\x80"), std::string::npos);

    Outcome text = Varnu({"info", "odd.vsx"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(text.out.find('\x07'), std::string::npos);
    EXPECT_NE(text.out.find(R"(Notes: "red\u001B[31m bell\u0007 \"q\" \\ \uD800 end")"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find(R"("tab\there")"), std::string::npos);
}

TEST_F(Cli, ErrorsExitNonZeroWithTheReason) {
    CVarnuDoc doc;
    doc.NewSession();
    std::vector<uint8_t> good = doc.StoreToBytes();
    // Overwrites the first eight bytes of a valid session: the magic in bytes 0 to 3 and the
    // version in bytes 4 to 7, both in host byte order. Each file is thus damaged only in its
    // header.
    auto withHeader = [&](int32_t magic, int32_t version) {
        std::vector<uint8_t> b = good;
        std::memcpy(b.data(), &magic, 4);
        std::memcpy(b.data() + 4, &version, 4);
        return b;
    };
    WriteBytes(Path("magic.vsx"), withHeader(0x12345678, 7012));
    WriteBytes(Path("newer.vsx"), withHeader(0x0440C766, 7013));
    WriteBytes(Path("older.vsx"), withHeader(0x0440C766, 6020));
    // Only the first 40 bytes: the header survives, but the file is cut short.
    WriteBytes(Path("cut.vsx"), std::vector<uint8_t>(good.begin(), good.begin() + 40));
    WriteBytes(Path("good.vsx"), good);
    // A folder with a session file's name, which the info case tries to read as a file.
    fs::create_directory(Path("folder.vsx"));

    // In these cases, status 2 marks command-line misuse (unknown commands, bad option values,
    // missing arguments) and status 1 marks files that cannot be read, loaded or saved.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{"info", "missing.vsx"}, 1, "missing.vsx: cannot read the session file: No such file"},
        {{"info", "folder.vsx"}, 1, "Is a directory"},
        {{"info", "magic.vsx"}, 1, "magic.vsx: Invalid Varnu file."},
        {{"info", "newer.vsx"}, 1, "Varnu software is older than the Varnu session file."},
        {{"info", "older.vsx"},
         1,
         "The version of the session file is too old. You can still use this session file with "
         "the old Varnu software."},
        {{"info", "cut.vsx", "--json"}, 1, "cut.vsx: The session file is damaged or incomplete"},
        {{"convert", "magic.vsx", "out.vsx"}, 1, "Invalid Varnu file."},
        {{"convert", "good.vsx", "no/such/folder/out.vsx"},
         1,
         "no/such/folder/out.vsx: Failed to save the session file. No such file or directory"},
        {{"new", "no/such/folder/x"}, 1, "Failed to save the session file."},
        {{"render", "good.vsx", "-o", "out.wav", "--rate", "48000", "--bitrate", "192",
          "--sample-type", "float", "--seed", "7"},
         1,
         "the session has no segments: there is nothing to render"},
        {{"render", "good.vsx", "-o", "out.mp3", "--rate", "96000"},
         2,
         "Cannot use sample rates higher than 48000 in compressed formats (MP3 and OGG)."},
        {{"render", "missing.vsx", "-o", "out.mp3"}, 1, "missing.vsx: cannot read"},
        {{"render", "newer.vsx", "-o", "out.ogg"}, 1, "Varnu software is older"},
        {{"render", "good.vsx", "-o", "out.aiff"}, 2, "must end in .wav, .mp3, .ogg or .flac"},
        {{"render", "good.vsx", "-o", "out.wav", "--loudness", "loud"}, 2, "--loudness must be"},
        {{"render", "good.vsx", "-o", "out.wav", "--loudness", "3"}, 2, "--loudness must be"},
        {{"render", "good.vsx", "-o", "out.wav", "--true-peak", "-1"}, 2, "goes with --loudness"},
        {{"render", "good.vsx", "-o", "out.wav", "--loudness", "-16", "--true-peak", "2"},
         2,
         "--true-peak must be"},
        {{"loudness", "missing.wav"}, 1, "missing.wav: cannot read the sound file"},
        {{"loudness"}, 2, "loudness needs exactly one FILE"},
        {{"render", "good.vsx", "-o", "out.wav", "--rate", "44000"}, 2, "--rate must be"},
        {{"render", "good.vsx", "-o", "out.wav", "--sample-type", "8"}, 2, "--sample-type"},
        {{"render", "good.vsx", "-o", "out.wav", "--seed", "-1"}, 2, "--seed"},
        {{"render", "good.vsx"}, 2, "render needs -o"},
        {{"info", "good.vsx", "--yaml"}, 2, "unknown option --yaml"},
        {{"info"}, 2, "info needs exactly one FILE"},
        {{"frobnicate"}, 2, "unknown command \"frobnicate\""},
        {{}, 2, "usage: varnu"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        Outcome run = Varnu(c.args);
        EXPECT_EQ(run.status, c.status);
        // Each failure must name its reason on stderr and print nothing on stdout.
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // No failed convert or render may leave out.vsx behind, and no temporary file containing
    // ".tmp-" may remain anywhere under the folder.
    EXPECT_FALSE(fs::exists(Path("out.vsx")));
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();

    // A refused input leaves an existing output as it was.
    WriteBytes(Path("keep.vsx"), good);
    // The cut input is refused, so keep.vsx must not be touched.
    EXPECT_EQ(Varnu({"convert", "cut.vsx", "keep.vsx"}).status, 1);
    EXPECT_EQ(ReadBytes(Path("keep.vsx")), good);
}

TEST_F(Cli, ImportWritesASessionAndListsWhatWasLeftOut) {
    // A schedule with a comment line, an option line, one named tone set, a NOW line that starts
    // it, and a line at +00:05.
    std::ofstream(Path("calm.sbg")) << "# a schedule\n"
                                       "-SE -r 44100\n"
                                       "calm: 200+6/30 bell+400/10 pink/10\n"
                                       "NOW calm\n"
                                       "+00:05 alloff\n";
    Outcome ok = Varnu({"import", "calm.sbg", "-o", "calm"});
    ASSERT_EQ(ok.status, 0) << ok.err;
    // stderr names the input and lists each part that was not carried over: the -r option and the
    // bell entry.
    for (const char* text : {"calm.sbg: left out or changed: ", "-r 44100", "bell+400/10"})
        EXPECT_NE(ok.err.find(text), std::string::npos) << text << "\n" << ok.err;
    CVarnuDoc doc;
    ASSERT_EQ(doc.LoadFromBytes(ReadBytes(Path("calm.vsx"))), CVarnuDoc::LoadResult::Ok);
    // The +00:05 line ends the session at 5 minutes, which is 300 s.
    EXPECT_EQ(doc.m_sessionSeconds, 300);
    EXPECT_EQ(doc.m_tracks.GetCount(), 2);

    // Only a definition, with no time lines. The import is refused with status 1, and no output
    // file is written.
    std::ofstream(Path("empty.sbg")) << "calm: 200+6/30\n";
    Outcome empty = Varnu({"import", "empty.sbg", "-o", "empty.vsx"});
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("The schedule has no time lines."), std::string::npos) << empty.err;
    EXPECT_FALSE(fs::exists(Path("empty.vsx")));
    EXPECT_EQ(Varnu({"import", "missing.sbg", "-o", "x.vsx"}).status, 1);
    // Leaving out -o is command-line misuse, so the status is 2.
    EXPECT_EQ(Varnu({"import", "calm.sbg"}).status, 2);
}

TEST_F(Cli, HelpAndVersion) {
    Outcome version = Varnu({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "varnu 7.12\n");
    Outcome help = Varnu({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* command :
         {"new FILE", "info FILE [--json]", "convert IN OUT", "render SESSION", "import SCHEDULE"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
}

// Renders a ten-second tone + noise session to every format and reads the files back with
// ffprobe (from the ffmpeg package); the noise loops come from the build's data folder.
TEST_F(Cli, RenderWritesEveryFormat) {
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 10;
    // Segment kinds 3 and 4, each on the track of the same index, cover the whole session from 0
    // to 1.
    for (int kind : {3, 4}) {
        auto s = CreateSegment(kind);
        s->m_start = 0.0;
        s->m_end = 1.0;
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    }
    WriteBytes(Path("tone.vsx"), doc.StoreToBytes());
    struct Case {
        std::vector<std::string> options;
        const char* file;
        const char* codec;
        const char* rate;
    } cases[] = {
        {{}, "a.wav", "pcm_s16le", "44100"},
        {{"--sample-type", "24", "--rate", "96000"}, "b.wav", "pcm_s24le", "96000"},
        {{"--sample-type", "float", "--rate", "22050"}, "c.wav", "pcm_f32le", "22050"},
        {{"--bitrate", "192", "--rate", "48000"}, "d.mp3", "mp3", "48000"},
        {{"--bitrate", "128"}, "e.ogg", "vorbis", "44100"},
        {{"--sample-type", "24", "--rate", "48000"}, "f.flac", "flac", "48000"},
    };
    for (const Case& c : cases) {
        // Every case uses seed 1, and the format options are added after the fixed arguments.
        std::vector<std::string> args = {"render", "tone.vsx", "-o", c.file, "--seed", "1"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        Outcome r = Varnu(args);
        ASSERT_EQ(r.status, 0) << c.file << ": " << r.err;
        // ffprobe's default writer without wrappers prints one key=value line per entry, for both
        // the stream and the format fields.
        Outcome probe = Spawn({"ffprobe", "-v", "error", "-show_entries",
                               "stream=codec_name,sample_rate,channels:format=duration", "-of",
                               "default=noprint_wrappers=1", c.file});
        ASSERT_EQ(probe.status, 0) << probe.err;
        EXPECT_NE(probe.out.find(std::string("codec_name=") + c.codec), std::string::npos)
            << probe.out;
        EXPECT_NE(probe.out.find(std::string("sample_rate=") + c.rate), std::string::npos)
            << probe.out;
        EXPECT_NE(probe.out.find("channels=2"), std::string::npos) << probe.out;
        size_t at = probe.out.find("duration=");
        ASSERT_NE(at, std::string::npos);
        // 9 is the length of "duration=". Each format's duration must fall within 0.06 s of 10 s.
        EXPECT_NEAR(std::stod(probe.out.substr(at + 9)), 10.0, 0.06) << c.file;
        // Sound all the way through: every second of the tone and noise has a level (a file of
        // zeros, or one that falls silent, has the right format but fails here).
        const std::vector<float> samples = Decode(c.file);
        // The decode keeps the file's own rate, so the rate string also gives the number of frames
        // in a one-second window.
        const double quietest = QuietestWindowRms(samples, std::stoul(c.rate));
        EXPECT_GT(quietest, 0.01) << c.file;
        EXPECT_LT(quietest, 1.0) << c.file;
    }
    // The same seed renders the same file.
    ASSERT_EQ(Varnu({"render", "tone.vsx", "-o", "again.wav", "--seed", "1"}).status, 0);
    EXPECT_EQ(ReadBytes(Path("a.wav")), ReadBytes(Path("again.wav")));
}

// Shuffled nature sounds and breathwork cues draw random numbers while rendering: a seed
// makes those draws, and so the file, the same every time.
TEST_F(Cli, SeedRepeatsRandomChoices) {
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 12;
    auto nature = CreateSegment(2);
    auto* playlist = static_cast<CSegmentNatureBG*>(nature.get());
    playlist->m_files = {{"Nature/Rain.ogg", true},
                         {"Nature/Stream.ogg", true},
                         {"Nature/Wind.ogg", true},
                         {"Nature/Birds.ogg", true}};
    // Shuffling the four entries draws random numbers during the render.
    playlist->m_random = true;
    playlist->m_start = 0.0;
    playlist->m_end = 1.0;
    doc.m_tracks.Get(2)->m_segments.AddSegment(std::move(nature));
    WriteBytes(Path("random.vsx"), doc.StoreToBytes());
    // Two renders with the same seed 5, into different files.
    for (const char* out : {"r1.wav", "r2.wav"})
        ASSERT_EQ(Varnu({"render", "random.vsx", "-o", out, "--seed", "5"}).status, 0) << out;
    EXPECT_EQ(ReadBytes(Path("r1.wav")), ReadBytes(Path("r2.wav")));
}

// A music segment needs the program's soundfont: without it the render fails with exit status 3
// and a message that names the file and what is wrong, instead of a silent file and status 0.
TEST_F(Cli, RenderOfMusicWithoutTheSoundfontFailsNamingTheFile) {
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 10;
    auto music = CreateSegment(1);
    music->m_start = 0.2;
    music->m_end = 0.8;
    doc.m_tracks.Get(1)->m_segments.AddSegment(std::move(music));
    WriteBytes(Path("music.vsx"), doc.StoreToBytes());
    // An installation folder inside the temporary folder. The environment variable below points
    // the program at it, so each case controls what sits at the soundfont path.
    const std::string install = Path("install");
    fs::create_directories(install + "/Soundfonts");
    const std::string font = install + "/Soundfonts/Varnu Studio.sf2";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* problem;
    } cases[] = {
        {"no file", [] {}, "the file is missing"},
        {"a folder", [&] { fs::create_directory(font); }, "it is a folder, not a file"},
        {"empty", [&] { std::ofstream(font).close(); }, "the file is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears whatever the previous case left at the path, whether a file or a folder, before
        // this case makes its own.
        fs::remove_all(font);
        c.make();
        Outcome run = VarnuWithEnv("VARNU_INSTALL_DIR", install,
                                   {"render", "music.vsx", "-o", "music.wav", "--seed", "3"});
        // Status 3 is distinct from the 1 and 2 of the error cases above.
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.err.find("Cannot use the soundfont " + font + ": " + c.problem),
                  std::string::npos)
            << run.err;
    }
}

// SIGTERM and SIGHUP stop a render the way SIGINT does: the hidden part file is removed and
// nothing is left at the target.
TEST_F(Cli, StopSignalsMidRenderLeaveNoPartFile) {
    CVarnuDoc doc;
    doc.NewSession();
    // An hour-long session, so the render is still running when the signal arrives.
    doc.m_sessionSeconds = 3600;
    for (int kind : {3, 4}) {
        auto s = CreateSegment(kind);
        s->m_start = 0.0;
        s->m_end = 1.0;
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    }
    WriteBytes(Path("long.vsx"), doc.StoreToBytes());
    auto partFiles = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(m_dir))
            n += e.path().filename().string().rfind(".varnu-export-", 0) == 0;
        return n;
    };
    for (int signo : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signo));
        std::string cli = VARNU_CLI_PATH, render = "render", in = "long.vsx", o = "-o",
                    out = "long.wav";
        char* argv[] = {cli.data(), render.data(), in.data(), o.data(), out.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.c_str());
        // stderr goes to /dev/null. posix_spawn, without the p, needs the binary's full path as
        // argv[0].
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // Wait until the part file holds some sound, then stop the render.
        for (int i = 0; i < 500 && partFiles() == 0; ++i)
            usleep(10000);
        // Exactly one part file must exist while the render runs. The wait above gives up after
        // 500 × 10 ms, or 5 s.
        EXPECT_EQ(partFiles(), 1);
        // A further 200 ms, so the part file has sound in it before the signal arrives.
        usleep(200000);
        kill(pid, signo);
        int wstatus = 0;
        waitpid(pid, &wstatus, 0);
        // A normal exit shows the program caught the signal and stopped itself. A child killed by
        // the signal fails here.
        ASSERT_TRUE(WIFEXITED(wstatus)) << "killed by the signal instead of stopping";
        // The exit status is 128 plus the signal number, whichever of the three signals arrived.
        EXPECT_EQ(WEXITSTATUS(wstatus), 128 + signo);
        EXPECT_EQ(partFiles(), 0);
        EXPECT_FALSE(fs::exists(Path("long.wav")));
    }
}

// FLAC at every session rate, 16 and 24-bit: ffprobe reads the exact number of frames from the
// file's stream header, and the bits that were asked for (32-bit and float become 24-bit).
TEST_F(Cli, FlacHoldsEveryFrameAtEveryRate) {
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 10;
    auto s = CreateSegment(3);
    s->m_start = 0.0;
    s->m_end = 1.0;
    doc.m_tracks.Get(3)->m_segments.AddSegment(std::move(s));
    WriteBytes(Path("short.vsx"), doc.StoreToBytes());
    struct Case {
        const char* rate;
        const char* sampleType;
        const char* bits;
    } cases[] = {{"11025", "16", "16"},    {"22050", "24", "24"}, {"44100", "16", "16"},
                 {"48000", "float", "24"}, {"88200", "24", "24"}, {"96000", "32", "24"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        // The upper-case extension must still select FLAC.
        Outcome r = Varnu({"render", "short.vsx", "-o", "x.FLAC", "--rate", c.rate, "--sample-type",
                           c.sampleType});
        ASSERT_EQ(r.status, 0) << r.err;
        Outcome probe = Spawn({"ffprobe", "-v", "error", "-show_entries",
                               "stream=codec_name,sample_rate,duration_ts,bits_per_raw_sample",
                               "-of", "default=noprint_wrappers=1", "x.FLAC"});
        ASSERT_EQ(probe.status, 0) << probe.err;
        // The exact frame count of 10 s: at 88200 Hz, duration_ts must read 882000.
        const std::string frames = std::to_string(10 * std::stoul(c.rate));
        // Each field is matched with its line end, so a prefix such as bits_per_raw_sample=2
        // cannot pass for =24.
        for (const std::string& field :
             {std::string("codec_name=flac"), std::string("sample_rate=") + c.rate,
              "duration_ts=" + frames, std::string("bits_per_raw_sample=") + c.bits})
            EXPECT_NE(probe.out.find(field + "\n"), std::string::npos) << field << probe.out;
    }
}

// Loudness-normalised renders measured by ffmpeg's ebur128 filter: the integrated loudness is
// the target, no true peak passes the ceiling, and `varnu loudness` reads the same figures.
TEST_F(Cli, LoudnessRenderMeetsTheTargetAsFfmpegMeasuresIt) {
    CVarnuDoc doc;
    doc.NewSession();
    doc.m_sessionSeconds = 20;
    for (int kind : {3, 4}) {
        auto s = CreateSegment(kind);
        s->m_start = 0.0;
        s->m_end = 1.0;
        doc.m_tracks.Get(kind)->m_segments.AddSegment(std::move(s));
    }
    WriteBytes(Path("tone.vsx"), doc.StoreToBytes());
    // ffmpeg's summary: integrated loudness (LUFS) and true peak (dBTP).
    auto ffmpegFigures = [&](const std::string& file, double& lufs, double& peak) {
        // The ebur128 filter prints its summary on stderr. The ASSERTs inside the lambda return
        // only from the lambda, leaving lufs and peak unset on failure.
        Outcome run = Spawn({"ffmpeg", "-hide_banner", "-nostats", "-i", file, "-af",
                             "ebur128=peak=true", "-f", "null", "-"});
        ASSERT_EQ(run.status, 0) << run.err;
        const size_t summary = run.err.find("Summary:");
        ASSERT_NE(summary, std::string::npos) << run.err;
        // Reads the first "I:" and "Peak:" after "Summary:". stod skips the spaces before each
        // number.
        lufs = std::stod(run.err.substr(run.err.find("I:", summary) + 2));
        peak = std::stod(run.err.substr(run.err.find("Peak:", summary) + 5));
    };
    struct Case {
        const char* file;
        const char* target;
        const char* ceiling;
        bool limited;
    } cases[] = {
        {"podcast.wav", "-16", "-1", false},
        {"broadcast.flac", "-23", "-1", false},
        {"hot.wav", "-9", "-3", true}, // the tone's crest needs the limiter here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Outcome r = Varnu({"render", "tone.vsx", "-o", c.file, "--seed", "2", "--loudness",
                           c.target, "--true-peak", c.ceiling});
        ASSERT_EQ(r.status, 0) << r.err;
        // stderr must mention the true-peak limiter in the limited case and nowhere else.
        EXPECT_EQ(r.err.find("true-peak limiter") != std::string::npos, c.limited) << r.err;
        double lufs = 0, peak = 0;
        ffmpegFigures(c.file, lufs, peak);
        // Only renders without the limiter are held to the target, within 0.5 LU. Every render
        // must keep its true peak at or below the ceiling.
        if (!c.limited) {
            EXPECT_NEAR(lufs, std::stod(c.target), 0.5);
        }
        EXPECT_LE(peak, std::stod(c.ceiling));

        Outcome measured = Varnu({"loudness", c.file});
        ASSERT_EQ(measured.status, 0) << measured.err;
        // 21 is the length of the "Integrated loudness: " label. The program's own reading must
        // agree with ffmpeg's within 0.1.
        const size_t at = measured.out.find("Integrated loudness: ");
        ASSERT_NE(at, std::string::npos) << measured.out;
        EXPECT_NEAR(std::stod(measured.out.substr(at + 21)), lufs, 0.1) << measured.out;
    }

    // A mono file made elsewhere is measured as mono, the way ffmpeg does.
    ASSERT_EQ(Spawn({"sox", "-n", "-r", "22050", "-c", "1", "mono.wav", "synth", "4", "sine",
                     "1000", "vol", "0.25"})
                  .status,
              0);
    // The sox command above made 4 s of a 1000 Hz sine at amplitude 0.25, mono at 22050 Hz.
    double lufs = 0, peak = 0;
    ffmpegFigures("mono.wav", lufs, peak);
    Outcome mono = Varnu({"loudness", "mono.wav"});
    ASSERT_EQ(mono.status, 0) << mono.err;
    const size_t at = mono.out.find("Integrated loudness: ");
    ASSERT_NE(at, std::string::npos) << mono.out;
    EXPECT_NEAR(std::stod(mono.out.substr(at + 21)), lufs, 0.1) << mono.out;
    // 11 is the length of the "True peak: " label. The mono figure must agree with ffmpeg's true
    // peak within 0.1.
    const size_t tp = mono.out.find("True peak: ");
    ASSERT_NE(tp, std::string::npos);
    EXPECT_NEAR(std::stod(mono.out.substr(tp + 11)), peak, 0.1) << mono.out;
}
