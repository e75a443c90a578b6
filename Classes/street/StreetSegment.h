#pragma once
// One half of a city street: the shop fronts of that half with their lamp posts, trees,
// exclusive-collection signs and city pieces over a repeating backdrop, seven passers-by (one may
// carry a voucher ticket), two vehicles (the elf and the reindeer in the Christmas city) and the
// cash note that shows up on the pavement now and then. The street layer places two of these
// side by side, leapfrogs them and handles the taps; a segment builds, animates and pays out.
#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/NodeDescription.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/Texture.h"

class City;

class StreetSegment : public engine::Layer {
  public:
    // Shop spacing in design points.
    static float shopSpacingForCity(const std::string& cityName);
    // The shop index range [first, last) of half `index` (0 or 1) of a street of n shops: half 0
    // takes the first n/2 shops, half 1 the rest (an odd shop goes to half 1).
    static void shopRangeForHalf(int index, int shopCount, int& first, int& last);
    // The prefix of the passer-by sheets of a city (some cities borrow another city's walkers).
    static std::string walkerPrefixForCity(const std::string& cityName);
    // The sheet name of walker kind t (1-based) of a city: prefix + "_npc" + two digits.
    static std::string walkerSheetName(const std::string& cityName, int kind);
    // The picture of the first / second vehicle. Only the cities with a choice of first vehicle
    // (Milan, Tokyo) call `draw`: every draw shifts the street's random sequence.
    static std::string firstVehiclePicture(const std::string& cityName, const std::function<long()>& draw);
    static std::string secondVehiclePicture(const std::string& cityName);

    // Whether segments draw their walkers, vehicles, strips and cash note from the city's street
    // sheet when it holds them (the default: one texture for a whole segment). Off, a segment
    // drops those frames as it loads the sheet and draws from the pictures and sheets of their
    // own, as with a pack whose street sheet lacks them (the comparison the street's pixel tests
    // make).
    static void setPiecesFromStreetSheet(bool on);
    static bool piecesFromStreetSheet();

    StreetSegment() = default;
    ~StreetSegment() override;

    bool init() override;
    // dump-tree shows the street width ("width N"): the box is the window-sized layer.
    void describe(engine::NodeDescription& out) const override;
    void setupForSegmentIndex(int index);

    // Keeps each ticket beside its walker on the side it faces.
    void tick(float dt);
    void spawnMoney();
    // True when the cash was available and has now been collected (the player is paid 10-13).
    bool moneyPickedUp();
    void hideMoney();
    void swapCarImage();
    void swapCarTwoImage();

    int getWidth() const { return width_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getShopFronts() const { return shopFronts_; }
    engine::Sprite* getCashNote() const { return cashNote_.get(); }
    const std::vector<engine::RefPtr<engine::Sprite>>& getTickets() const { return tickets_; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getWalkers() const { return walkers_; }
    engine::Sprite* getFirstVehicle() const { return firstVehicle_.get(); }
    engine::Sprite* getSecondVehicle() const { return secondVehicle_.get(); }
    engine::ParticleSystem* getMoneyBurst() const { return moneyBurst_.get(); }
    bool isCashAvailable() const { return cashAvailable_; }
    // Gives walker `walkerIndex` a voucher ticket (the set-up does it with a 1 in 100 chance).
    engine::Sprite* addTicketForWalker(int walkerIndex);

    // The scheduler keys of the segment's timers.
    static constexpr const char* kSpawnMoneyKey = "spawnMoney";

    // Seven more passers-by (the set-up adds one such group; benches add more to see how the
    // street scales).
    void addWalkers();

  private:
    void addVehicles();
    void addXmasRiders();
    void addRepeatingStrip(const std::string& file, int z, float lowerFraction);
    // A batch on the street sheet when it holds frame `firstFrame`, else one on `ownTexture`
    // after loading `ownPlist`.
    engine::RefPtr<engine::SpriteBatchNode> batchFor(const std::string& firstFrame,
                                                     const std::string& ownPlist,
                                                     const std::string& ownTexture);
    engine::RefPtr<engine::Node> moveRoute(engine::Sprite* who,
                                           const std::vector<std::pair<float, float>>& legs,
                                           const std::vector<int>& flips);

    std::vector<engine::RefPtr<engine::Sprite>> shopFronts_;
    engine::RefPtr<engine::Sprite> cashNote_;
    engine::RefPtr<engine::Sprite> firstVehicle_;
    engine::RefPtr<engine::Sprite> secondVehicle_;
    std::vector<engine::RefPtr<engine::Sprite>> tickets_;
    std::vector<engine::RefPtr<engine::Sprite>> walkers_;
    int width_ = 0;
    engine::RefPtr<City> city_;
    engine::RefPtr<engine::Texture> streetTexture_;
    bool firstVehicleHeadingRight_ = true;
    bool secondVehicleHeadingRight_ = false;
    bool cashAvailable_ = false;
    engine::RefPtr<engine::ParticleSystem> moneyBurst_;
    engine::RefPtr<engine::Node> firstVehicleLayer_;
    engine::RefPtr<engine::Node> secondVehicleLayer_;
};
