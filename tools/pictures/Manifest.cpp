/*
 * Turns a line-based text list into destinations, kept in the order of the text. One pass picks
 * the case by the first word of each line: atlas and files lines open a destination, while page
 * and picture lines act on the newest one, so the order of lines carries meaning. The first bad
 * line stops the reading with its path and line number in the error, and `out` then still holds
 * what was read before it.
 */
#include "Manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace pictures {

bool readManifest(const std::string& path, std::vector<Destination>& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    // One set serves the whole list, so a name is refused even when its second entry stands under
    // another destination.
    std::set<std::string> seen;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        auto fail = [&](const std::string& reason) {
            error = path + ":" + std::to_string(number) + ": " + reason;
            return false;
        };
        if (w[0] == "atlas") {
            if (w.size() != 3) return fail("expected: atlas NAME DIR");
            out.push_back({w[2], w[1], {}});
        } else if (w[0] == "page") {
            if (w.size() != 1) return fail("expected: page");
            if (out.empty() || out.back().atlas.empty()) return fail("a page outside an atlas");
            // A new page needs a picture on the current last one: with pages at 1 some item must
            // have page 0, then pages becomes 2 and the next pictures get page 1.
            if (out.back().items.empty() || out.back().items.back().page != out.back().pages - 1)
                return fail("a page with no pictures");
            ++out.back().pages;
        } else if (w[0] == "files") {
            if (w.size() != 2) return fail("expected: files DIR");
            out.push_back({w[1], "", {}});
        } else {
            if (out.empty()) return fail("picture before any atlas or files line");
            if (w.size() > 2 || (w.size() == 2 && w[1] != "trim")) return fail("expected: NAME.png [trim]");
            if (!seen.insert(w[0]).second) return fail(w[0] + " is listed twice");
            if (w.size() == 2 && out.back().atlas.empty()) return fail("only atlas pictures are trimmed");
            out.back().items.push_back({w[0], w.size() == 2, out.back().pages - 1});
        }
    }
    // The check in the loop runs only when another page line follows, so the last page is checked
    // here. More than one page means that an earlier page holds a picture, so items.back() exists.
    for (const Destination& d : out)
        if (d.pages > 1 && d.items.back().page != d.pages - 1) {
            error = path + ": atlas " + d.atlas + " ends with a page with no pictures";
            return false;
        }
    return true;
}

} // namespace pictures
