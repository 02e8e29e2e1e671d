/*
 * Collects handles depth first: each object comes before its children, and children follow in
 * index order, so the root is always element 0.
 */
#include "platform/engine/ObjectTree.h"

namespace platform::detail {

namespace {

void CollectTree(GameObject& go, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(&go);
    for (int i = 0; i < go.transform().childCount(); ++i) CollectTree(go.transform().GetChild(i).gameObject(), out);
}

} // namespace

std::vector<Ref<GameObject>> Tree(GameObject& root) {
    std::vector<Ref<GameObject>> out;
    CollectTree(root, out);
    return out;
}

} // namespace platform::detail
