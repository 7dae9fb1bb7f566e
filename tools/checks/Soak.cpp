// soak: many scene loads in one process, drawn through an offscreen GL
// context, and what the process holds after them.
//
//   soak [--loads N] [--from N] [--frames N] [--every N] [--rss-margin PERCENT]
//
// Loads the nine scenes in build-list order again and again (each level
// scene on the stage before the last one of its environment, from stage 20
// down, so every environment's stages come round), runs --frames drawn
// frames in each (default 5), and measures after load --from (default 19)
// and after the last load (default 1000; the same scene as load --from):
// resident memory once freed memory went back to the system, the heap in use,
// the GL textures, buffers and programs alive, the AL sources alive. --every
// N prints the figures every N loads after --from too. Exit status 0 when
// every count after the last load is at most 1 % (rounded down) above the
// one after load --from and the resident memory at most --rss-margin % above
// (default 15: it swings by about a tenth from load to load of one scene,
// with no trend), 1 otherwise, 2 for a bad command line.

#include <AL/al.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/GameRuntime.h"
#include "content/GameScenes.h"
#include "content/LevelScenes.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Gl.h"
#include "platform/window/GlWindow.h"
#include "session/PrefKeys.h"

namespace rr {
namespace {

struct Figures {
  long rssKb = 0;
  long heapKb = 0;  // in use by the allocator: what a leak grows (RSS also keeps freed pages)
  long textures = 0, buffers = 0, programs = 0;
  long sources = 0;
};

long residentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// GL names are handed out just above the highest one alive: every live name
// is below a freshly made one.
template <class Gen, class Del, class Is>
long countNames(Gen gen, Del del, Is is) {
  GLuint top = 0;
  gen(&top);
  long n = 0;
  for (GLuint id = 1; id < top + 64; ++id)
    if (id != top && is(id)) ++n;
  del(&top);
  return n;
}

Figures measure(AudioSystem* audio) {
  Figures f;
  malloc_trim(0);  // freed memory goes back to the system: RSS is then what is in use
  f.rssKb = residentKb();
  const struct mallinfo2 heap = mallinfo2();
  f.heapKb = static_cast<long>((heap.uordblks + heap.hblkhd) / 1024);
  f.textures = countNames(
      [](GLuint* t) {
        glGenTextures(1, t);
        glBindTexture(GL_TEXTURE_2D, *t);
      },
      [](GLuint* t) { glDeleteTextures(1, t); },
      [](GLuint id) { return glIsTexture(id) == GL_TRUE; });
  f.buffers = countNames(
      [](GLuint* b) {
        glGenBuffers(1, b);
        glBindBuffer(GL_ARRAY_BUFFER, *b);
      },
      [](GLuint* b) {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDeleteBuffers(1, b);
      },
      [](GLuint id) { return glIsBuffer(id) == GL_TRUE; });
  f.programs =
      countNames([](GLuint* p) { *p = glCreateProgram(); }, [](GLuint* p) { glDeleteProgram(*p); },
                 [](GLuint id) { return glIsProgram(id) == GL_TRUE; });
  if (audio && audio->makeCurrent()) {
    const unsigned probe = audio->createSource();
    // Sources are numbered in blocks from 1; search well past the newest.
    for (ALuint id = 1; id < std::max(probe, 1u) + 4096; ++id)
      if (id != probe && alIsSource(id)) ++f.sources;
    audio->deleteSource(probe);
  }
  return f;
}

void print(const char* when, int load, const Figures& f) {
  std::printf(
      "%-6s load %5d: RSS %7ld KB, heap %7ld KB, textures %4ld, buffers %4ld, programs %3ld, AL "
      "sources %3ld\n",
      when, load, f.rssKb, f.heapKb, f.textures, f.buffers, f.programs, f.sources);
}

bool within(long later, long early, const char* what, long percent = 1) {
  const long allowed = early + early * percent / 100;
  if (later <= allowed) return true;
  std::printf("  %s grew from %ld to %ld (more than %ld %%)\n", what, early, later, percent);
  return false;
}

int usage(const std::string& what) {
  std::cerr << "soak: " << what
            << "\nusage: soak [--loads N] [--from N] [--frames N] [--every N] [--rss-margin "
               "PERCENT]\n";
  return 2;
}

int run(int argc, char** argv) {
  int loads = 1000, from = 19, frames = 5, every = 0, rssMargin = 15;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool more = i + 1 < argc;
    int* target = a == "--loads"        ? &loads
                  : a == "--from"       ? &from
                  : a == "--frames"     ? &frames
                  : a == "--every"      ? &every
                  : a == "--rss-margin" ? &rssMargin
                                        : nullptr;
    if (!target || !more) return usage("unknown option " + a);
    *target = std::atoi(argv[++i]);
  }
  const int scenes = static_cast<int>(kBuildList.size());
  if (from < 1 || loads <= from || (loads - from) % scenes != 0)
    return usage("--loads must be --from plus a multiple of " + std::to_string(scenes) +
                 " (the same scene)");
  std::string error;
  std::unique_ptr<GlContext> gl = GlContext::create(640, 360, &error);
  if (!gl) {
    std::cerr << "soak: no offscreen GL context: " << error << "\n";
    return 1;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "ramprider-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return usage("cannot make a temporary data folder");
  AppOptions options;
  options.headless = true;
  options.gl = true;
  options.dataDir = pattern;
  bool ok = true;
  {
    GameRuntime runtime(options);
    Engine& engine = runtime.engine();
    engine.setScreen(gl->size());
    Preferences& prefs = runtime.prefs();
    Figures early;
    // Stages from the last (the largest) down, so the first round already
    // meets the most a stage needs.
    std::vector<int> nextStage(keys::kEnvironmentCount, 20);
    for (int load = 1; load <= loads; ++load) {
      const std::string_view scene = kBuildList[static_cast<size_t>(load - 1) % kBuildList.size()];
      for (int e = 0; e < keys::kEnvironmentCount; ++e)
        if (keys::environmentScene(e) == scene) {
          prefs.setInt(keys::kMyLevel, e);
          prefs.setInt(keys::kMyStage, nextStage[static_cast<size_t>(e)]);
          nextStage[static_cast<size_t>(e)] = (nextStage[static_cast<size_t>(e)] + 20) % 21;
        }
      const int before = engine.scenes().loadsCompleted();
      engine.scenes().load(std::string(scene));
      for (int f = 0; f < 600 && engine.scenes().loadsCompleted() == before; ++f)
        engine.frame(1.0 / 60);
      for (int f = 0; f < frames; ++f) engine.frame(1.0 / 60);
      if (load == from || load == loads ||
          (every > 0 && load > from && (load - from) % every == 0)) {
        const Figures now = measure(engine.system<AudioSystem>());
        print(load == from ? "from" : load == loads ? "last" : "", load, now);
        if (load == from) early = now;
        if (load == loads) {
          ok = within(now.rssKb, early.rssKb, "RSS", rssMargin) && ok;
          ok = within(now.textures, early.textures, "GL textures") && ok;
          ok = within(now.buffers, early.buffers, "GL buffers") && ok;
          ok = within(now.programs, early.programs, "GL programs") && ok;
          ok = within(now.sources, early.sources, "AL sources") && ok;
        }
        std::fflush(stdout);
      }
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  std::printf("%d loads: %s\n", loads, ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}

}  // namespace
}  // namespace rr

int main(int argc, char** argv) {
  return rr::run(argc, argv);
}
