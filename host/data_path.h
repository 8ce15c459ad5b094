// The data-path rule that the image, font and sound loaders share.
#pragma once

#include "runtime/text.h"

// A URL-like path ("talvex://data/x.png") or one starting with "./" or "/"
// is used as it is; any other path is taken as a name in the data directory
// and gets the prefix "talvex://data/".
String FixDataPath(const String& path);
