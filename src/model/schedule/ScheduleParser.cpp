/*
 * Reads schedule text line by line into a Schedule. ParseSchedule feeds each line to a Parser,
 * which strips the comment and hands the rest to the option, tone-set or time-line handler. Time
 * lines become session seconds as they arrive, because relative and clock times depend on the line
 * before and on the first clock time seen, which the Parser keeps. Anything unusable becomes a
 * warning carrying its line number, and only a text without any time line fails.
 */
#include "model/schedule/Schedule.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace {

// Added to a clock time that would otherwise fall before the line above it.
constexpr double kDay = 86400.0;

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return {};
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

std::vector<std::string> Tokens(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string t;
    while (in >> t)
        out.push_back(t);
    return out;
}

std::string Join(const std::vector<std::string>& tokens) {
    std::string out;
    for (const std::string& t : tokens)
        out += (out.empty() ? "" : " ") + t;
    return out;
}

/// A whole decimal number (digits and at most one point); false for anything else.
bool ParseNumber(const std::string& s, double& v) {
    // Only unsigned plain decimals pass: "12", "12.5", ".5" and "12." are read, while "-3", "1e3",
    // "1.2.3" and "." are not, so strtod always reads the whole string.
    if (s.empty() || s.find_first_not_of("0123456789.") != std::string::npos ||
        s.find('.') != s.rfind('.') || s == ".")
        return false;
    v = std::strtod(s.c_str(), nullptr);
    return true;
}

/// "hh:mm" or "hh:mm:ss" in seconds.
bool ParseClock(const std::string& s, double& seconds) {
    // Splits at every colon: "01:30:15" gives three parts and "01:30" two; a trailing colon leaves
    // an empty part, which fails below.
    std::vector<std::string> parts;
    size_t from = 0;
    while (true) {
        size_t colon = s.find(':', from);
        parts.push_back(s.substr(from, colon - from));
        if (colon == std::string::npos)
            break;
        from = colon + 1;
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    double v[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        // Each part has one or two digits, so "1:5" reads as 01:05 while "001:00" fails.
        if (parts[i].empty() || parts[i].size() > 2 ||
            parts[i].find_first_not_of("0123456789") != std::string::npos)
            return false;
        v[i] = std::atoi(parts[i].c_str());
    }
    if (v[1] >= 60 || v[2] >= 60 || v[0] >= 24)
        return false;
    // Example: "01:30:15" is 3600 + 1800 + 15 = 5415 s.
    seconds = v[0] * 3600 + v[1] * 60 + v[2];
    return true;
}

enum class TimeBase { Now, Clock, Relative };

/// NOW, NOW+hh:mm.., hh:mm[:ss], +hh:mm[:ss]..: the base and the offset added to it.
bool ParseTime(const std::string& s, TimeBase& base, double& value) {
    // The base is read first, then any number of "+hh:mm[:ss]" offsets are summed into value.
    // "NOW+00:10+00:05" gives Now with 900 s, "22:00+01:00" gives Clock with 82800 s, and "+00:10"
    // gives Relative with 600 s.
    std::string rest = s;
    value = 0;
    // A prefix test; text after NOW that is not an offset fails in the loop.
    if (rest.rfind("NOW", 0) == 0) {
        base = TimeBase::Now;
        rest = rest.substr(3);
    } else if (!rest.empty() && rest[0] == '+') {
        base = TimeBase::Relative;
    } else {
        base = TimeBase::Clock;
        size_t plus = rest.find('+');
        if (!ParseClock(rest.substr(0, plus), value))
            return false;
        rest = plus == std::string::npos ? std::string() : rest.substr(plus);
    }
    while (!rest.empty()) {
        if (rest[0] != '+')
            return false;
        size_t next = rest.find('+', 1);
        double add = 0;
        // The clock text runs from after this '+' to the next '+', or to the end.
        if (!ParseClock(rest.substr(1, next == std::string::npos ? next : next - 1), add))
            return false;
        value += add;
        rest = next == std::string::npos ? std::string() : rest.substr(next);
    }
    return true;
}

/// What kind of voice an unsupported token is, for the warning.
std::string UnsupportedKind(const std::string& token) {
    // Used only in the warning's wording; the token is left out whatever kind is named.
    if (token.rfind("bell", 0) == 0)
        return "bell";
    if (token.rfind("spin:", 0) == 0)
        return "spinning noise";
    if (token.rfind("mix/", 0) == 0)
        return "mix input";
    if (token.rfind("wave", 0) == 0)
        return "waveform voice";
    if (token.find('@') != std::string::npos)
        return "isochronic tone";
    return "unknown voice";
}

// Examples: "200+10/20" is carrier 200, beat 10, level 20 with the left ear higher; "200-10/20" is
// the same with the right ear higher; "200/20" has no beat; "pink/30" is noise type 1.
bool ParseVoice(const std::string& token, ScheduleVoice& v) {
    if (token == "-") {
        v.kind = ScheduleVoice::Kind::Empty;
        return true;
    }
    size_t slash = token.find('/');
    if (slash == std::string::npos || !ParseNumber(token.substr(slash + 1), v.level))
        return false;
    std::string head = token.substr(0, slash);
    // The index becomes noiseType, so the order here is that of ScheduleVoice: brown 0, pink 1,
    // white 2.
    static const char* const kNoise[] = {"brown", "pink", "white"};
    for (int i = 0; i < 3; ++i)
        if (head == kNoise[i]) {
            v.kind = ScheduleVoice::Kind::Noise;
            v.noiseType = i;
            return true;
        }
    // The first '+' or '-' splits carrier from beat; without one, the whole head is the carrier.
    size_t sign = head.find_first_of("+-");
    if (!ParseNumber(head.substr(0, sign), v.carrier))
        return false;
    v.beat = 0;
    if (sign != std::string::npos && !ParseNumber(head.substr(sign + 1), v.beat))
        return false;
    v.leftHigher = sign != std::string::npos && head[sign] == '+';
    v.kind = ScheduleVoice::Kind::Tone;
    return true;
}

// A clock hour such as "00" before its colon also passes, which is why Line also requires a space
// or the line's end after the colon.
bool IsToneSetName(const std::string& s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-')
            return false;
    return true;
}

// The first character comes from "<-=" and the second from ">-=", e.g. "==", "<>", "-=" or "=-".
bool IsMarker(const std::string& t) {
    return t.size() == 2 && std::string("<-=").find(t[0]) != std::string::npos &&
           std::string(">-=").find(t[1]) != std::string::npos;
}

class Parser {
public:
    explicit Parser(Schedule& out) : m_out(out) {}

    void Line(const std::string& raw, int number) {
        // Everything from '#' on is a comment, wherever it stands in the line.
        std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            return;
        m_number = number;
        // A '-' followed by a letter marks an option line; a lone '-' or a '-' before a digit does
        // not.
        if (line[0] == '-' && line.size() > 1 && std::isalpha(static_cast<unsigned char>(line[1])))
            return Options(Tokens(line));
        size_t colon = line.find(':');
        // "name: 200/20" is a tone-set, while "00:30 -- other" is not, because a digit follows its
        // colon; it goes on to TimeLine.
        if (colon != std::string::npos && IsToneSetName(line.substr(0, colon)) &&
            (colon + 1 == line.size() || std::isspace(static_cast<unsigned char>(line[colon + 1]))))
            return ToneSet(line.substr(0, colon), Tokens(line.substr(colon + 1)));
        TimeLine(Tokens(line));
    }

private:
    void Warn(const std::string& text) {
        m_out.warnings.push_back("Line " + std::to_string(m_number) + ": " + text);
    }

    // Options can be grouped, so "-SE" gives S and then E. An option with a value takes the rest
    // of its token ("-F30000") or else the next token ("-F 30000"), which is consumed; either way
    // its token ends there.
    void Options(const std::vector<std::string>& tokens) {
        for (size_t i = 0; i < tokens.size(); ++i) {
            const std::string& t = tokens[i];
            if (t.size() < 2 || t[0] != '-') {
                Warn("\"" + t + "\" in an option line was ignored.");
                continue;
            }
            for (size_t k = 1; k < t.size(); ++k) {
                char o = t[k];
                bool takesValue = std::string("LFTrbomcAqRK").find(o) != std::string::npos;
                std::string value;
                if (takesValue) {
                    value = k + 1 < t.size() ? t.substr(k + 1)
                                             : (i + 1 < tokens.size() ? tokens[++i] : "");
                    k = t.size();
                }
                Option(o, value);
            }
        }
    }

    void Option(char o, const std::string& value) {
        double v = 0;
        switch (o) {
        case 'S': // play from the first time line: what the import always does
        case 'E': // play to the last time line: the import's default length
            return;
        case 'L':
            // The length must be a clock time above zero; "00:00" only warns.
            if (ParseClock(value, v) && v > 0)
                m_out.lengthSeconds = v;
            else
                Warn("The length \"" + value + "\" of option -L is not a time (hh:mm[:ss]).");
            return;
        case 'F':
            // Given in milliseconds: 30000 becomes 30 s.
            if (ParseNumber(value, v))
                m_out.transitionSeconds = v / 1000.0;
            else
                Warn("The transition time \"" + value + "\" of option -F is not milliseconds.");
            return;
        default:
            Warn(std::string("Option -") + o + (value.empty() ? "" : " " + value) +
                 " was ignored.");
        }
    }

    // Unreadable voices stay in the set as empty voices, so later voices keep their positions and,
    // on import, their tracks.
    void ToneSet(const std::string& name, const std::vector<std::string>& tokens) {
        ScheduleToneSet set;
        for (const std::string& t : tokens) {
            ScheduleVoice v;
            if (!ParseVoice(t, v)) {
                Warn("Tone-set \"" + name + "\": \"" + t + "\" (" + UnsupportedKind(t) +
                     ") was left out.");
                v.kind = ScheduleVoice::Kind::Empty;
            }
            set.voices.push_back(v);
        }
        // A redefinition replaces the whole set, the predefined alloff included.
        if (m_out.toneSets.count(name))
            Warn("Tone-set \"" + name + "\" is defined again; the later definition is used.");
        m_out.toneSets[name] = std::move(set);
    }

    void TimeLine(const std::vector<std::string>& tokens) {
        TimeBase base;
        double value = 0;
        if (tokens.empty() || !ParseTime(tokens[0], base, value)) {
            Warn("\"" + Join(tokens) +
                 "\" is neither a tone-set, a time line nor an option line; "
                 "the line was left out.");
            return;
        }
        ScheduleLine line;
        line.lineNumber = m_number;
        size_t i = 1;
        // Each side becomes '=' for a glide or a fade otherwise, so '-' reads as '<' on entry and
        // '>' on leaving.
        if (i < tokens.size() && IsMarker(tokens[i])) {
            line.enter = tokens[i][0] == '=' ? '=' : '<';
            line.leave = tokens[i][1] == '=' ? '=' : '>';
            ++i;
        }
        if (i >= tokens.size()) {
            Warn("The time line names no tone-set; the line was left out.");
            return;
        }
        line.toneSet = tokens[i++];
        if (i < tokens.size() && tokens[i] == "->") {
            line.glideWholePeriod = true;
            ++i;
        }
        if (i < tokens.size())
            Warn("\"" + tokens[i] + "\" after the tone-set name was ignored.");

        // Relative and clock times need the line before; for the first line that is 0.
        double previous = m_out.lines.empty() ? 0.0 : m_out.lines.back().seconds;
        switch (base) {
        case TimeBase::Now:
            line.seconds = value;
            break;
        case TimeBase::Relative:
            line.seconds = previous + value;
            break;
        case TimeBase::Clock:
            // Clock times count from the first one; a time earlier than the line before lies
            // on the next day.
            if (!m_clockBase) {
                // The first clock time is the zero point: that line starts at 0 if it comes first,
                // otherwise at the line before. Later clock times count from it: with a base of
                // 22:00, a line at 01:00 gives -75600 s, and one day added makes 10800 s.
                m_clockBase = value;
                line.seconds = m_out.lines.empty() ? 0.0 : previous;
            } else {
                line.seconds = value - *m_clockBase;
                while (line.seconds < previous)
                    line.seconds += kDay;
            }
            break;
        }
        // A NOW line earlier than the one before is moved up to it, so seconds never decrease from
        // line to line.
        if (line.seconds < previous) {
            Warn("The time line lies before the line above it; it is taken to start there.");
            line.seconds = previous;
        }
        m_out.lines.push_back(line);
    }

    Schedule& m_out;
    int m_number = 0;
    std::optional<double> m_clockBase;
};

} // namespace

// Resets out first, so nothing of an earlier schedule remains.
bool ParseSchedule(const std::string& text, Schedule& out, std::string* error) {
    out = Schedule();
    // Predefined with no voices, so lines naming alloff play silence without a warning.
    out.toneSets["alloff"] = ScheduleToneSet();
    Parser parser(out);
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line))
        parser.Line(line, ++number);
    // Checked only once all lines are read, because a set may be defined below the line that uses
    // it.
    for (const ScheduleLine& l : out.lines)
        if (!out.toneSets.count(l.toneSet))
            out.warnings.push_back("Line " + std::to_string(l.lineNumber) + ": the tone-set \"" +
                                   l.toneSet + "\" is not defined; silence plays instead.");
    if (out.lines.empty()) {
        if (error)
            *error = "The schedule has no time lines.";
        return false;
    }
    return true;
}
