// Makes the stage editor's project files from the game itself:
//     zq_authoring PACK_DIR PROJECT_DIR FONT.pix
// One template and one picture per kind of stage object the factory knows, drawn as the game draws
// it, the object-picture tileset, the event templates, the tile sheets of PACK_DIR/map-2x and the
// editor's copies of the pack's stages.
#include "EditorFiles.h"
#include "KindNotes.h"
#include "ObjectPictures.h"
#include "StageCopies.h"

#include "EnemyData/GetEnemy.h"

#include "engine/Ref.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "zq_authoring: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: zq_authoring PACK_DIR PROJECT_DIR FONT.pix\n");
        return 2;
    }
    const std::string packDir = argv[1];
    std::string error;
    std::vector<EditorFiles::Kind> kinds;
    {
        ObjectPictures pictures;
        if (!pictures.start(packDir, argv[3], error)) return fail(error);
        for (const GetEnemy::Kind& kind : GetEnemy::kinds()) {
            const KindNote note = kindNote(kind.name);
            const bool readsParam = kind.param != GetEnemy::Param::None;
            if (readsParam != hasParamNote(kind.name))
                return fail("\"" + kind.name + "\"" +
                            (readsParam ? " reads param1 but has no note of what it means"
                                        : " has a param1 note but reads no param1"));
            EditorFiles::Kind k{kind.name, pictures.pictureOf(kind.name, note.firstParam1), {}, {}, ""};
            if (readsParam) {
                k.properties.push_back({"param1", note.firstParam1});
                k.about = std::string("param1: ") + note.param1 + ".\n";
            }
            if (note.lift) k.flags.push_back("lift");
            if (note.collision) k.flags.push_back("collision");
            k.about += kFlagsNote;
            kinds.push_back(std::move(k));
        }
        engine::AutoreleasePool::instance().drain();
    }
    EditorFiles files(argv[2]);
    if (!files.writeObjects(kinds, error) || !files.writeTileSheets(packDir + "/map-2x", error) ||
        !StageCopies(packDir + "/map-2x", files).write(error) || !files.finish(error))
        return fail(error);
    return 0;
}
