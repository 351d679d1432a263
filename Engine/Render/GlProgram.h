#pragma once
// LinkProgram: compiles and links a GL program from GLSL sources (internal to Engine/Render's GL
// backend).

#include <string>

namespace Engine::detail {

// The program's GL name; 0 when a stage does not compile or the program does not link, with the
// info log in an error line naming `label`.
unsigned LinkProgram(const std::string& vertex, const std::string& fragment, const std::string& label);

}  // namespace Engine::detail
