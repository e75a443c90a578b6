/*
 * Defines four planners with empty bodies, so calling them adds nothing.
 */
#include "Pack.h"
namespace assetgen {
void planUi(const World&, Plan&) {}
void planSounds(const World&, Plan&) {}
void planTextPictures(const std::vector<std::string>&, Plan&) {}
void planFallbackPicture(const std::string&, Plan&) {}
}
