/*
 * Forwards length queries to the installed query, answering 0 without one or for an empty path.
 */
#include "model/MediaLength.h"

namespace {
IMediaLengthQuery* g_query = nullptr;
}

void SetMediaLengthQuery(IMediaLengthQuery* query) { g_query = query; }

double GetFileSeconds(const std::string& path) {
    if (path.empty() || !g_query)
        return 0.0;
    return g_query->FileSeconds(path);
}
