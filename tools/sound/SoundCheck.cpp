// Decodes every built sound of the pack as the game does and checks it against its source:
//     zq_soundcheck SOURCE_DIR PACK_SOUND_DIR [STAMP]
// Each source NAME.EXT.sfx / NAME.EXT.tune must have produced NAME.EXT, which must load both as an
// effect and as music, last as long as its source says, be as loud as the pack's levels say, peak
// under the ceiling and (for music) join its end to its start without a gap, click or jump. Prints
// the figures as a table; names every sound that fails and by how much; writes STAMP when all pass.
#include "SoundChecker.h"
#include "SoundLevels.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: zq_soundcheck SOURCE_DIR PACK_SOUND_DIR [STAMP]\n");
        return 2;
    }
    const fs::path sources = argv[1], pack = argv[2];
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sources, ec)) {
        auto ext = e.path().extension();
        if (ext == ".sfx" || ext == ".tune") files.push_back(e.path());
    }
    if (files.empty()) {
        std::fprintf(stderr, "zq_soundcheck: no sources in %s\n", sources.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());
    soundgen::SoundChecker checker;
    if (!checker.ready()) {
        std::fprintf(stderr, "zq_soundcheck: %s\n", checker.error().c_str());
        return 1;
    }
    std::printf("| File | Length | Loudness | Peak |\n|---|---|---|---|\n");
    int failures = 0;
    for (const auto& src : files) {
        const auto r = checker.check(src, pack / src.stem());
        std::printf("| %s | %.1f s | %.1f LUFS | %.1f dBFS |\n", r.name.c_str(), r.seconds, r.loudness,
                    r.peakDb);
        for (const auto& fault : r.faults)
            std::fprintf(stderr, "zq_soundcheck: %s: %s\n", r.name.c_str(), fault.c_str());
        failures += !r.faults.empty();
    }
    std::printf("Music at %.0f ± %.0f LUFS (integrated over the loop), effects at %.0f to %.0f LUFS (their "
                "loudest 100 ms), every peak under %.0f dBFS\n",
                soundgen::kMusicTarget, soundgen::kMusicTolerance,
                soundgen::kEffectTarget - soundgen::kEffectSpread,
                soundgen::kEffectTarget + soundgen::kEffectSpread, soundgen::kPeakCeiling);
    if (failures) {
        std::fprintf(stderr, "zq_soundcheck: %d of %zu sounds fail\n", failures, files.size());
        return 1;
    }
    if (argc > 3) std::ofstream(argv[3]) << files.size() << " sounds checked\n";
    return 0;
}
