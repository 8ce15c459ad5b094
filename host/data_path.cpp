/*
 * Prefixes plain names with the data directory's URL, leaving URL-like, dot-relative and absolute
 * paths unchanged.
 */
#include "host/data_path.h"

String FixDataPath(const String& path) {
    int scheme = path.Find(String(U":/"));
    bool url_like = scheme >= 0 && path.Find(String(U"/")) == scheme + 1;
    if (url_like || path.StartsWith(String(U"./")) || path.StartsWith(String(U"/"))) return path;
    return String(U"talvex://data/") + path;
}
