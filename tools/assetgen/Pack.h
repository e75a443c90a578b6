#pragma once
// What goes into the resource pack: each planner adds the files of one area to the plan.
#include <set>
#include <string>
#include <vector>

#include "Plan.h"
#include "World.h"

namespace assetgen {

std::string styleSuffix(int styleNumber);  // "Colour0" + n, no zero-filling beyond that
std::string twoDigits(int n);              // 1 -> "01", 10 -> "10"
bool isTeeShirt(const std::string& itemName);

// ownShopTexture: the "_Spritesheet_shop.pvr.ccz" names that exist as textures of their own.
void planItems(const World& world, const std::set<std::string>& ownShopTexture, Plan& plan);
void planAvatar(Plan& plan);
void planCities(const World& world, Plan& plan);
void planUi(const World& world, Plan& plan);
void planSounds(const World& world, Plan& plan);
// Pictures named by texts (credits lines that name a picture).
void planTextPictures(const std::vector<std::string>& names, Plan& plan);
// A picture for a fixed name that no planner drew, chosen by the words in its name.
void planFallbackPicture(const std::string& name, Plan& plan);

// Painters shared with the contact sheet.
void paintShopPicture(cairo_t* cr, const std::string& itemName, int type, const std::string& shopName,
                      int style);

}  // namespace assetgen
