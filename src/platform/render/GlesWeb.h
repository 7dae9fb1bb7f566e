#pragma once
// The browser's GL: WebGL2, which is OpenGL ES 3.0. Declares the entry
// points and answers the two context questions the desktop asks its loader.

#include <GLES3/gl3.h>

inline bool epoxy_is_desktop_gl() { return false; }
inline int epoxy_gl_version() { return 30; }
