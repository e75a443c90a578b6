#pragma once
// Tells the player that her progress is not being saved: once for each change the save refused
// ("could not save; free some space"), and once when the save could only be opened read-only.
// A notice waits for the top screen to take a popup (interaction on, no popup of its own) and is
// then shown there as a message popup; two failures before it shows make one notice.
#include <functional>
#include <string>

namespace engine {
class Node;
}
class TrendoraLayer;

class SaveNotice {
  public:
    void saveFailed() { pending_ = pending_ == Pending::None ? Pending::Failed : pending_; }
    void saveIsReadOnly() { pending_ = Pending::ReadOnly; }
    bool pending() const { return pending_ != Pending::None; }

    // Shows a pending notice on the top screen of `scene` when it can take one.
    void update(engine::Node* scene, const std::function<std::string(const char*)>& localise);

    // The top-most screen (the last drawn) under `node`, or null.
    static TrendoraLayer* topScreen(engine::Node* node);

  private:
    enum class Pending { None, Failed, ReadOnly };
    Pending pending_ = Pending::None;
};
