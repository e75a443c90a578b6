#pragma once
// A city of the world, built from the world file; never changes after loading.
#include <cstdint>
#include <string>
#include <vector>

#include "data/Shop.h"
#include "engine/Ref.h"

class City : public engine::Ref {
  public:
    std::string name;  // also the localisation key of its display name
    std::string streetBkrdGraphic;
    std::string musicfile;
    int32_t numNPCFrames = 0;
    int32_t numNPCTypes = 0;
    int32_t numPhotoBackgrounds = 0;
    std::vector<engine::RefPtr<Shop>> cityShops;
};
