// A short, repeatable run of a fuzz target without libFuzzer, for the
// ordinary test run: every seed as it is, then a number of seeds changed
// at random (bytes flipped, cut, repeated, spliced) from a fixed start.
//   <target>_replay SEED_DIR [CHANGED_INPUTS]
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Makes 1 to 8 random edits to its own copy of `input`, each at a position drawn anew. On an empty
// input the position is 0, and the overwrite and bit-flip edits do nothing.
std::string Mutate(std::string input, const std::vector<std::string>& seeds, std::mt19937& rng) {
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    const size_t pos = input.empty() ? 0 : rng() % input.size();
    switch (rng() % 6) {
      case 0:
        if (!input.empty()) input[pos] = static_cast<char>(rng());
        break;
      case 1:
        if (!input.empty()) input[pos] ^= static_cast<char>(1u << (rng() % 8));
        break;
      case 2:
        // Cuts the input at `pos`, so 0 to size-1 bytes are kept.
        input.resize(pos);
        break;
      case 3:
        input.insert(pos, std::string(1 + rng() % 64, static_cast<char>(rng())));
        break;
      case 4: {
        static const char* const kSpecial[] = {"~", "^", "~{", "}", "\r\n", "\x1b", "\xff", "\0", ",", ":"};
        input.insert(pos, kSpecial[rng() % 10]);
        break;
      }
      // Splices in the tail of a randomly chosen seed, from a random offset to its end.
      default: {
        const std::string& other = seeds[rng() % seeds.size()];
        if (!other.empty()) input.insert(pos, other.substr(rng() % other.size()));
        break;
      }
    }
  }
  // Caps each changed input at 8192 bytes, however many inserts ran.
  if (input.size() > 8192) input.resize(8192);
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_DIR [CHANGED_INPUTS]\n", argv[0]);
    return 2;
  }
  // Defaults to 2000 changed inputs when no count is given.
  const long changed = argc > 2 ? std::stol(argv[2]) : 2000;
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // An empty directory still gets one empty seed, so `rng() % seeds.size()` never divides by zero.
  if (seeds.empty()) seeds.emplace_back();
  for (const std::string& seed : seeds)
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
  // A fixed starting value makes every run replay the same inputs in the same order.
  std::mt19937 rng(20261212);
  for (long i = 0; i < changed; ++i) {
    // The same generator chooses the seed and drives its edits, so changing either changes every
    // later input.
    const std::string input = Mutate(seeds[rng() % seeds.size()], seeds, rng);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
  }
  std::printf("%zu seeds and %ld changed inputs ran\n", seeds.size(), changed);
  return 0;
}
