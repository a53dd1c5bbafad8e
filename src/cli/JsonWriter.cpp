/*
 * Builds each document as a tree before printing it. BeginObject or BeginArray pushes an empty
 * container onto m_open together with the pending key. Each value is attached to the innermost
 * open container, under m_key when that container is an object. End pops the container and
 * attaches it to its parent in the same way. When m_open is empty the finished value is printed,
 * so nothing reaches the stream until the outermost container closes. Every Begin needs a matching
 * End, and End needs an open container.
 */
#include "cli/JsonWriter.h"

#include <cmath>

std::string CJsonWriter::Dump(const nlohmann::ordered_json& document) {
    return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void CJsonWriter::Add(nlohmann::ordered_json value) {
    if (m_open.empty()) {
        // A lone value is a whole document.
        m_out << Dump(value) << '\n';
        return;
    }
    nlohmann::ordered_json& parent = m_open.back().value;
    if (parent.is_object())
        parent[m_key] = std::move(value);
    else
        parent.push_back(std::move(value));
    // A key serves exactly one value; the next member needs its own Key call.
    m_key.clear();
}

void CJsonWriter::Key(std::string_view name) {
    m_key.assign(name);
}

void CJsonWriter::BeginObject() {
    // The pending key moves into the Open entry and stays there until End restores it, so members
    // written inside the container cannot overwrite it.
    m_open.push_back({nlohmann::ordered_json::object(), std::move(m_key)});
    m_key.clear();
}

void CJsonWriter::BeginArray() {
    m_open.push_back({nlohmann::ordered_json::array(), std::move(m_key)});
    m_key.clear();
}

void CJsonWriter::End() {
    Open done = std::move(m_open.back());
    m_open.pop_back();
    // The key goes back before Add so the finished container lands under the name it was opened
    // with.
    m_key = std::move(done.key);
    Add(std::move(done.value));
}

void CJsonWriter::EndObject() {
    End();
}

void CJsonWriter::EndArray() {
    End();
}

void CJsonWriter::String(std::string_view utf8) {
    Add(std::string(utf8));
}

void CJsonWriter::Number(double v) {
    // NaN and both infinities have no JSON form, so they become null.
    if (!std::isfinite(v)) {
        Add(nullptr);
        return;
    }
    // Whole numbers print without a fraction ("1200", not "1200.0"); the rest as the shortest
    // text that reads back as the same double.
    constexpr double kExact = 9007199254740992.0; // 2^53
    // 1200.0 is written as the integer 1200, while 0.5 stays a double. -0.0 stays a double so its
    // sign survives. Values above 2^53 in size also stay doubles, which keeps the int64 cast exact
    // and in range; 1e300, for example, is written as a double.
    if (v == std::trunc(v) && std::fabs(v) <= kExact && !(v == 0.0 && std::signbit(v)))
        Add(static_cast<std::int64_t>(v));
    else
        Add(v);
}

void CJsonWriter::Integer(int64_t v) {
    Add(v);
}

void CJsonWriter::Bool(bool v) {
    Add(v);
}

void CJsonWriter::Null() {
    Add(nullptr);
}
