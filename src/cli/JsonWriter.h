#pragma once
// A small streaming JSON writer for the command line tool: objects, arrays, strings, numbers,
// booleans and null, indented two spaces. Strings are taken as UTF-8; anything that is not valid
// UTF-8 is written as \u escapes (lone surrogates kept from the file's UTF-16) or U+FFFD, so the
// output is always valid JSON. Numbers that are not finite are written as null. One thread.

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CJsonWriter {
public:
    explicit CJsonWriter(std::ostream& out) : m_out(out) {}

    void BeginObject();
    void EndObject();
    void BeginArray();
    /// An array written on one line (for short lists of numbers; no objects inside).
    void BeginInlineArray();
    void EndArray();
    /// The name of the next member of the current object.
    void Key(std::string_view name);

    void String(std::string_view utf8);
    void Number(double v);
    void Integer(int64_t v);
    void Bool(bool v);
    void Null();

    // Shorthands for a member: Key(name) and the value.
    void Member(std::string_view name, std::string_view utf8) { Key(name), String(utf8); }
    void Member(std::string_view name, const char* utf8) { Key(name), String(utf8); }
    void Member(std::string_view name, const std::string& utf8) { Key(name), String(utf8); }
    void Member(std::string_view name, double v) { Key(name), Number(v); }
    void Member(std::string_view name, int32_t v) { Key(name), Integer(v); }
    void Member(std::string_view name, int64_t v) { Key(name), Integer(v); }
    void Member(std::string_view name, bool v) { Key(name), Bool(v); }

    /// The text of a JSON string literal for `utf8`, quotes included.
    static std::string Quote(std::string_view utf8);

private:
    void BeforeValue();
    void NewLine();

    std::ostream& m_out;
    // One entry per open object or array: whether it has members yet, and whether it is
    // written on one line.
    std::vector<bool> m_hasMembers;
    std::vector<bool> m_inline;
    bool m_afterKey = false;
};
