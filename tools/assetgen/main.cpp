// rr_assetgen OUTPUT_DIR [NAME...]
// Writes every generated sound, track and picture under OUTPUT_DIR
// (sounds/, music/, textures/). With names, writes only those assets.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "Catalog.h"
#include "Wav.h"

namespace fs = std::filesystem;
using namespace rr::assetgen;

namespace {

// Returns false if the write or the rename fails. The target's folder must already exist, since
// nothing here creates it.
bool writeBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // Write beside the target, then rename, so a build never sees half a file.
  const fs::path tmp = path.string() + ".tmp";
  {
    // The enclosing block closes the stream before the rename, so the file is no longer open when
    // it takes its final name.
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) return false;
  }
  // With an error code, a failed rename becomes a false return instead of an exception.
  std::error_code ec;
  fs::rename(tmp, path, ec);
  return !ec;
}

// Callback for the PNG writer; context is the byte vector main passes in. It appends, so the
// output may arrive in one piece or several.
void appendBytes(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  const auto* p = static_cast<const uint8_t*>(data);
  bytes->insert(bytes->end(), p, p + size);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: rr_assetgen OUTPUT_DIR [NAME...]\n");
    return 2;
  }
  const fs::path root = argv[1];
  // With only OUTPUT_DIR given, both ends of the range meet and the set is empty, which wanted()
  // takes as everything. Names match exactly, without folder or extension.
  const std::set<std::string> only(argv + 2, argv + argc);
  auto wanted = [&](const std::string& name) { return only.empty() || only.count(name) > 0; };
  for (const char* sub : {"sounds", "music", "textures"}) fs::create_directories(root / sub);

  // A failed write is counted and the loop moves on, so one bad file does not stop the rest.
  int failures = 0;
  for (const SoundAsset& asset : soundAssets()) {
    if (!wanted(asset.name)) continue;
    // The time printed covers generating, encoding and writing.
    const auto start = std::chrono::steady_clock::now();
    const Sound sound = asset.make();
    const fs::path path = root / asset.folder / (asset.name + ".wav");
    if (!writeBytes(path, encodeWav(sound))) {
      std::fprintf(stderr, "rr_assetgen: cannot write %s\n", path.string().c_str());
      ++failures;
      continue;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s %6.2f s %5d Hz%s  (%.0f ms)\n", (asset.folder + "/" + asset.name + ".wav").c_str(),
                sound.seconds(), sound.rate, sound.loops ? " loop" : "     ", ms);
  }
  for (const TextureAsset& asset : textureAssets()) {
    if (!wanted(asset.name)) continue;
    const Image img = asset.make();
    std::vector<uint8_t> png;
    // Four channels in tightly packed rows, so the stride is width * 4: 256 pixels take 1024
    // bytes.
    stbi_write_png_to_func(appendBytes, &png, img.width, img.height, 4, img.rgba.data(), img.width * 4);
    const fs::path path = root / "textures" / (asset.name + ".png");
    // An empty buffer means encoding failed; testing it first leaves an existing picture
    // untouched.
    if (png.empty() || !writeBytes(path, png)) {
      std::fprintf(stderr, "rr_assetgen: cannot write %s\n", path.string().c_str());
      ++failures;
      continue;
    }
    std::printf("%-28s %dx%d\n", ("textures/" + asset.name + ".png").c_str(), img.width, img.height);
  }
  return failures == 0 ? 0 : 1;
}
