#include "model/SegmentPresets.h"

#include "model/Archive.h"
#include "model/RgbColor.h"
#include "model/Segment.h"
#include "model/SegmentNoise.h"
#include "model/SegmentTone.h"
#include "model/VarnuDoc.h"
#include "model/WriteTarget.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

const char* const kExtension = ".vsxp";
constexpr size_t kExtensionLength = 5;
// The longest file name the usual Linux file systems accept.
constexpr size_t kMaxFileNameBytes = 255;

// Names become part of a file name: a "/" would leave the folder and a NUL would cut the name.
bool IsSafeName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

// Everything needed to put a segment back exactly as it was if reading a preset into it fails
// halfway: its record as the current version writes it, plus the fields that record does not
// carry or that reading it recomputes.
struct SegmentSnapshot {
    std::vector<uint8_t> record;
    std::string name;
    std::string note;
    double mediaSeconds = 0.0;
    double trimStartSeconds = 0.0;
    double trimEndSeconds = 0.0;
    int32_t tuneToMusic = 0;
    // A full copy of the settings: reading a record back normalises some of them (the music
    // "Performers" range and mode), so the copy puts them back exactly.
    std::unique_ptr<CSegment> copy;
};

int32_t* TuneToMusicOf(CSegment& segment) {
    if (auto* tone = dynamic_cast<CSegmentTone*>(&segment))
        return &tone->m_tuneToMusic;
    if (auto* noise = dynamic_cast<CSegmentNoise*>(&segment))
        return &noise->m_tuneToMusic;
    return nullptr;
}

SegmentSnapshot TakeSnapshot(CSegment& segment) {
    SegmentSnapshot s;
    CArchive ar;
    segment.Serialize(ar);
    s.record = ar.TakeBytes();
    s.name = segment.m_name;
    s.note = segment.m_note;
    s.mediaSeconds = segment.m_mediaSeconds;
    s.trimStartSeconds = segment.m_trimStartSeconds;
    s.trimEndSeconds = segment.m_trimEndSeconds;
    if (int32_t* tune = TuneToMusicOf(segment))
        s.tuneToMusic = *tune;
    s.copy = CreateSegment(segment.m_kind);
    if (s.copy)
        s.copy->CopyFrom(segment);
    return s;
}

void RestoreSnapshot(CSegment& segment, const SegmentSnapshot& s, int sessionSeconds,
                     int sampleRate) {
    CArchive ar(s.record);
    ar.SetFileVersion(CVarnuDoc::kFileVersion);
    ar.SetMediaContext(sessionSeconds, sampleRate);
    try {
        segment.Serialize(ar);
    } catch (const std::exception&) {
        // Our own record of the current version always reads back; nothing more can be done.
    }
    if (s.copy)
        segment.CopyFrom(*s.copy);
    segment.m_name = s.name;
    segment.m_note = s.note;
    segment.m_mediaSeconds = s.mediaSeconds;
    segment.m_trimStartSeconds = s.trimStartSeconds;
    segment.m_trimEndSeconds = s.trimEndSeconds;
    if (int32_t* tune = TuneToMusicOf(segment))
        *tune = s.tuneToMusic;
}

// File versions whose segment records this reader knows (the same range as session files).
bool IsReadableVersion(int32_t version) {
    if (version > CVarnuDoc::kFileVersion || version < 500)
        return false;
    return version < 6000 || version > 6026;
}

} // namespace

CSegmentPresets::CSegmentPresets(std::string folder) : m_folder(std::move(folder)) {
    for (int32_t kind = 0; kind < kSegmentKindCount; ++kind)
        m_categories.push_back(KindName(kind));
    m_lists.resize(m_categories.size());
    m_files.resize(m_categories.size());
}

void CSegmentPresets::SetFolder(const std::string& folder) {
    m_folder = folder;
    Reload();
}

void CSegmentPresets::SetCategories(std::vector<std::string> categories) {
    m_categories = std::move(categories);
    Reload();
}

std::string CSegmentPresets::CategoryOf(int32_t kind) const {
    if (kind < 0 || kind >= static_cast<int32_t>(m_categories.size()))
        return {};
    return m_categories[kind];
}

void CSegmentPresets::SetMediaContext(int sessionSeconds, int sampleRate) {
    m_sessionSeconds = sessionSeconds;
    m_sampleRate = sampleRate;
}

std::vector<std::string>* CSegmentPresets::ListOf(int32_t kind) {
    if (kind < 0 || kind >= static_cast<int32_t>(m_lists.size()))
        return nullptr;
    return &m_lists[kind];
}

const std::vector<std::string>& CSegmentPresets::GetNames(int32_t kind) const {
    static const std::vector<std::string> kNone;
    if (kind < 0 || kind >= static_cast<int32_t>(m_lists.size()))
        return kNone;
    return m_lists[kind];
}

int CSegmentPresets::Find(int32_t kind, const std::string& name) const {
    const std::vector<std::string>& names = GetNames(kind);
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string CSegmentPresets::FileName(const std::string& category, const std::string& name) {
    std::string file = "[" + category + "]";
    if (!name.empty())
        file += " " + name;
    return file + kExtension;
}

bool CSegmentPresets::ParseFileName(const std::string& fileName, std::string& category,
                                    std::string& name) {
    if (fileName.empty() || fileName[0] != '[')
        return false;
    size_t close = fileName.find(']');
    if (close == std::string::npos)
        return false;
    // The name starts two characters after the bracket, whatever the first of them is.
    size_t from = close + 2;
    if (from > fileName.size())
        return false;
    std::string rest = fileName.substr(from);
    if (rest.size() < kExtensionLength ||
        rest.compare(rest.size() - kExtensionLength, kExtensionLength, kExtension) != 0)
        return false;
    category = fileName.substr(1, close - 1);
    name = rest.substr(0, rest.size() - kExtensionLength);
    return true;
}

bool CSegmentPresets::IsListableName(int32_t kind, const std::string& name) const {
    std::string category = CategoryOf(kind);
    if (name.empty() || category.empty() || !IsSafeName(name))
        return false;
    std::string file = FileName(category, name);
    if (file.size() > kMaxFileNameBytes)
        return false;
    std::string parsedCategory, parsedName;
    return ParseFileName(file, parsedCategory, parsedName) && parsedCategory == category &&
           parsedName == name;
}

std::string CSegmentPresets::FilePath(int32_t kind, const std::string& name) const {
    std::string category = CategoryOf(kind);
    if (category.empty())
        return {};
    return m_folder + "/" + FileName(category, name);
}

void CSegmentPresets::Reload() {
    m_lists.assign(m_categories.size(), {});
    m_files.assign(m_categories.size(), {});
    std::error_code ec;
    std::filesystem::directory_iterator it(m_folder, ec);
    if (ec)
        return;
    // Per kind: (name, file name) in name order, then by file name so the choice is stable.
    std::vector<std::vector<std::pair<std::string, std::string>>> found(m_categories.size());
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec)
            break;
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        std::string category, name;
        std::string file = it->path().filename().string();
        if (!ParseFileName(file, category, name) || name.empty())
            continue;
        auto c = std::find(m_categories.begin(), m_categories.end(), category);
        if (c == m_categories.end())
            continue;
        found[c - m_categories.begin()].emplace_back(std::move(name), std::move(file));
    }
    // Directory order differs between file systems; the lists are shown sorted.
    for (size_t kind = 0; kind < found.size(); ++kind) {
        std::sort(found[kind].begin(), found[kind].end());
        for (auto& [name, file] : found[kind]) {
            // "[Tone]Calm.vsxp" and "[Tone] alm.vsxp" both read as "alm"; list it once. The
            // entry keeps the file it came from, so that it can still be applied, renamed and
            // removed although its name does not lead back to that file.
            if (!m_lists[kind].empty() && m_lists[kind].back() == name)
                continue;
            m_lists[kind].push_back(std::move(name));
            m_files[kind].push_back(std::move(file));
        }
    }
}

std::string CSegmentPresets::ListedPath(int32_t kind, const std::string& name) const {
    const int index = Find(kind, name);
    if (index < 0 || static_cast<size_t>(kind) >= m_files.size() ||
        static_cast<size_t>(index) >= m_files[kind].size())
        return FilePath(kind, name);
    return m_folder + "/" + m_files[kind][index];
}

bool CSegmentPresets::Save(int32_t kind, const std::string& name, CSegment& segment) {
    if (!IsSafeName(name))
        return false;
    return SaveTo(kind, FilePath(kind, name), segment);
}

bool CSegmentPresets::SaveTo(int32_t kind, const std::string& path, CSegment& segment) {
    std::string category = CategoryOf(kind);
    if (category.empty() || segment.m_kind != kind)
        return false;
    CArchive ar;
    ar.WriteInt32(kMagic);
    ar.WriteInt32(CVarnuDoc::kFileVersion);
    ar.WriteString(category);
    segment.Serialize(ar);
    std::error_code ec;
    std::filesystem::create_directories(m_folder, ec);
    return WriteFileAtomically(path, ar.Bytes());
}

bool CSegmentPresets::Load(int32_t kind, const std::string& name, CSegment& segment) {
    std::string category = CategoryOf(kind);
    if (category.empty() || !IsSafeName(name) || segment.m_kind != kind)
        return false;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(ListedPath(kind, name), bytes, kMaxPresetFileBytes))
        return false;
    CArchive ar(std::move(bytes));
    ar.SetMediaContext(m_sessionSeconds, m_sampleRate);
    int32_t version = 0;
    try {
        if (ar.ReadInt32() != kMagic)
            return false;
        version = ar.ReadInt32();
        if (!IsReadableVersion(version))
            return false;
        if (ar.ReadString() != category)
            return false;
    } catch (const CArchiveException&) {
        return false;
    }

    // The segment record is read straight into the segment; a file that ends or breaks
    // halfway must not leave it half overwritten.
    SegmentSnapshot before = TakeSnapshot(segment);
    const double start = segment.m_start;
    const double end = segment.m_end;
    ar.SetFileVersion(version);
    try {
        segment.Serialize(ar);
    } catch (const std::exception&) {
        RestoreSnapshot(segment, before, m_sessionSeconds, m_sampleRate);
        return false;
    }
    if (version < 6000)
        segment.m_colour = HslToRgb(KindHue(kind), 0.7, 0.48);
    segment.m_start = start;
    segment.m_end = end;
    return true;
}

bool CSegmentPresets::Add(int32_t kind, const std::string& name, CSegment& segment) {
    if (!IsListableName(kind, name) || Find(kind, name) >= 0)
        return false;
    if (!Save(kind, name, segment))
        return false;
    ListOf(kind)->push_back(name);
    m_files[kind].push_back(FileName(CategoryOf(kind), name));
    return true;
}

bool CSegmentPresets::Remove(int32_t kind, const std::string& name) {
    int index = Find(kind, name);
    if (index < 0)
        return false;
    const std::string path = ListedPath(kind, name);
    std::vector<std::string>* list = ListOf(kind);
    list->erase(list->begin() + index);
    m_files[kind].erase(m_files[kind].begin() + index);
    return std::remove(path.c_str()) == 0;
}

bool CSegmentPresets::Rename(int32_t kind, const std::string& oldName, const std::string& newName) {
    int index = Find(kind, oldName);
    if (index < 0 || !IsListableName(kind, newName) || Find(kind, newName) >= 0)
        return false;
    std::string target = FilePath(kind, newName);
    // Never replace a file that is there but not listed, not even one that appears meanwhile.
    if (!RenameNoReplace(ListedPath(kind, oldName), target))
        return false;
    (*ListOf(kind))[index] = newName;
    m_files[kind][index] = FileName(CategoryOf(kind), newName);
    return true;
}

bool CSegmentPresets::Update(int32_t kind, const std::string& name, CSegment& segment) {
    if (Find(kind, name) < 0)
        return false;
    return SaveTo(kind, ListedPath(kind, name), segment);
}
