// Fails when the modules of a layer include each other in a cycle. A module is a folder right
// under a layer's folder (platform/async, platform/engine, foundation/audio ...); an edge is an
// `#include "<layer>/<module>/..."` in a file of another module of the same layer. Tests and
// the files at a layer's top (its type registration, which gathers every module) are left out.
//
//   groovlin_module_graph <source root> <layer>...
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Graph = std::map<std::string, std::set<std::string>>;

Graph ReadLayer(const fs::path& root, const std::string& layer) {
    Graph graph;
    const fs::path dir = root / layer;
    if (!fs::is_directory(dir)) return graph;
    const std::regex include("^\\s*#\\s*include\\s*\"" + layer + "/([^/\"]+)/");
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        auto ext = entry.path().extension();
        if (ext != ".h" && ext != ".cpp") continue;
        auto relative = fs::relative(entry.path(), dir);
        if (std::distance(relative.begin(), relative.end()) < 2) continue;  // a file at the layer's top
        std::string module = relative.begin()->string();
        if (module == "tests" || module == "tools") continue;
        graph[module];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, include) && match[1] != module) graph[module].insert(match[1]);
    }
    return graph;
}

// Every elementary cycle found by a depth-first walk from each module, reported once each
// (starting from its smallest module name).
void FindCycles(const Graph& graph, const std::string& start, const std::string& at, std::vector<std::string>& path,
                std::set<std::vector<std::string>>& cycles) {
    auto it = graph.find(at);
    if (it == graph.end()) return;
    for (const auto& next : it->second) {
        if (next == start) {
            cycles.insert(path);
            continue;
        }
        if (next < start || std::find(path.begin(), path.end(), next) != path.end()) continue;
        path.push_back(next);
        FindCycles(graph, start, next, path, cycles);
        path.pop_back();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " <source root> <layer>...\n";
        return 2;
    }
    const fs::path root = argv[1];
    int found = 0;
    for (int i = 2; i < argc; ++i) {
        const std::string layer = argv[i];
        Graph graph = ReadLayer(root, layer);
        std::set<std::vector<std::string>> cycles;
        for (const auto& [module, edges] : graph) {
            std::vector<std::string> path{module};
            FindCycles(graph, module, module, path, cycles);
        }
        for (const auto& cycle : cycles) {
            std::cerr << "include cycle in " << layer << ": ";
            for (const auto& m : cycle) std::cerr << layer << "/" << m << " -> ";
            std::cerr << layer << "/" << cycle.front() << "\n";
            ++found;
        }
    }
    if (found) {
        std::cerr << found << " include cycle(s) between modules; move what both need below them\n";
        return 1;
    }
    return 0;
}
