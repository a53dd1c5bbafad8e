/*
 * Carries out the end-of-recording commands on the recorded file, which is given as a folder and a
 * name. Run stops playback through the host, then opens the editor, hands the file to the session
 * editor, shows the folder, or deletes the file; its result says whether the dialog closes.
 * MoveToFolder moves the file without replacing a file already there and, on success, updates the
 * folder so that Path follows the file.
 */
#include "media/recorder/RecorderEnd.h"

#include "model/MessageBox.h"
#include "model/SessionEditor.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

RecorderEnd::RecorderEnd(CSessionEditor& editor, IRecorderEndHost& host, std::string folder,
                         std::string name)
    : m_editor(editor), m_host(host), m_folder(std::move(folder)), m_name(std::move(name)) {}

std::string RecorderEnd::Path() const {
    if (m_folder.empty())
        return m_name;
    // The separator is added only when the folder does not already end in one.
    return m_folder.back() == '/' ? m_folder + m_name : m_folder + "/" + m_name;
}

bool RecorderEnd::Run(int command) {
    // Every command stops playback first, before the file is used.
    m_host.StopPlaying();
    switch (command) {
    case Edit:
        m_host.OpenInEditor(Path());
        // The dialog stays open after editing, so another choice can follow.
        return false;
    case AddToSegment:
    case AddNewVoiceTrack:
    case AddNewExternalTrack: {
        // The three "add" commands differ only in the action handed to the session editor.
        const RecordedFileAction action = command == AddToSegment ? RecordedFileAction::AddToSegment
                                          : command == AddNewVoiceTrack
                                              ? RecordedFileAction::NewVoiceTrack
                                              : RecordedFileAction::NewExternalTrack;
        if (!m_editor.RecordedFile(action, Path()))
            return false; // the editor told why; the dialog stays
        m_host.SessionChanged();
        return true;
    }
    case OpenFolder:
        m_host.ShowInFolder(m_folder, m_name);
        return false;
    case DeleteAndFinish: {
        std::error_code error;
        // With the error_code overload, remove returns false both for a missing file and for a
        // failed removal; both cases show the failure message.
        const bool removed = std::filesystem::remove(Path(), error);
        if (removed)
            ShowMessage(kCaption, "Recorded file was deleted.", {}, MessageIcon::Information,
                        MB_OK);
        else
            ShowMessage(kCaption, "Failed to delete the recorded file.", {},
                        MessageIcon::Exclamation, MB_OK);
        return true;
    }
    case Finish:
        return true;
    default:
        return false;
    }
}

bool RecorderEnd::MoveToFolder(const std::string& destination) {
    m_host.StopPlaying();
    std::string folder = destination;
    // Trailing slashes are trimmed, but a lone "/" is kept.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && MoveFileNoReplace(Path(), folder + "/" + m_name)) {
        // The folder changes only after a successful move, so Path keeps naming the file wherever
        // it is.
        m_folder = folder;
        ShowMessage(kCaption, "The file was moved successfully.", {}, MessageIcon::Information,
                    MB_OK);
        return true;
    }
    ShowMessage(kCaption, "Failed to move the sound file.",
                "Please check if a file with the same name already exists in the target folder.",
                MessageIcon::Exclamation, MB_OK);
    return false;
}

bool RecorderEnd::MoveFileNoReplace(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (from.empty() || to.empty() || !fs::is_regular_file(from, error))
        return false;
    // When `to` does not exist, equivalent returns false with the error set, so the usual case
    // goes on to the rename.
    if (fs::equivalent(from, to, error))
        return false;
    // RENAME_NOREPLACE makes the rename fail with EEXIST instead of overwriting an existing
    // target.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL means the file system does not support the flag; link also fails when the target
    // exists, so replacing is still refused.
    if (errno == EINVAL && ::link(from.c_str(), to.c_str()) == 0) {
        // A file system without the no-replace rename: a hard link refuses an existing target.
        ::unlink(from.c_str());
        return true;
    }
    if (errno != EXDEV)
        return false; // EEXIST among others: nothing was touched
    // Another file system: copy (refusing an existing target), then remove the original.
    if (!fs::copy_file(from, to, fs::copy_options::none, error)) {
        // On file_exists the target is someone else's file and is kept; any other failure removes
        // the partial copy.
        if (error != std::errc::file_exists)
            fs::remove(to, error);
        return false;
    }
    // The original is removed only after copy_file has succeeded.
    fs::remove(from, error);
    return true;
}
