/*
 * Builds a default export file name from a session title, a format code and a broken-down time.
 */
#include "ui/frame/ExportNaming.h"

#include <cstdio>

std::string DefaultExportName(const std::string& title, int format, const std::tm& when) {
    std::string base = title;
    // Drops only the last extension and keeps a leading dot: "Mix.v1.vsx" becomes "Mix.v1", while
    // ".vsx" stays.
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    // Codes 1, 2 and 3 pick mp3, ogg and flac; any other value gives wav.
    const char* extension = format == 1   ? "mp3"
                            : format == 2 ? "ogg"
                            : format == 3 ? "flac"
                                          : "wav";
    char text[1024];
    // tm_year counts from 1900 and tm_mon from 0, hence the +1900 and +1.
    std::snprintf(text, sizeof text, "%s - %s %02d-%02d-%02d %02d-%02d-%02d.%s", base.c_str(),
                  "export", when.tm_year + 1900, when.tm_mon + 1, when.tm_mday, when.tm_hour,
                  when.tm_min, when.tm_sec, extension);
    return text;
}
