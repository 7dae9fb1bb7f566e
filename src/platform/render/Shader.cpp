/*
 * Keeps shader sources by name and turns them into linked GL programs. Registering touches no GL:
 * add scans both stages for uniform names and stores the result in one process-wide map, which
 * find reads after making sure the built-ins are there. GlProgram::build later compiles a stored
 * source, adapting its version line on desktop GL, links it and caches the uniform locations that
 * location looks up. A program is freed only by an explicit destroy, since GlProgram has no
 * destructor.
 */
#include "platform/render/Shader.h"

#include <regex>
#include <vector>

namespace rr {

void registerBuiltinShaders();

namespace {
std::map<std::string, ShaderSource, std::less<>>& library() {
  static std::map<std::string, ShaderSource, std::less<>> lib;
  return lib;
}

// Main thread only. The flag is set first so that the built-ins' own add() calls return at once.
void ensureBuiltins() {
  static bool done = false;
  if (done) return;
  done = true;
  registerBuiltinShaders();
}

// Captures the word after the type, skipping a precision qualifier: "uniform highp mat4 u_model;"
// yields u_model. For an array the match stops before the bracket.
void collectUniforms(const std::string& src, std::set<std::string, std::less<>>& out) {
  static const std::regex re(R"(uniform\s+(?:(?:lowp|mediump|highp)\s+)?\w+\s+(\w+))");
  for (auto it = std::sregex_iterator(src.begin(), src.end(), re); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
}

// Returns 0 on failure, which is never a valid shader name, so build can test the result directly.
GLuint compile(GLenum type, const std::string& src, std::string* error) {
  const GLuint s = glCreateShader(type);
  // An ES 3.0 context (the browser's) takes the sources as they are.
  const std::string forContext = epoxy_is_desktop_gl() ? ShaderLibrary::toDesktop(src) : src;
  const char* text = forContext.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetShaderInfoLog(s, len, nullptr, log.data());
    if (error) *error = (type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

void ShaderLibrary::add(std::string name, std::string vertex, std::string fragment) {
  // Built-ins go in first, so a caller's shader of the same name replaces the built-in instead of
  // being overwritten by it later.
  ensureBuiltins();
  ShaderSource src{std::move(vertex), std::move(fragment), {}};
  collectUniforms(src.vertex, src.uniforms);
  collectUniforms(src.fragment, src.uniforms);
  library()[std::move(name)] = std::move(src);
}

const ShaderSource* ShaderLibrary::find(std::string_view name) {
  ensureBuiltins();
  auto it = library().find(name);
  // Map nodes stay put, so this pointer survives later add calls; re-adding the same name changes
  // the contents behind it.
  return it == library().end() ? nullptr : &it->second;
}

std::string ShaderLibrary::toDesktop(std::string_view source) {
  constexpr std::string_view kEs = "#version 300 es";
  std::string out(source);
  const size_t at = out.find(kEs);
  if (at != std::string::npos) out.replace(at, kEs.size(), "#version 330 core");
  return out;
}

std::optional<GlProgram> GlProgram::build(const ShaderSource& source, std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, source.vertex, error);
  if (!vs) return std::nullopt;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment, error);
  if (!fs) {
    glDeleteShader(vs);
    return std::nullopt;
  }
  GlProgram p;
  p.id_ = glCreateProgram();
  glAttachShader(p.id_, vs);
  glAttachShader(p.id_, fs);
  const char* attributes[] = {"a_position", "a_normal", "a_uv", "a_color"};
  // Attribute locations take effect only at link time, so they must be bound before glLinkProgram.
  for (GLuint i = 0; i < 4; ++i) glBindAttribLocation(p.id_, i, attributes[i]);
  glLinkProgram(p.id_);
  // Shaders still attached are only marked here; GL frees them along with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p.id_, GL_INFO_LOG_LENGTH, &len);
    std::string log(static_cast<size_t>(std::max(len, 1)), '\0');
    glGetProgramInfoLog(p.id_, len, nullptr, log.data());
    if (error) *error = "link: " + log;
    glDeleteProgram(p.id_);
    return std::nullopt;
  }
  GLint count = 0;
  glGetProgramiv(p.id_, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p.id_, static_cast<GLuint>(i), sizeof name, &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    // GL reports an array as "name[0]"; cutting at the bracket lets callers look it up by its bare
    // name.
    if (const size_t bracket = n.find('['); bracket != std::string::npos) n.resize(bracket);
    p.locations_[n] = glGetUniformLocation(p.id_, n.c_str());
  }
  return p;
}

GLint GlProgram::location(std::string_view name) const {
  auto it = locations_.find(name);
  return it == locations_.end() ? -1 : it->second;
}

// Copies share the same GL id, and only this object's id is zeroed, so one owner should call it.
void GlProgram::destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
}

}  // namespace rr
