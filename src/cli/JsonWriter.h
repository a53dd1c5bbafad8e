#pragma once
// A streaming front for the command line tool's JSON output over nlohmann-json: objects,
// arrays, strings, numbers, booleans and null, indented two spaces, members in the order they
// were written. The document is printed when its outermost object or array ends. Strings are
// taken as UTF-8; anything that is not valid UTF-8 (lone UTF-16 surrogates kept from a file,
// for example) becomes U+FFFD through the library's replacement handler, so the output is
// always valid JSON. Numbers that are not finite are written as null. One thread.

#include <nlohmann/json.hpp>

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
    /// An array of short values (numbers); written like any other array.
    void BeginInlineArray() { BeginArray(); }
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

    /// The text of `document` as this writer prints it (no trailing line break).
    static std::string Dump(const nlohmann::ordered_json& document);

private:
    void Add(nlohmann::ordered_json value);
    void End();

    std::ostream& m_out;
    // The open objects and arrays, outermost first, each with the key it goes under.
    struct Open {
        nlohmann::ordered_json value;
        std::string key;
    };
    std::vector<Open> m_open;
    std::string m_key;
};
