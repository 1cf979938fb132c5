// libmicrohttpd, where the system loads it on first use (microhttpd_posix.cpp)
// rather than with the program: mapping it, and the TLS libraries under it,
// would delay the first frame, and the live view opens after that, if at all.
#pragma once

namespace live::httpd {

// The library's name as the loader knows it (its soname, from the build).
// A test names one that is not there, before the view first opens.
extern const char* soname;

}  // namespace live::httpd
