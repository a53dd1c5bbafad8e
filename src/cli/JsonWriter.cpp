#include "cli/JsonWriter.h"

#include <charconv>
#include <cmath>

namespace {

void AppendEscape(std::string& out, uint32_t unit) {
    static const char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(unit >> shift) & 0xF];
}

// Length of the UTF-8 sequence starting at s[i] and its code point; 0 when it is not valid
// UTF-8. Surrogates (the three-byte form of lone UTF-16 surrogates) are reported as such.
size_t Sequence(std::string_view s, size_t i, uint32_t& cp) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    size_t len = b < 0x80             ? 1
                 : (b & 0xE0) == 0xC0 ? 2
                 : (b & 0xF0) == 0xE0 ? 3
                 : (b & 0xF8) == 0xF0 ? 4
                                      : 0;
    if (len == 0 || i + len > s.size())
        return 0;
    cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    static const uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF)
        return 0;
    return len;
}

} // namespace

std::string CJsonWriter::Quote(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = 0;
        size_t len = Sequence(s, i, cp);
        if (len == 0) {
            AppendEscape(out, 0xFFFD);
            ++i;
            continue;
        }
        if (cp == '"' || cp == '\\') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp < 0x20 || cp == 0x7F || (cp >= 0xD800 && cp <= 0xDFFF)) {
            AppendEscape(out, cp);
        } else {
            out.append(s.substr(i, len));
        }
        i += len;
    }
    out += '"';
    return out;
}

void CJsonWriter::NewLine() {
    m_out << '\n';
    for (size_t i = 0; i < m_hasMembers.size(); ++i)
        m_out << "  ";
}

void CJsonWriter::BeforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMembers.empty()) {
        if (m_hasMembers.back())
            m_out << (m_inline.back() ? ", " : ",");
        m_hasMembers.back() = true;
        if (!m_inline.back())
            NewLine();
    }
}

void CJsonWriter::Key(std::string_view name) {
    BeforeValue();
    m_out << Quote(name) << ": ";
    m_afterKey = true;
}

void CJsonWriter::BeginObject() {
    BeforeValue();
    m_out << '{';
    m_hasMembers.push_back(false);
    m_inline.push_back(false);
}

void CJsonWriter::EndObject() {
    bool any = m_hasMembers.back();
    m_hasMembers.pop_back();
    m_inline.pop_back();
    if (any)
        NewLine();
    m_out << '}';
    if (m_hasMembers.empty())
        m_out << '\n';
}

void CJsonWriter::BeginArray() {
    BeforeValue();
    m_out << '[';
    m_hasMembers.push_back(false);
    m_inline.push_back(false);
}

void CJsonWriter::BeginInlineArray() {
    BeforeValue();
    m_out << '[';
    m_hasMembers.push_back(false);
    m_inline.push_back(true);
}

void CJsonWriter::EndArray() {
    bool any = m_hasMembers.back();
    bool oneLine = m_inline.back();
    m_hasMembers.pop_back();
    m_inline.pop_back();
    if (any && !oneLine)
        NewLine();
    m_out << ']';
    if (m_hasMembers.empty())
        m_out << '\n';
}

void CJsonWriter::String(std::string_view utf8) {
    BeforeValue();
    m_out << Quote(utf8);
}

void CJsonWriter::Number(double v) {
    BeforeValue();
    if (!std::isfinite(v)) {
        m_out << "null";
        return;
    }
    // The shortest text that reads back as the same double, independent of the locale.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    m_out.write(buffer, result.ptr - buffer);
}

void CJsonWriter::Integer(int64_t v) {
    BeforeValue();
    m_out << v;
}

void CJsonWriter::Bool(bool v) {
    BeforeValue();
    m_out << (v ? "true" : "false");
}

void CJsonWriter::Null() {
    BeforeValue();
    m_out << "null";
}
