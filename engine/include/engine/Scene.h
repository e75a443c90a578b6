#pragma once
// The root of what the director shows: a node the size of the window that ignores its anchor.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
  public:
    Scene();
    bool init() override;
};

}  // namespace engine
