/*
 * Builds a CLI11 parser on each call from the given option and flag names and parses the
 * arguments. It then copies into Options only the options and flags that occurred. Parse errors
 * and leftover extras become a problem text instead. Find looks up an option's value in the
 * result.
 */
#include "cli/Arguments.h"

#include <CLI/CLI.hpp>

#include <algorithm>

bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags, Options& out, std::string& problem) {
    CLI::App app;
    // Without a name this removes CLI11's help flag, so --help counts as unknown unless it is
    // listed.
    app.set_help_flag();
    app.allow_extras();
    app.add_option("positional", out.positional);
    std::vector<std::string> values(valued.size());
    std::vector<CLI::Option*> valueOptions;
    // TakeLast keeps the last occurrence, and each occurrence takes one value only.
    for (size_t i = 0; i < valued.size(); ++i)
        valueOptions.push_back(app.add_option(valued[i], values[i])
                                   ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
                                   ->allow_extra_args(false));
    std::vector<CLI::Option*> flagOptions;
    for (const std::string& flag : flags)
        flagOptions.push_back(app.add_flag(flag)->disable_flag_override());
    // CLI11 takes the arguments last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
        // A value option at the end, or one followed by another option, has no value.
        for (size_t i = 0; i < args.size(); ++i)
            if (std::find(valued.begin(), valued.end(), args[i]) != valued.end() &&
                (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)) {
                // For example [--out] or [--out, --quiet], with --out taking a value, reports
                // --out.
                problem = "option " + args[i] + " needs a value";
                return false;
            }
        // The fallback names the last argument, replaced by the first one that looks like an
        // option; a lone "-" and "--" are skipped.
        problem = "unknown option " + (args.empty() ? std::string() : args.back());
        for (const std::string& a : args)
            if (a.size() > 1 && a[0] == '-' && a != "--") {
                problem = "unknown option " + a;
                break;
            }
        return false;
    }
    for (const std::string& extra : app.remaining()) {
        if (extra == "--")
            continue; // the end of the options, noted by CLI11 among the extras
        problem = "unknown option " + extra;
        return false;
    }
    // Filled in the order of valued and flags, not the order on the command line.
    for (size_t i = 0; i < valued.size(); ++i)
        if (valueOptions[i]->count() > 0)
            out.named.emplace_back(valued[i], values[i]);
    for (size_t i = 0; i < flags.size(); ++i)
        if (flagOptions[i]->count() > 0)
            out.flags.push_back(flags[i]);
    return true;
}

const std::string* Find(const Options& o, const std::string& name) {
    const std::string* found = nullptr;
    // Keeps the last match rather than stopping at the first.
    for (const auto& [n, v] : o.named)
        if (n == name)
            found = &v;
    return found;
}
