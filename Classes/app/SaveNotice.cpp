/*
 * Finds the front-most visible screen by walking the node tree and puts a waiting save notice on
 * it as a message popup. A call that finds no ready screen changes nothing, so the notice waits
 * for a later call.
 */
#include "app/SaveNotice.h"

#include "app/TrendoraLayer.h"
#include "engine/Log.h"
#include "engine/Node.h"

TrendoraLayer* SaveNotice::topScreen(engine::Node* node) {
    // A hidden node rules out its whole subtree.
    if (!node || !node->isVisible()) return nullptr;
    // Children are kept in drawing order: the last one is on top.
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (TrendoraLayer* found = topScreen(it->get())) return found;
    // Tested after the children, so a screen nested inside another wins over the outer one.
    return dynamic_cast<TrendoraLayer*>(node);
}

void SaveNotice::update(engine::Node* scene, const std::function<std::string(const char*)>& localise) {
    if (pending_ == Pending::None) return;
    TrendoraLayer* screen = topScreen(scene);
    if (!screen || !screen->getControlsOn() || screen->getPopup()) return;
    const bool readOnly = pending_ == Pending::ReadOnly;
    // Cleared so the notice shows once; the kind had to be read first.
    pending_ = Pending::None;
    engine::log("#DATA_MAN_DB: telling the player %s",
                readOnly ? "the save is read-only" : "the game could not save");
    screen->setControlsOn(false);
    screen->showMessagePopup(localise(readOnly ? "Save_ReadOnly_Title" : "Save_Failed_Title"),
                             localise(readOnly ? "Save_ReadOnly_Text" : "Save_Failed_Text"), localise("OK"));
}
