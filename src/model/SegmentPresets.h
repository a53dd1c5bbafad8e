#pragma once
// The segment preset store: named copies of a segment's settings kept as ".vsxp" files in the
// user's "My Presets" folder, listed per category (the track type names, indexed by kind). The
// same files with an empty name are the segment clipboard behind copy and paste. The folder is
// handed in by the caller (the services layer knows where the user data lives). UI thread only.

#include "model/SegmentKind.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CSegment;

class CSegmentPresets {
public:
    static constexpr int32_t kMagic = 0x043438E1;
    /// Preset files larger than this are refused unread.
    static constexpr size_t kMaxPresetFileBytes = size_t(64) << 20;

    /// A store over `folder` with the seven track type names as categories; call Reload to list
    /// the presets already there.
    explicit CSegmentPresets(std::string folder = {});

    /// Changes the folder and reloads.
    void SetFolder(const std::string& folder);
    const std::string& GetFolder() const { return m_folder; }

    /// Replaces the category list (index = segment kind), then reloads.
    void SetCategories(std::vector<std::string> categories);
    const std::vector<std::string>& GetCategories() const { return m_categories; }
    /// The category name of a kind, empty when there is none.
    std::string CategoryOf(int32_t kind) const;

    /// Session length and sample rate handed to segments that measure their media while a
    /// preset is read into them.
    void SetMediaContext(int sessionSeconds, int sampleRate);

    /// Empties every list, then lists each ".vsxp" file of the folder whose name parses and
    /// whose category is known, in name order.
    void Reload();
    /// The preset names of a kind (an empty list for an unknown kind).
    const std::vector<std::string>& GetNames(int32_t kind) const;
    /// Index of `name` in the kind's list (exact comparison), or -1.
    int Find(int32_t kind, const std::string& name) const;

    /// Writes the segment as the preset `name` of the kind (creating or replacing the file; the
    /// empty name is the clipboard). Returns false when it could not be written.
    bool Save(int32_t kind, const std::string& name, CSegment& segment);
    /// Reads the preset into the segment, which keeps its start and end. On any failure the
    /// segment is left exactly as it was.
    bool Load(int32_t kind, const std::string& name, CSegment& segment);
    /// Saves a new preset and lists it. Refuses names that are already listed or that could not
    /// be listed again from their file name (empty, or holding "/" or a NUL).
    bool Add(int32_t kind, const std::string& name, CSegment& segment);
    /// Unlists the preset and deletes its file; true only when the file was deleted.
    bool Remove(int32_t kind, const std::string& name);
    /// Renames a listed preset and its file. Refuses a new name that is listed, unlistable, or
    /// whose file already exists.
    bool Rename(int32_t kind, const std::string& oldName, const std::string& newName);
    /// Saves over a listed preset.
    bool Update(int32_t kind, const std::string& name, CSegment& segment);

    /// Full path of the preset file of a kind and name (empty for an unknown kind).
    std::string FilePath(int32_t kind, const std::string& name) const;
    /// "[" + category + "]", then " " + name when the name is not empty, then ".vsxp".
    static std::string FileName(const std::string& category, const std::string& name);
    /// Splits a file name (without folder) into category and name; false when it does not parse.
    static bool ParseFileName(const std::string& fileName, std::string& category,
                              std::string& name);
    /// Whether a preset of this name can be stored and listed again from its file name.
    bool IsListableName(int32_t kind, const std::string& name) const;

private:
    std::vector<std::string>* ListOf(int32_t kind);
    /// The file a listed preset was read from (its name need not lead back to it); FilePath for
    /// a name that is not listed.
    std::string ListedPath(int32_t kind, const std::string& name) const;
    bool SaveTo(int32_t kind, const std::string& path, CSegment& segment);

    std::string m_folder;
    std::vector<std::string> m_categories;
    std::vector<std::vector<std::string>> m_lists;
    /// Per kind, the file name of each listed preset (same order as m_lists).
    std::vector<std::vector<std::string>> m_files;
    int m_sessionSeconds = 1200;
    int m_sampleRate = 44100;
};
