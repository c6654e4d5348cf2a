// Checks the maps of a content pack:
//     zq_stagecheck PACK_DIR [--names FILE] [MAP.tmx ...]
//     zq_stagecheck PACK_DIR --solve [--easy] [--seconds N] [MAP.tmx | STAGE ...]
//     zq_stagecheck PACK_DIR --route STAGE INPUT.txt [--easy]
// Without maps it checks every map in PACK_DIR/map-2x. "enemy" objects must be names the game's
// object factory knows; --names gives another list, one name to a line. Prints one line per breach
// and exits with 1 when there is any. --solve searches each map for a clear instead (SolveMode.h); --route
// plays a clear of a stage and checks that the play never hides behind the pad (Readability.h).
#include "EditorFindings.h"
#include "MapFaultCheck.h"
#include "Readability.h"
#include "SolveMode.h"
#include "StageChecker.h"

#include "EnemyData/GetEnemy.h"

#include "engine/Ref.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: zq_stagecheck PACK_DIR [--names FILE] [MAP.tmx ...]\n"
                     "       zq_stagecheck PACK_DIR --solve [--easy] [--seconds N] [MAP.tmx | STAGE ...]\n"
                     "       zq_stagecheck PACK_DIR --route STAGE INPUT.txt [--easy]\n");
        return 2;
    }
    if (asksForSolve(argc, argv)) return runSolveMode(argc, argv);
    if (argc >= 5 && std::string(argv[2]) == "--route") {
        const bool easy = argc > 5 && std::string(argv[5]) == "--easy";
        auto breaches = stagecheck::checkRoute(argv[1], argv[3], easy, argv[4]);
        for (const auto& b : breaches)
            std::printf("%s\n", stagecheck::describe(b).c_str());
        return breaches.empty() ? 0 : 1;
    }
    stagecheck::StageChecker checker(argv[1]);
    // By default an object must be one the game's factory can build.
    checker.setObjectNameFilter(GetEnemy::knowsName);
    std::vector<std::string> maps;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--names" && i + 1 < argc) {
            std::ifstream in(argv[++i]);
            if (!in) {
                std::fprintf(stderr, "zq_stagecheck: cannot read %s\n", argv[i]);
                return 2;
            }
            auto names = std::make_shared<std::set<std::string>>();
            for (std::string line; std::getline(in, line);)
                if (!line.empty()) names->insert(line);
            checker.setObjectNameFilter([names](const std::string& n) { return names->count(n) != 0; });
        } else {
            maps.push_back(arg);
        }
    }
    std::vector<stagecheck::Breach> breaches;
    if (maps.empty()) {
        breaches = checker.checkPack();
        for (const auto& m : checker.mapFiles())
            for (const auto& more : {stagecheck::checkMapFaults(m), stagecheck::checkEasyFlags(m)})
                breaches.insert(breaches.end(), more.begin(), more.end());
    }
    for (const auto& b : breaches)
        std::printf("%s\n", stagecheck::describe(b).c_str());
    bool found = !breaches.empty();
    // A map named here is told as the editor shows it.
    for (const auto& m : maps) {
        stagecheck::EditorFindings editor(m);
        auto ofMap = checker.checkMap(m);
        for (const auto& more :
             {stagecheck::checkMapFaults(m), stagecheck::checkEasyFlags(m), editor.flagsSetOff()})
            ofMap.insert(ofMap.end(), more.begin(), more.end());
        for (const auto& b : ofMap)
            std::printf("%s\n", editor.describe(b).c_str());
        found = found || !ofMap.empty();
    }
    // The maps' values were handed over autoreleased, and no frame loop runs here to let them go.
    engine::AutoreleasePool::instance().drain();
    return found ? 1 : 0;
}
