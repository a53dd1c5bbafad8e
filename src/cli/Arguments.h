#pragma once
// The command line of a `varnu` command, read with CLI11: positional arguments, options with a
// value ("--name VALUE" or "--name=VALUE", the last one given counts) and flags; after "--"
// everything is positional. Problems are worded for "varnu: PROBLEM" lines.

#include <string>
#include <utility>
#include <vector>

struct Options {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> named;
    std::vector<std::string> flags;
};

/// Reads `args` (the arguments after the command name): `valued` are the options that take a
/// value, `flags` the ones that do not. False with `problem` ("unknown option --x", "option
/// --x needs a value") when the arguments do not fit.
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& valued,
           const std::vector<std::string>& flags, Options& out, std::string& problem);

/// The value of option `name`, or null when it was not given.
const std::string* Find(const Options& o, const std::string& name);
