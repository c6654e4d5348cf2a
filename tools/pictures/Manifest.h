#pragma once

#include <string>
#include <vector>

namespace pictures {

// Where the pictures go (assets/pictures/atlases.txt):
//   atlas NAME DIR     the pictures below are packed into DIR/NAME.plist and DIR/NAME.png
//   files DIR          the pictures below are written as plain PNG files into DIR
//   page               the atlas pictures below go on a page of their own
//   NAME.png [trim]    one picture; "trim" keeps only its opaque box on an atlas page
struct Destination {
    std::string dir;
    std::string atlas; // empty for plain files
    struct Item {
        std::string name;
        bool trim = false;
        int page = 0; // of the atlas, counted from 0
    };
    std::vector<Item> items;
    int pages = 1;
};

bool readManifest(const std::string& path, std::vector<Destination>& out, std::string& error);

} // namespace pictures
